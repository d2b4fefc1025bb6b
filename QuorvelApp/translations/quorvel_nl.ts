<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Het overzicht van wat is verstuurd was beschadigd en is opnieuw opgebouwd. Je mappen worden opnieuw gecontroleerd; niets wordt twee keer verstuurd.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel laat dit met rust: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel kan op deze computer niet bewaren wat is verstuurd. Bij de volgende start begint het opnieuw.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel is niet bereikbaar. Het probeert het opnieuw.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Deze computer is niet verbonden.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>De verbinding is op het web geweigerd.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>De code is verlopen voordat die werd goedgekeurd. Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Er is niets verstuurd: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Deze computer is op het web losgekoppeld. Verbind hem opnieuw om te blijven versturen.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel verstuurt al voor deze computer (%1): deze app toont wat er wordt verstuurd en verstuurt zelf niets tot dat stopt.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln foto verstuurd.</numerusform>
            <numerusform>%Ln foto’s verstuurd.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln al in je bibliotheek.</numerusform>
            <numerusform>%Ln al in je bibliotheek.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln eerder uit je bibliotheek verwijderd: met rust gelaten.</numerusform>
            <numerusform>%Ln eerder uit je bibliotheek verwijderd: met rust gelaten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln deze keer niet verstuurd, later opnieuw geprobeerd.</numerusform>
            <numerusform>%Ln deze keer niet verstuurd, later opnieuw geprobeerd.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln geweigerd door Quorvel (formaat of grootte).</numerusform>
            <numerusform>%Ln geweigerd door Quorvel (formaat of grootte).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Niets te versturen: Quorvel neemt foto’s en video’s (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln foto naar Quorvel verstuurd</numerusform>
            <numerusform>%Ln foto’s naar Quorvel verstuurd</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Van %1. In een album zetten?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Van %Ln dag, de laatste op %1. In een album zetten?</numerusform>
            <numerusform>Van %Ln dagen, de laatste op %1. In een album zetten?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Het systeem heeft Quorvel geen toegang tot %1 gegeven.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 ligt binnen of rond %2, dat al wordt gevolgd.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>%1 wordt gevolgd.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>%1 wordt gevolgd: alleen wat er vanaf nu bijkomt.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln foto of video, %2. Er wordt niets verstuurd tot je bevestigt.</numerusform>
            <numerusform>%1: %Ln foto’s en video’s, %2. Er wordt niets verstuurd tot je bevestigt.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 wordt niet meer gevolgd. Er is niets verwijderd.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Er is geen map %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 is geen map.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Volgen</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Map toevoegen</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Tonen in Bestanden</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Verbind eerst deze computer.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Verbonden als %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Je sleutelbos heeft de sleutel niet bewaard: die staat nu in %1, alleen leesbaar voor jou.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>De sleutel van deze computer kon niet worden opgeslagen, dus hij is niet verbonden. Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Gepauzeerd: de computer werkt op een bijna lege accu.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>De stroom is terug: er wordt weer verstuurd.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Starten bij aanmelden kon niet worden gewijzigd: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>%Ln geweigerd bestand wordt opnieuw geprobeerd.</numerusform>
            <numerusform>%Ln geweigerde bestanden worden opnieuw geprobeerd.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>%1 van %2 gelezen</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Gepauzeerd (netwerk)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Versturen, nog %Ln</numerusform>
            <numerusform>Versturen, nog %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Versturen, nog %Ln · beperkt tot %1</numerusform>
            <numerusform>Versturen, nog %Ln · beperkt tot %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Niet verbonden</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Wacht op je OK</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Bijgewerkt</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Geen map</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>Gepauzeerd (accu)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Gepauzeerd</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Verstuur de foto’s van je mappen naar je Quorvel-bibliotheek, zodra ze binnenkomen.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Verbind deze computer met je account: er opent een pagina in je browser om hem goed te keuren.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel opent bij het aanmelden, om op de achtergrond te blijven versturen. Je kunt dit uitzetten in het menu&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Deze computer verbinden</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Keur deze code goed op de pagina die net is geopend:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Pagina opnieuw openen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Wachten op goedkeuring…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Sleutel wordt in je sleutelbos opgeslagen…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln naar je bibliotheek verstuurd</numerusform>
            <numerusform>%Ln naar je bibliotheek verstuurd</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln al in je bibliotheek</numerusform>
            <numerusform>%Ln al in je bibliotheek</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln eerder uit je bibliotheek verwijderd, met rust gelaten</numerusform>
            <numerusform>%Ln eerder uit je bibliotheek verwijderd, met rust gelaten</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>De foto’s van deze map versturen?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 bevat %Ln foto of video (%2). Er wordt niets verstuurd tot je kiest.</numerusform>
            <numerusform>%1 bevat %Ln foto’s en video’s (%2). Er wordt niets verstuurd tot je kiest.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Alles versturen</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Alleen wat er vanaf nu bijkomt</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Deze map niet volgen</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>Nog %Ln map wacht op je OK.</numerusform>
            <numerusform>Nog %Ln mappen wachten op je OK.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Foto’s in %1 tellen…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Gepauzeerd: dit netwerk heeft een datalimiet (bijvoorbeeld de hotspot van een telefoon). Er wordt niets verstuurd tot je op een ander netwerk zit.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Gepauzeerd: de modus Weinig data staat aan voor dit netwerk. Er wordt niets verstuurd tot je op een ander netwerk zit.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Toch versturen</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Het systeem heeft Quorvel geen toegang tot %1 gegeven. Niets erin kan worden gelezen.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Opnieuw controleren</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>%Ln bestand wordt uit de cloud gedownload…</numerusform>
            <numerusform>%Ln bestanden worden uit de cloud gedownload…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>Nog %Ln wacht: ze komen er een paar tegelijk, en alleen zolang je schijf ruimte heeft.</numerusform>
            <numerusform>Nog %Ln wachten: ze komen er een paar tegelijk, en alleen zolang je schijf ruimte heeft.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Gevolgde mappen</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Nog geen map. Voeg de map toe waar je foto’s terechtkomen (een kaartimport, een NAS-map…), of sleep er een naar dit paneel.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>%1 niet meer volgen</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Deze map niet meer volgen (er wordt niets verwijderd)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 is er niet: verwijderd, of de schijf is niet aangesloten. Quorvel gaat verder zodra hij terug is.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Niet aanwezig: wacht tot hij terugkomt</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>Op een netwerkshare: elke seconde bekeken op wat andere computers er neerzetten</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>Op een netwerkshare: elke %Ln seconde bekeken op wat andere computers er neerzetten</numerusform>
            <numerusform>Op een netwerkshare: elke %Ln seconden bekeken op wat andere computers er neerzetten</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Map toevoegen…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Recente activiteit</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauzeren</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Hervatten</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Quorvel openen</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Deze computer loskoppelen</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Geweigerde bestanden opnieuw proberen (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Starten bij aanmelden</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Pauzeren bij lage accu</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Pauzeren op netwerken met datalimiet</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Uploadsnelheid</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Geen limiet</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Tijdschema: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Quorvel afsluiten</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Quorvel tonen</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel heeft een grafisch bureaublad nodig; gebruik op een server quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Testregel %1: een lange activiteitsregel die in het paneel over twee regels loopt, om het hoger te maken.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln bestand wacht</numerusform>
            <numerusform>%1 — %Ln bestanden wachten</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>een ander Quorvel-proces</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>de quorvel-sync-dienst, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>de Quorvel-app, PID %1</translation>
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
        <translation>Openen</translation>
    </message>
</context>
</TS>
