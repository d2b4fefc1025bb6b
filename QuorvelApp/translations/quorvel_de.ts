<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Die Aufzeichnung der gesendeten Dateien war beschädigt und wurde neu aufgebaut. Ihre Ordner werden erneut geprüft; nichts wird doppelt gesendet.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel lässt dies unberührt: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel kann auf diesem Computer nicht speichern, was gesendet wurde. Beim nächsten Start beginnt es von vorn.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel ist nicht erreichbar. Es wird erneut versucht.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Dieser Computer ist nicht verbunden.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>Die Verbindung wurde im Web abgelehnt.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Der Code ist abgelaufen, bevor er bestätigt wurde. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Nichts wurde gesendet: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Dieser Computer wurde im Web getrennt. Verbinden Sie ihn erneut, um weiter zu senden.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel sendet bereits für diesen Computer (%1): Diese App zeigt, was gesendet wird, und sendet selbst nichts, bis das endet.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln Foto gesendet.</numerusform>
            <numerusform>%Ln Fotos gesendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln bereits in Ihrer Bibliothek.</numerusform>
            <numerusform>%Ln bereits in Ihrer Bibliothek.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln schon früher aus Ihrer Bibliothek gelöscht: unberührt gelassen.</numerusform>
            <numerusform>%Ln schon früher aus Ihrer Bibliothek gelöscht: unberührt gelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln diesmal nicht gesendet, wird später erneut versucht.</numerusform>
            <numerusform>%Ln diesmal nicht gesendet, werden später erneut versucht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln von Quorvel abgelehnt (Format oder Größe).</numerusform>
            <numerusform>%Ln von Quorvel abgelehnt (Format oder Größe).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Nichts zu senden: Quorvel nimmt Fotos und Videos (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln Foto an Quorvel gesendet</numerusform>
            <numerusform>%Ln Fotos an Quorvel gesendet</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Aufgenommen am %1. In einem Album ablegen?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Aufgenommen an %Ln Tag, zuletzt am %1. In einem Album ablegen?</numerusform>
            <numerusform>Aufgenommen an %Ln Tagen, zuletzt am %1. In einem Album ablegen?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Das System hat Quorvel keinen Zugriff auf %1 gegeben.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 überschneidet sich mit %2, das bereits überwacht wird.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>%1 wird überwacht.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>%1 wird überwacht: nur was ab jetzt hinzukommt.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln Foto oder Video, %2. Nichts wird gesendet, bevor Sie bestätigen.</numerusform>
            <numerusform>%1: %Ln Fotos und Videos, %2. Nichts wird gesendet, bevor Sie bestätigen.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 wird nicht mehr überwacht. Nichts wurde gelöscht.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Es gibt keinen Ordner %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Überwachen</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>In Dateien zeigen</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Verbinden Sie zuerst diesen Computer.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Verbunden als %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Ihr Schlüsselbund hat den Schlüssel nicht aufbewahrt: Er liegt stattdessen in %1, nur für Sie lesbar.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Der Schlüssel dieses Computers konnte nicht gespeichert werden, daher ist er nicht verbunden. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Pausiert: Der Akku des Computers ist schwach.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Strom ist wieder da: Es wird weiter gesendet.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Der Start bei der Anmeldung konnte nicht geändert werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>%Ln abgelehnte Datei wird erneut versucht.</numerusform>
            <numerusform>%Ln abgelehnte Dateien werden erneut versucht.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Lesen: %1 von %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Pausiert (Netzwerk)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Senden, %Ln übrig</numerusform>
            <numerusform>Senden, %Ln übrig</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Senden, %Ln übrig · begrenzt auf %1</numerusform>
            <numerusform>Senden, %Ln übrig · begrenzt auf %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Wartet auf Ihr OK</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Kein Ordner</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>Pausiert (Akku)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Senden Sie die Fotos Ihrer Ordner in Ihre Quorvel-Bibliothek, sobald sie ankommen.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Verbinden Sie diesen Computer mit Ihrem Konto: Im Browser öffnet sich eine Seite zur Bestätigung.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel startet bei der Anmeldung, um im Hintergrund weiter zu senden. Das können Sie im Menü&#xa0;⚙︎&#xa0;ausschalten.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Diesen Computer verbinden</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Bestätigen Sie diesen Code auf der soeben geöffneten Seite:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Seite erneut öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Warten auf die Bestätigung…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Schlüssel wird im Schlüsselbund gespeichert…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln an Ihre Bibliothek gesendet</numerusform>
            <numerusform>%Ln an Ihre Bibliothek gesendet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln bereits in Ihrer Bibliothek</numerusform>
            <numerusform>%Ln bereits in Ihrer Bibliothek</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln schon früher aus Ihrer Bibliothek gelöscht, unberührt gelassen</numerusform>
            <numerusform>%Ln schon früher aus Ihrer Bibliothek gelöscht, unberührt gelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Die Fotos dieses Ordners senden?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 enthält %Ln Foto oder Video (%2). Nichts wird gesendet, bevor Sie wählen.</numerusform>
            <numerusform>%1 enthält %Ln Fotos und Videos (%2). Nichts wird gesendet, bevor Sie wählen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Alle senden</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Nur was ab jetzt hinzukommt</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Diesen Ordner nicht überwachen</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln weiterer Ordner wartet auf Ihr OK.</numerusform>
            <numerusform>%Ln weitere Ordner warten auf Ihr OK.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Die Fotos in %1 werden gezählt…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Pausiert: Dieses Netzwerk ist getaktet (zum Beispiel ein Handy-Hotspot). Nichts wird gesendet, bis Sie in einem anderen sind.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Pausiert: Für dieses Netzwerk ist der Modus „Wenig Daten“ an. Nichts wird gesendet, bis Sie in einem anderen sind.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Trotzdem senden</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Das System hat Quorvel keinen Zugriff auf %1 gegeben. Nichts darin kann gelesen werden.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>%Ln Datei wird aus der Cloud geladen…</numerusform>
            <numerusform>%Ln Dateien werden aus der Cloud geladen…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>%Ln weitere wartet: Sie kommen nach und nach, und nur solange Ihr Datenträger Platz hat.</numerusform>
            <numerusform>%Ln weitere warten: Sie kommen nach und nach, und nur solange Ihr Datenträger Platz hat.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Überwachte Ordner</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Noch kein Ordner. Fügen Sie den hinzu, in dem Ihre Fotos landen (ein Kartenimport, ein NAS-Ordner…), oder ziehen Sie einen auf dieses Fenster.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>%1 nicht mehr überwachen</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Diesen Ordner nicht mehr überwachen (nichts wird gelöscht)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 ist nicht da: gelöscht, oder sein Datenträger ist nicht angeschlossen. Quorvel macht weiter, sobald er zurück ist.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Nicht da: Warten, bis er zurückkommt</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>Auf einer Netzwerkfreigabe: jede Sekunde auf Neues von anderen Computern geprüft</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>Auf einer Netzwerkfreigabe: alle %Ln Sekunde auf Neues von anderen Computern geprüft</numerusform>
            <numerusform>Auf einer Netzwerkfreigabe: alle %Ln Sekunden auf Neues von anderen Computern geprüft</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Ordner hinzufügen…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Letzte Aktivität</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Quorvel öffnen</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Diesen Computer trennen</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Abgelehnte Dateien erneut versuchen (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Bei schwachem Akku pausieren</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>In getakteten Netzwerken pausieren</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Upload-Geschwindigkeit</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Keine Begrenzung</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Zeitplan: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Quorvel beenden</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Quorvel anzeigen</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel braucht eine grafische Oberfläche; auf einem Server verwenden Sie quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Testzeile %1: eine lange Aktivitätszeile, die im Fenster über zwei Zeilen umbricht, damit es höher wird.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln Datei wartet</numerusform>
            <numerusform>%1 — %Ln Dateien warten</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>ein anderer Quorvel-Prozess</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>der quorvel-sync-Dienst, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>die Quorvel-App, PID %1</translation>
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
        <translation>Öffnen</translation>
    </message>
</context>
</TS>
