<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Il registro di ciò che è stato inviato era danneggiato ed è stato ricostruito. Le tue cartelle vengono ricontrollate; nulla viene inviato due volte.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel lascia stare questo: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel non riesce a salvare su questo computer ciò che è stato inviato. Ricomincerà al prossimo avvio.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel non è raggiungibile. Riproverà.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Questo computer non è connesso.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>La connessione è stata rifiutata sul web.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Il codice è scaduto prima di essere approvato. Riprova.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Non è stato inviato nulla: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Questo computer è stato disconnesso sul web. Connettilo di nuovo per continuare a inviare.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel sta già inviando per questo computer (%1): questa app mostra ciò che viene inviato e non invia nulla da sé finché non termina.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln foto inviata.</numerusform>
            <numerusform>%Ln foto inviate.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln già nella tua libreria.</numerusform>
            <numerusform>%Ln già nella tua libreria.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln eliminata in precedenza dalla tua libreria: lasciata com’è.</numerusform>
            <numerusform>%Ln eliminate in precedenza dalla tua libreria: lasciate come sono.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln non inviata questa volta, si riproverà più tardi.</numerusform>
            <numerusform>%Ln non inviate questa volta, si riproverà più tardi.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln rifiutata da Quorvel (formato o dimensione).</numerusform>
            <numerusform>%Ln rifiutate da Quorvel (formato o dimensione).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Niente da inviare: Quorvel accetta foto e video (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln foto inviata a Quorvel</numerusform>
            <numerusform>%Ln foto inviate a Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Del %1. Metterle in un album?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Da %Ln giorno, l’ultimo %1. Metterle in un album?</numerusform>
            <numerusform>Da %Ln giorni, l’ultimo %1. Metterle in un album?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Il sistema non ha concesso a Quorvel l’accesso a %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 è dentro o intorno a %2, già monitorata.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Monitoraggio di %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Monitoraggio di %1: solo ciò che arriva da ora in poi.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln foto o video, %2. Nulla viene inviato finché non confermi.</numerusform>
            <numerusform>%1: %Ln foto e video, %2. Nulla viene inviato finché non confermi.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 non è più monitorata. Non è stato eliminato nulla.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>La cartella %1 non esiste.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 non è una cartella.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Monitora</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Aggiungi una cartella</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostra in File</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Prima connetti questo computer.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Connesso come %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Il portachiavi non ha conservato la chiave: è conservata in %1, leggibile solo da te.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Non è stato possibile salvare la chiave di questo computer, quindi non è connesso. Riprova.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>In pausa: il computer è a batteria, quasi scarica.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>La corrente è tornata: l’invio riprende.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Impossibile modificare l’avvio all’accesso: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Nuovo tentativo per %Ln file rifiutato.</numerusform>
            <numerusform>Nuovo tentativo per %Ln file rifiutati.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Connessione…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Lettura %1 di %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>In pausa (rete)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Invio, ne resta %Ln</numerusform>
            <numerusform>Invio, ne restano %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Invio, ne resta %Ln · limite %1</numerusform>
            <numerusform>Invio, ne restano %Ln · limite %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connesso</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>In attesa del tuo OK</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aggiornato</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Nessuna cartella</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>In pausa (batteria)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>In pausa</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Invia le foto delle tue cartelle alla tua libreria Quorvel, appena arrivano.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Connetti questo computer al tuo account: si apre una pagina nel browser per approvarlo.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel si apre all’accesso, per continuare a inviare in background. Puoi disattivarlo nel menu&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Connetti questo computer</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Approva questo codice nella pagina appena aperta:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Riapri la pagina</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>In attesa dell’approvazione…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Salvataggio della chiave nel portachiavi…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln inviata alla tua libreria</numerusform>
            <numerusform>%Ln inviate alla tua libreria</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln già nella tua libreria</numerusform>
            <numerusform>%Ln già nella tua libreria</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln eliminata in precedenza dalla tua libreria, lasciata com’è</numerusform>
            <numerusform>%Ln eliminate in precedenza dalla tua libreria, lasciate come sono</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Inviare le foto di questa cartella?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 contiene %Ln foto o video (%2). Nulla viene inviato finché non scegli.</numerusform>
            <numerusform>%1 contiene %Ln foto e video (%2). Nulla viene inviato finché non scegli.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Inviale tutte</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Solo ciò che arriva da ora in poi</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Non monitorare questa cartella</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln altra cartella attende il tuo OK.</numerusform>
            <numerusform>Altre %Ln cartelle attendono il tuo OK.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Conteggio delle foto in %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>In pausa: questa rete è a consumo (un hotspot del telefono, per esempio). Nulla viene inviato finché non sei su un’altra.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>In pausa: la modalità Dati ridotti è attiva per questa rete. Nulla viene inviato finché non sei su un’altra.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Invia comunque</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Il sistema non ha concesso a Quorvel l’accesso a %1. Non è possibile leggere nulla al suo interno.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Controlla di nuovo</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Download di %Ln file dal cloud…</numerusform>
            <numerusform>Download di %Ln file dal cloud…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>%Ln altro in attesa: arrivano pochi alla volta, e solo finché il disco ha spazio.</numerusform>
            <numerusform>Altri %Ln in attesa: arrivano pochi alla volta, e solo finché il disco ha spazio.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Cartelle monitorate</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Ancora nessuna cartella. Aggiungi quella in cui arrivano le tue foto (un’importazione da scheda, una cartella del NAS…), o trascinane una su questo pannello.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Smetti di monitorare %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Smetti di monitorare questa cartella (non viene eliminato nulla)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 non c’è: eliminata, o il suo disco non è collegato. Quorvel riprende quando torna.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Non c’è: in attesa che torni</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>Su una condivisione di rete: controllata ogni secondo per ciò che vi mettono altri computer</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>Su una condivisione di rete: controllata ogni %Ln secondo per ciò che vi mettono altri computer</numerusform>
            <numerusform>Su una condivisione di rete: controllata ogni %Ln secondi per ciò che vi mettono altri computer</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Aggiungi una cartella…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Attività recente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Apri Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Disconnetti questo computer</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Riprova i file rifiutati (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Avvia all’accesso</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Pausa con batteria scarica</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Pausa su reti a consumo</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Velocità di caricamento</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Nessun limite</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Orari: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Esci da Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Mostra Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel ha bisogno di un desktop grafico; su un server usa quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Riga di prova %1: una lunga riga di attività che va a capo su due righe nel pannello, per renderlo più alto.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln file in attesa</numerusform>
            <numerusform>%1 — %Ln file in attesa</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>un altro processo di Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>il servizio quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>l’app Quorvel, PID %1</translation>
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
        <translation>Apri</translation>
    </message>
</context>
</TS>
