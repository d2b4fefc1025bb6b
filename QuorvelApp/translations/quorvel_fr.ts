<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Le registre de ce qui a été envoyé était endommagé et a été reconstruit. Vos dossiers sont de nouveau vérifiés ; rien n’est envoyé deux fois.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel n’y touche pas&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel ne peut pas enregistrer sur cet ordinateur ce qui a été envoyé. Il repartira de zéro au prochain lancement.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel est injoignable. Nouvel essai bientôt.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Cet ordinateur n’est pas connecté.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>La connexion a été refusée sur le web.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Le code a expiré avant d’être approuvé. Réessayez.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Rien n’a été envoyé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Cet ordinateur a été déconnecté sur le web. Connectez-le de nouveau pour continuer l’envoi.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel envoie déjà pour cet ordinateur (%1)&#xa0;: cette app montre ce qui est envoyé et n’envoie rien elle-même tant que cela dure.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln photo envoyée.</numerusform>
            <numerusform>%Ln photos envoyées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln déjà dans votre photothèque.</numerusform>
            <numerusform>%Ln déjà dans votre photothèque.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln supprimée auparavant de votre photothèque&#xa0;: laissée de côté.</numerusform>
            <numerusform>%Ln supprimées auparavant de votre photothèque&#xa0;: laissées de côté.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln non envoyée cette fois, nouvel essai plus tard.</numerusform>
            <numerusform>%Ln non envoyées cette fois, nouvel essai plus tard.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln refusée par Quorvel (format ou taille).</numerusform>
            <numerusform>%Ln refusées par Quorvel (format ou taille).</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Rien à envoyer&#xa0;: Quorvel prend les photos et vidéos (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln photo envoyée à Quorvel</numerusform>
            <numerusform>%Ln photos envoyées à Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Du %1. Les classer dans un album&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>De %Ln jour, le dernier le %1. Les classer dans un album&#xa0;?</numerusform>
            <numerusform>De %Ln jours, le dernier le %1. Les classer dans un album&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Le système n’a pas donné à Quorvel l’accès à %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 est dans %2 ou le contient, déjà surveillé.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>%1 est surveillé.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>%1 est surveillé&#xa0;: seulement ce qui arrive désormais.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1&#xa0;: %Ln photo ou vidéo, %2. Rien n’est envoyé avant votre confirmation.</numerusform>
            <numerusform>%1&#xa0;: %Ln photos et vidéos, %2. Rien n’est envoyé avant votre confirmation.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 n’est plus surveillé. Rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Il n’y a pas de dossier %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 n’est pas un dossier.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Surveiller</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Afficher dans Fichiers</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Connectez d’abord cet ordinateur.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Connecté en tant que %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Votre trousseau n’a pas gardé la clé&#xa0;: elle est gardée dans %1, lisible par vous seul.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>La clé de cet ordinateur n’a pas pu être enregistrée, il n’est donc pas connecté. Réessayez.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>En pause&#xa0;: l’ordinateur est sur batterie, presque vide.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Le courant est revenu&#xa0;: l’envoi reprend.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Impossible de changer le démarrage à l’ouverture de session&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Nouvel essai de %Ln fichier refusé.</numerusform>
            <numerusform>Nouvel essai de %Ln fichiers refusés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Lecture de %1 sur %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>En pause (réseau)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Envoi, %Ln restant</numerusform>
            <numerusform>Envoi, %Ln restants</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Envoi, %Ln restant · limité à %1</numerusform>
            <numerusform>Envoi, %Ln restants · limité à %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>En attente de votre accord</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Aucun dossier</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>En pause (batterie)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Envoyez les photos de vos dossiers dans votre photothèque Quorvel, dès leur arrivée.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Connectez cet ordinateur à votre compte&#xa0;: une page s’ouvre dans votre navigateur pour l’approuver.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel s’ouvre à l’ouverture de session pour continuer l’envoi en arrière-plan. Vous pouvez le désactiver dans le menu&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Connecter cet ordinateur</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Approuvez ce code sur la page qui vient de s’ouvrir&#xa0;:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Rouvrir la page</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>En attente de l’approbation…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Enregistrement de la clé dans votre trousseau…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln envoyée à votre photothèque</numerusform>
            <numerusform>%Ln envoyées à votre photothèque</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln déjà dans votre photothèque</numerusform>
            <numerusform>%Ln déjà dans votre photothèque</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln supprimée auparavant de votre photothèque, laissée de côté</numerusform>
            <numerusform>%Ln supprimées auparavant de votre photothèque, laissées de côté</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Envoyer les photos de ce dossier&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 contient %Ln photo ou vidéo (%2). Rien n’est envoyé avant votre choix.</numerusform>
            <numerusform>%1 contient %Ln photos et vidéos (%2). Rien n’est envoyé avant votre choix.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Tout envoyer</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Seulement ce qui arrive désormais</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Ne pas surveiller ce dossier</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln autre dossier attend votre accord.</numerusform>
            <numerusform>%Ln autres dossiers attendent votre accord.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Décompte des photos de %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>En pause&#xa0;: ce réseau est limité (un partage de connexion, par exemple). Rien n’est envoyé tant que vous n’êtes pas sur un autre.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>En pause&#xa0;: le mode données réduites est activé pour ce réseau. Rien n’est envoyé tant que vous n’êtes pas sur un autre.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Envoyer quand même</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Le système n’a pas donné à Quorvel l’accès à %1. Rien de son contenu ne peut être lu.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Vérifier de nouveau</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Téléchargement de %Ln fichier depuis le cloud…</numerusform>
            <numerusform>Téléchargement de %Ln fichiers depuis le cloud…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>%Ln autre en attente&#xa0;: ils arrivent quelques-uns à la fois, et seulement tant que votre disque a de la place.</numerusform>
            <numerusform>%Ln autres en attente&#xa0;: ils arrivent quelques-uns à la fois, et seulement tant que votre disque a de la place.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Dossiers surveillés</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Aucun dossier pour l’instant. Ajoutez celui où arrivent vos photos (une importation de carte, un dossier NAS…), ou déposez-en un sur ce panneau.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Ne plus surveiller %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Ne plus surveiller ce dossier (rien n’est supprimé)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 est absent&#xa0;: supprimé, ou son disque n’est pas branché. Quorvel reprend dès son retour.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Absent&#xa0;: en attente de son retour</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>Sur un partage réseau&#xa0;: examiné chaque seconde pour ce que d’autres ordinateurs y déposent</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>Sur un partage réseau&#xa0;: examiné toutes les %Ln seconde pour ce que d’autres ordinateurs y déposent</numerusform>
            <numerusform>Sur un partage réseau&#xa0;: examiné toutes les %Ln secondes pour ce que d’autres ordinateurs y déposent</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Ajouter un dossier…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Activité récente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Ouvrir Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Déconnecter cet ordinateur</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Réessayer les fichiers refusés (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Démarrer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Pause si la batterie est faible</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Pause sur les réseaux limités</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Vitesse d’envoi</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Aucune limite</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Horaires&#xa0;: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Quitter Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Afficher Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel a besoin d’un bureau graphique ; sur un serveur, utilisez quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Ligne de test %1&#xa0;: une longue ligne d’activité qui tient sur deux lignes dans le panneau, pour l’agrandir.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln fichier en attente</numerusform>
            <numerusform>%1 — %Ln fichiers en attente</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>un autre processus Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>le service quorvel-sync, PID %1</translation>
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
        <translation>Ouvrir</translation>
    </message>
</context>
</TS>
