<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Zapis tego, co zostało wysłane, był uszkodzony i został odbudowany. Foldery są sprawdzane ponownie; nic nie zostanie wysłane dwa razy.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel tego nie rusza: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel nie może zapisać na tym komputerze, co zostało wysłane. Przy następnym uruchomieniu zacznie od nowa.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Nie można połączyć się z Quorvel. Spróbuje ponownie.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Ten komputer nie jest połączony.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>Połączenie zostało odrzucone w sieci.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Kod wygasł, zanim został zatwierdzony. Spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Nic nie zostało wysłane: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Ten komputer został odłączony w sieci. Połącz go ponownie, aby dalej wysyłać.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel już wysyła dla tego komputera (%1): ta aplikacja pokazuje, co jest wysyłane, i sama niczego nie wysyła, dopóki to trwa.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>Wysłano %Ln zdjęcie.</numerusform>
            <numerusform>Wysłano %Ln zdjęcia.</numerusform>
            <numerusform>Wysłano %Ln zdjęć.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>Już w bibliotece: %Ln.</numerusform>
            <numerusform>Już w bibliotece: %Ln.</numerusform>
            <numerusform>Już w bibliotece: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln.</numerusform>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln.</numerusform>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>Niewysłane tym razem, ponowna próba później: %Ln.</numerusform>
            <numerusform>Niewysłane tym razem, ponowna próba później: %Ln.</numerusform>
            <numerusform>Niewysłane tym razem, ponowna próba później: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>Odrzucone przez Quorvel (format lub rozmiar): %Ln.</numerusform>
            <numerusform>Odrzucone przez Quorvel (format lub rozmiar): %Ln.</numerusform>
            <numerusform>Odrzucone przez Quorvel (format lub rozmiar): %Ln.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Nic do wysłania: Quorvel przyjmuje zdjęcia i filmy (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>Wysłano %Ln zdjęcie do Quorvel</numerusform>
            <numerusform>Wysłano %Ln zdjęcia do Quorvel</numerusform>
            <numerusform>Wysłano %Ln zdjęć do Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Z dnia %1. Dodać je do albumu?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Z %Ln dnia, ostatnie z %1. Dodać je do albumu?</numerusform>
            <numerusform>Z %Ln dni, ostatnie z %1. Dodać je do albumu?</numerusform>
            <numerusform>Z %Ln dni, ostatnie z %1. Dodać je do albumu?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>System nie dał Quorvel dostępu do %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 leży wewnątrz lub wokół %2, który jest już obserwowany.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Obserwowanie %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Obserwowanie %1: tylko to, co pojawi się od teraz.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln zdjęcie lub film, %2. Nic nie zostanie wysłane, dopóki nie potwierdzisz.</numerusform>
            <numerusform>%1: %Ln zdjęcia i filmy, %2. Nic nie zostanie wysłane, dopóki nie potwierdzisz.</numerusform>
            <numerusform>%1: %Ln zdjęć i filmów, %2. Nic nie zostanie wysłane, dopóki nie potwierdzisz.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 nie jest już obserwowany. Nic nie zostało usunięte.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Nie ma folderu %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 nie jest folderem.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Obserwuj</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Dodaj folder</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Pokaż w Plikach</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Najpierw połącz ten komputer.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Połączono jako %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Pęk kluczy nie zachował klucza: jest przechowywany w %1, czytelny tylko dla ciebie.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Nie udało się zapisać klucza tego komputera, więc nie jest połączony. Spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Wstrzymano: komputer działa na baterii i jest ona słaba.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Zasilanie wróciło: wysyłanie wznowione.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Nie udało się zmienić uruchamiania po zalogowaniu: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Ponowna próba dla %Ln odrzuconego pliku.</numerusform>
            <numerusform>Ponowna próba dla %Ln odrzuconych plików.</numerusform>
            <numerusform>Ponowna próba dla %Ln odrzuconych plików.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Łączenie…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Odczyt %1 z %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Wstrzymano (sieć)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Wysyłanie, pozostał %Ln</numerusform>
            <numerusform>Wysyłanie, pozostały %Ln</numerusform>
            <numerusform>Wysyłanie, pozostało %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Wysyłanie, pozostał %Ln · limit %1</numerusform>
            <numerusform>Wysyłanie, pozostały %Ln · limit %1</numerusform>
            <numerusform>Wysyłanie, pozostało %Ln · limit %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Niepołączony</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Czeka na twoją zgodę</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktualne</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Brak folderu</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>Wstrzymano (bateria)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Wstrzymano</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Wysyłaj zdjęcia ze swoich folderów do biblioteki Quorvel, gdy tylko się pojawią.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Połącz ten komputer ze swoim kontem: w przeglądarce otworzy się strona, na której go zatwierdzisz.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel otwiera się po zalogowaniu, by dalej wysyłać w tle. Możesz to wyłączyć w menu&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Połącz ten komputer</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Zatwierdź ten kod na stronie, która właśnie się otworzyła:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Otwórz stronę ponownie</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Czekanie na zatwierdzenie…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Zapisywanie klucza w pęku kluczy…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>Wysłane do biblioteki: %Ln</numerusform>
            <numerusform>Wysłane do biblioteki: %Ln</numerusform>
            <numerusform>Wysłane do biblioteki: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>Już w bibliotece: %Ln</numerusform>
            <numerusform>Już w bibliotece: %Ln</numerusform>
            <numerusform>Już w bibliotece: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln</numerusform>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln</numerusform>
            <numerusform>Usunięte wcześniej z biblioteki, pominięte: %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Wysłać zdjęcia z tego folderu?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 zawiera %Ln zdjęcie lub film (%2). Nic nie zostanie wysłane, dopóki nie wybierzesz.</numerusform>
            <numerusform>%1 zawiera %Ln zdjęcia i filmy (%2). Nic nie zostanie wysłane, dopóki nie wybierzesz.</numerusform>
            <numerusform>%1 zawiera %Ln zdjęć i filmów (%2). Nic nie zostanie wysłane, dopóki nie wybierzesz.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Wyślij wszystkie</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Tylko to, co pojawi się od teraz</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Nie obserwuj tego folderu</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>Jeszcze %Ln folder czeka na twoją zgodę.</numerusform>
            <numerusform>Jeszcze %Ln foldery czekają na twoją zgodę.</numerusform>
            <numerusform>Jeszcze %Ln folderów czeka na twoją zgodę.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Liczenie zdjęć w %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Wstrzymano: ta sieć jest taryfowa (na przykład hotspot w telefonie). Nic nie zostanie wysłane, dopóki nie przejdziesz do innej.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Wstrzymano: w tej sieci włączony jest tryb niskiego zużycia danych. Nic nie zostanie wysłane, dopóki nie przejdziesz do innej.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Wyślij mimo to</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>System nie dał Quorvel dostępu do %1. Nic w nim nie może zostać odczytane.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Sprawdź ponownie</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Pobieranie %Ln pliku z chmury…</numerusform>
            <numerusform>Pobieranie %Ln plików z chmury…</numerusform>
            <numerusform>Pobieranie %Ln plików z chmury…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>Czeka jeszcze %Ln: przychodzą po kilka naraz i tylko wtedy, gdy na dysku jest miejsce.</numerusform>
            <numerusform>Czekają jeszcze %Ln: przychodzą po kilka naraz i tylko wtedy, gdy na dysku jest miejsce.</numerusform>
            <numerusform>Czeka jeszcze %Ln: przychodzą po kilka naraz i tylko wtedy, gdy na dysku jest miejsce.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Obserwowane foldery</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Nie ma jeszcze folderu. Dodaj ten, do którego trafiają twoje zdjęcia (import z karty, folder na NAS…), albo upuść jeden na ten panel.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Przestań obserwować %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Przestań obserwować ten folder (nic nie zostanie usunięte)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 nie istnieje: usunięty albo jego dysk nie jest podłączony. Quorvel wznowi pracę, gdy wróci.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Brak: czekanie na powrót</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>W udziale sieciowym: sprawdzany co sekundę pod kątem tego, co umieszczają tam inne komputery</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>W udziale sieciowym: sprawdzany co %Ln sekundę pod kątem tego, co umieszczają tam inne komputery</numerusform>
            <numerusform>W udziale sieciowym: sprawdzany co %Ln sekundy pod kątem tego, co umieszczają tam inne komputery</numerusform>
            <numerusform>W udziale sieciowym: sprawdzany co %Ln sekund pod kątem tego, co umieszczają tam inne komputery</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Dodaj folder…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Ostatnia aktywność</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Wznów</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Otwórz Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Odłącz ten komputer</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Ponów odrzucone pliki (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Uruchamiaj po zalogowaniu</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Wstrzymuj przy słabej baterii</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Wstrzymuj w sieciach taryfowych</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Szybkość wysyłania</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Bez limitu</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Harmonogram: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stan</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Zakończ Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Pokaż Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel wymaga środowiska graficznego; na serwerze użyj quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Wiersz testowy %1: długi wiersz aktywności, który w panelu zawija się na dwa wiersze, by go powiększyć.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln plik czeka</numerusform>
            <numerusform>%1 — %Ln pliki czekają</numerusform>
            <numerusform>%1 — %Ln plików czeka</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>inny proces Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>usługa quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>aplikacja Quorvel, PID %1</translation>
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
        <translation>Otwórz</translation>
    </message>
</context>
</TS>
