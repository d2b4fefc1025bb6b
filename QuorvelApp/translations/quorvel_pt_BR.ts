<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>O registro do que foi enviado estava danificado e foi reconstruído. Suas pastas são verificadas de novo; nada é enviado duas vezes.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>O Quorvel deixa isto de lado: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>O Quorvel não consegue salvar neste computador o registro do que foi enviado. Ele vai recomeçar na próxima abertura.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Não é possível alcançar o Quorvel. Ele vai tentar de novo.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Este computador não está conectado.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>A conexão foi recusada na web.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>O código expirou antes de ser aprovado. Tente de novo.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Nada foi enviado: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Este computador foi desconectado na web. Conecte-o de novo para continuar enviando.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>O Quorvel já está enviando por este computador (%1): este app mostra o que é enviado e não envia nada por conta própria até que isso pare.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln foto enviada.</numerusform>
            <numerusform>%Ln fotos enviadas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln já na sua biblioteca.</numerusform>
            <numerusform>%Ln já na sua biblioteca.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln excluída antes da sua biblioteca: deixada de lado.</numerusform>
            <numerusform>%Ln excluídas antes da sua biblioteca: deixadas de lado.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln não enviada desta vez, nova tentativa mais tarde.</numerusform>
            <numerusform>%Ln não enviadas desta vez, nova tentativa mais tarde.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln recusada pelo Quorvel (formato ou tamanho).</numerusform>
            <numerusform>%Ln recusadas pelo Quorvel (formato ou tamanho).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Nada para enviar: o Quorvel aceita fotos e vídeos (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln foto enviada ao Quorvel</numerusform>
            <numerusform>%Ln fotos enviadas ao Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>De %1. Guardar em um álbum?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>De %Ln dia, o último em %1. Guardar em um álbum?</numerusform>
            <numerusform>De %Ln dias, o último em %1. Guardar em um álbum?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>O sistema não deu ao Quorvel acesso a %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 está dentro ou em volta de %2, já monitorada.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Monitorando %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Monitorando %1: só o que chegar de agora em diante.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln foto ou vídeo, %2. Nada é enviado até você confirmar.</numerusform>
            <numerusform>%1: %Ln fotos e vídeos, %2. Nada é enviado até você confirmar.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 não é mais monitorada. Nada foi excluído.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Não existe a pasta %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 não é uma pasta.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Monitorar</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Adicionar uma pasta</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar em Arquivos</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Conecte este computador primeiro.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Conectado como %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Seu chaveiro não guardou a chave: ela fica em %1, e só você pode lê-la.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Não foi possível salvar a chave deste computador, então ele não está conectado. Tente de novo.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Pausado: o computador está na bateria, e ela está fraca.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>A energia voltou: enviando de novo.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Não foi possível mudar a abertura ao entrar: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Tentando de novo %Ln arquivo recusado.</numerusform>
            <numerusform>Tentando de novo %Ln arquivos recusados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Lendo %1 de %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Pausado (rede)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Enviando, falta %Ln</numerusform>
            <numerusform>Enviando, faltam %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Enviando, falta %Ln · limite de %1</numerusform>
            <numerusform>Enviando, faltam %Ln · limite de %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Não conectado</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Aguardando seu OK</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Em dia</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Nenhuma pasta</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>Pausado (bateria)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausado</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Envie as fotos das suas pastas para sua biblioteca do Quorvel, assim que chegarem.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Conecte este computador à sua conta: uma página se abre no navegador para aprová-lo.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>O Quorvel abre quando você entra, para continuar enviando em segundo plano. Você pode desativar isso no menu&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Conectar este computador</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Aprove este código na página que acabou de abrir:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Abrir a página de novo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Aguardando a aprovação…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Salvando a chave no seu chaveiro…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln enviada para sua biblioteca</numerusform>
            <numerusform>%Ln enviadas para sua biblioteca</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln já na sua biblioteca</numerusform>
            <numerusform>%Ln já na sua biblioteca</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln excluída antes da sua biblioteca, deixada de lado</numerusform>
            <numerusform>%Ln excluídas antes da sua biblioteca, deixadas de lado</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Enviar as fotos desta pasta?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 tem %Ln foto ou vídeo (%2). Nada é enviado até você escolher.</numerusform>
            <numerusform>%1 tem %Ln fotos e vídeos (%2). Nada é enviado até você escolher.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Enviar todas</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Só o que chegar de agora em diante</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Não monitorar esta pasta</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>Mais %Ln pasta aguarda seu OK.</numerusform>
            <numerusform>Mais %Ln pastas aguardam seu OK.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Contando as fotos em %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Pausado: esta rede é limitada (um roteador do celular, por exemplo). Nada é enviado até você estar em outra.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Pausado: o modo de poucos dados está ativado nesta rede. Nada é enviado até você estar em outra.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Enviar mesmo assim</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>O sistema não deu ao Quorvel acesso a %1. Nada dentro dela pode ser lido.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Verificar de novo</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Baixando %Ln arquivo da nuvem…</numerusform>
            <numerusform>Baixando %Ln arquivos da nuvem…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>Mais %Ln aguardando: eles chegam poucos de cada vez, e só enquanto seu disco tiver espaço.</numerusform>
            <numerusform>Mais %Ln aguardando: eles chegam poucos de cada vez, e só enquanto seu disco tiver espaço.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Pastas monitoradas</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Nenhuma pasta ainda. Adicione aquela onde suas fotos chegam (uma importação de cartão, uma pasta do NAS…) ou solte uma neste painel.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Parar de monitorar %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Parar de monitorar esta pasta (nada é excluído)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 não está lá: foi excluída ou o disco dela não está conectado. O Quorvel continua quando ela voltar.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Não está lá: aguardando que volte</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>Em um compartilhamento de rede: verificada a cada segundo em busca do que outros computadores colocam lá</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>Em um compartilhamento de rede: verificada a cada %Ln segundo em busca do que outros computadores colocam lá</numerusform>
            <numerusform>Em um compartilhamento de rede: verificada a cada %Ln segundos em busca do que outros computadores colocam lá</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Adicionar uma pasta…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Atividade recente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Abrir o Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Desconectar este computador</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Tentar de novo os arquivos recusados (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Abrir ao entrar</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Pausar com bateria fraca</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Pausar em redes limitadas</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Velocidade de envio</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sem limite</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Horários: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Sair do Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Mostrar o Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>O Quorvel precisa de uma área de trabalho gráfica; em um servidor, use o quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Linha de teste %1: uma linha longa de atividade que ocupa duas linhas no painel, para deixá-lo mais alto.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln arquivo aguardando</numerusform>
            <numerusform>%1 — %Ln arquivos aguardando</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>outro processo do Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>o serviço quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>o app Quorvel, PID %1</translation>
    </message>
    <message>
        <source>%1, pid %2</source>
        <translation>%1, PID %2</translation>
    </message>
</context>
<context>
    <name>quorvel::NotificationRouter</name>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
</context>
</TS>
