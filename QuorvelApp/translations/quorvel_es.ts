<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>El registro de lo enviado estaba dañado y se ha reconstruido. Tus carpetas se vuelven a revisar; nada se envía dos veces.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel no toca esto: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel no puede guardar en este equipo el registro de lo enviado. Empezará de nuevo en el próximo inicio.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>No se puede contactar con Quorvel. Lo intentará de nuevo.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Este equipo no está conectado.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>La conexión se rechazó en la web.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>El código caducó antes de aprobarse. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>No se envió nada: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Este equipo se desconectó en la web. Vuelve a conectarlo para seguir enviando.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel ya está enviando para este equipo (%1): esta app muestra lo que se envía y no envía nada por sí misma hasta que eso termine.</translation>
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
            <numerusform>%Ln ya en tu biblioteca.</numerusform>
            <numerusform>%Ln ya en tu biblioteca.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln eliminada antes de tu biblioteca: se deja como está.</numerusform>
            <numerusform>%Ln eliminadas antes de tu biblioteca: se dejan como están.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln no enviada esta vez; se reintentará más tarde.</numerusform>
            <numerusform>%Ln no enviadas esta vez; se reintentarán más tarde.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln rechazada por Quorvel (formato o tamaño).</numerusform>
            <numerusform>%Ln rechazadas por Quorvel (formato o tamaño).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Nada que enviar: Quorvel acepta fotos y vídeos (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln foto enviada a Quorvel</numerusform>
            <numerusform>%Ln fotos enviadas a Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Del %1. ¿Guardarlas en un álbum?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>De %Ln día, la última del %1. ¿Guardarlas en un álbum?</numerusform>
            <numerusform>De %Ln días, la última del %1. ¿Guardarlas en un álbum?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>El sistema no ha dado a Quorvel acceso a %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 está dentro o alrededor de %2, que ya se vigila.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Vigilando %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Vigilando %1: solo lo que llegue a partir de ahora.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln foto o vídeo, %2. No se envía nada hasta que lo confirmes.</numerusform>
            <numerusform>%1: %Ln fotos y vídeos, %2. No se envía nada hasta que lo confirmes.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>Ya no se vigila %1. No se eliminó nada.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>No existe la carpeta %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 no es una carpeta.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Vigilar</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Añadir una carpeta</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Conecta primero este equipo.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Conectado como %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Tu llavero no guardó la clave: se guarda en %1, y solo tú puedes leerla.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>No se pudo guardar la clave de este equipo, así que no está conectado. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>En pausa: el equipo funciona con batería y le queda poca.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Vuelve a haber corriente: se reanuda el envío.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>No se pudo cambiar el inicio al iniciar sesión: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Reintentando %Ln archivo rechazado.</numerusform>
            <numerusform>Reintentando %Ln archivos rechazados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Leyendo %1 de %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>En pausa (red)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Enviando, queda %Ln</numerusform>
            <numerusform>Enviando, quedan %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Enviando, queda %Ln · limitado a %1</numerusform>
            <numerusform>Enviando, quedan %Ln · limitado a %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>No conectado</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Esperando tu aprobación</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Al día</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Sin carpetas</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>En pausa (batería)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Envía las fotos de tus carpetas a tu biblioteca de Quorvel en cuanto lleguen.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Conecta este equipo a tu cuenta: se abre una página en tu navegador para aprobarlo.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel se abre al iniciar sesión para seguir enviando en segundo plano. Puedes desactivarlo en el menú&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Conectar este equipo</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Aprueba este código en la página que se acaba de abrir:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Volver a abrir la página</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Esperando la aprobación…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Guardando la clave en tu llavero…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln enviada a tu biblioteca</numerusform>
            <numerusform>%Ln enviadas a tu biblioteca</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln ya en tu biblioteca</numerusform>
            <numerusform>%Ln ya en tu biblioteca</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln eliminada antes de tu biblioteca, se deja como está</numerusform>
            <numerusform>%Ln eliminadas antes de tu biblioteca, se dejan como están</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>¿Enviar las fotos de esta carpeta?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 contiene %Ln foto o vídeo (%2). No se envía nada hasta que elijas.</numerusform>
            <numerusform>%1 contiene %Ln fotos y vídeos (%2). No se envía nada hasta que elijas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Enviarlas todas</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Solo lo que llegue a partir de ahora</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>No vigilar esta carpeta</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln carpeta más espera tu aprobación.</numerusform>
            <numerusform>%Ln carpetas más esperan tu aprobación.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Contando las fotos de %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>En pausa: esta red es de uso medido (por ejemplo, un punto de acceso móvil). No se envía nada hasta que estés en otra.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>En pausa: el modo de datos reducidos está activado en esta red. No se envía nada hasta que estés en otra.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Enviar de todos modos</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>El sistema no ha dado a Quorvel acceso a %1. No se puede leer nada de su contenido.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Comprobar de nuevo</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Descargando %Ln archivo de la nube…</numerusform>
            <numerusform>Descargando %Ln archivos de la nube…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>%Ln más en espera: llegan unos pocos cada vez, y solo mientras tu disco tenga espacio.</numerusform>
            <numerusform>%Ln más en espera: llegan unos pocos cada vez, y solo mientras tu disco tenga espacio.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Carpetas vigiladas</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Aún no hay carpetas. Añade aquella donde llegan tus fotos (una importación de tarjeta, una carpeta del NAS…) o suelta una en este panel.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Dejar de vigilar %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Dejar de vigilar esta carpeta (no se elimina nada)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 no está: se eliminó o su disco no está conectado. Quorvel sigue cuando vuelva.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>No está: esperando a que vuelva</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>En un recurso de red: se revisa cada segundo por lo que otros equipos dejan ahí</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>En un recurso de red: se revisa cada %Ln segundo por lo que otros equipos dejan ahí</numerusform>
            <numerusform>En un recurso de red: se revisa cada %Ln segundos por lo que otros equipos dejan ahí</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Añadir una carpeta…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Actividad reciente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Abrir Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Desconectar este equipo</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Reintentar los archivos rechazados (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Iniciar al iniciar sesión</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Pausar con batería baja</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Pausar en redes de uso medido</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Velocidad de subida</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Horario: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Salir de Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Mostrar Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel necesita un escritorio gráfico; en un servidor usa quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Línea de prueba %1: una línea larga de actividad que ocupa dos líneas en el panel, para hacerlo más alto.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln archivo en espera</numerusform>
            <numerusform>%1 — %Ln archivos en espera</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>otro proceso de Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>el servicio quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>la app Quorvel, PID %1</translation>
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
