<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Облік надісланого було пошкоджено, і його відновлено. Теки перевіряються знову; нічого не буде надіслано двічі.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel цього не чіпає: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel не може зберегти на цьому комп’ютері, що вже надіслано. Під час наступного запуску він почне заново.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel недоступний. Спроба буде повторена.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Цей комп’ютер не під’єднано.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>Під’єднання відхилено у вебсервісі.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Термін дії коду сплив до підтвердження. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Нічого не надіслано: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Цей комп’ютер від’єднано у вебсервісі. Під’єднайте його знову, щоб надсилати далі.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel уже надсилає для цього комп’ютера (%1): ця програма показує, що надсилається, і сама нічого не надсилає, доки це не завершиться.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>Надіслано %Ln фотографію.</numerusform>
            <numerusform>Надіслано %Ln фотографії.</numerusform>
            <numerusform>Надіслано %Ln фотографій.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>Уже в бібліотеці: %Ln.</numerusform>
            <numerusform>Уже в бібліотеці: %Ln.</numerusform>
            <numerusform>Уже в бібліотеці: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln.</numerusform>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln.</numerusform>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>Цього разу не надіслано, повтор пізніше: %Ln.</numerusform>
            <numerusform>Цього разу не надіслано, повтор пізніше: %Ln.</numerusform>
            <numerusform>Цього разу не надіслано, повтор пізніше: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>Відхилено Quorvel (формат або розмір): %Ln.</numerusform>
            <numerusform>Відхилено Quorvel (формат або розмір): %Ln.</numerusform>
            <numerusform>Відхилено Quorvel (формат або розмір): %Ln.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Нічого надсилати: Quorvel приймає фото й відео (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>До Quorvel надіслано %Ln фотографію</numerusform>
            <numerusform>До Quorvel надіслано %Ln фотографії</numerusform>
            <numerusform>До Quorvel надіслано %Ln фотографій</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Знято: %1. Додати до альбому?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Знято за %Ln день, останні — %1. Додати до альбому?</numerusform>
            <numerusform>Знято за %Ln дні, останні — %1. Додати до альбому?</numerusform>
            <numerusform>Знято за %Ln днів, останні — %1. Додати до альбому?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Система не надала Quorvel доступу до %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 розташована всередині %2 або містить її, а вона вже відстежується.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Відстежується %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Відстежується %1: лише те, що з’явиться відтепер.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln фото чи відео, %2. Нічого не надсилається, доки ви не підтвердите.</numerusform>
            <numerusform>%1: %Ln фото й відео, %2. Нічого не надсилається, доки ви не підтвердите.</numerusform>
            <numerusform>%1: %Ln фото й відео, %2. Нічого не надсилається, доки ви не підтвердите.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 більше не відстежується. Нічого не видалено.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Теки %1 немає.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 — не тека.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Відстежувати</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Додати теку</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Показати у Файлах</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Спершу під’єднайте цей комп’ютер.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Під’єднано як %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Сховище ключів не зберегло ключ: він зберігається в %1, і прочитати його можете лише ви.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Не вдалося зберегти ключ цього комп’ютера, тому його не під’єднано. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Пауза: комп’ютер працює від батареї, і заряд низький.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Живлення повернулося: надсилання триває.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Не вдалося змінити запуск під час входу: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Повторна спроба для %Ln відхиленого файлу.</numerusform>
            <numerusform>Повторна спроба для %Ln відхилених файлів.</numerusform>
            <numerusform>Повторна спроба для %Ln відхилених файлів.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Під’єднання…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Читання: %1 з %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Пауза (мережа)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Надсилання, лишився %Ln</numerusform>
            <numerusform>Надсилання, лишилося %Ln</numerusform>
            <numerusform>Надсилання, лишилося %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Надсилання, лишився %Ln · до %1</numerusform>
            <numerusform>Надсилання, лишилося %Ln · до %1</numerusform>
            <numerusform>Надсилання, лишилося %Ln · до %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Немає мережі</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не під’єднано</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Чекає на вашу згоду</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Усе надіслано</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Немає тек</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>Пауза (батарея)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>Надсилайте фотографії зі своїх тек до бібліотеки Quorvel, щойно вони з’являються.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Під’єднайте цей комп’ютер до свого облікового запису: у браузері відкриється сторінка для підтвердження.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel відкривається під час входу, щоб надсилати у фоні. Це можна вимкнути в меню&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Під’єднати комп’ютер</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Підтвердьте цей код на щойно відкритій сторінці:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Відкрити сторінку знову</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Очікування підтвердження…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Збереження ключа у сховищі ключів…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>Надіслано до бібліотеки: %Ln</numerusform>
            <numerusform>Надіслано до бібліотеки: %Ln</numerusform>
            <numerusform>Надіслано до бібліотеки: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>Уже в бібліотеці: %Ln</numerusform>
            <numerusform>Уже в бібліотеці: %Ln</numerusform>
            <numerusform>Уже в бібліотеці: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln</numerusform>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln</numerusform>
            <numerusform>Раніше видалено з бібліотеки, пропущено: %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Надіслати фотографії з цієї теки?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>У %1 %Ln фото чи відео (%2). Нічого не надсилається, доки ви не виберете.</numerusform>
            <numerusform>У %1 %Ln фото й відео (%2). Нічого не надсилається, доки ви не виберете.</numerusform>
            <numerusform>У %1 %Ln фото й відео (%2). Нічого не надсилається, доки ви не виберете.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Надіслати все</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Лише нові відтепер</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Не відстежувати цю теку</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>Ще %Ln тека чекає на вашу згоду.</numerusform>
            <numerusform>Ще %Ln теки чекають на вашу згоду.</numerusform>
            <numerusform>Ще %Ln тек чекають на вашу згоду.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Підрахунок фотографій у %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Пауза: це лімітне з’єднання (наприклад, точка доступу телефона). Нічого не надсилається, доки ви не перейдете до іншої мережі.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Пауза: для цієї мережі ввімкнено режим економії трафіку. Нічого не надсилається, доки ви не перейдете до іншої мережі.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Усе одно надіслати</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Система не надала Quorvel доступу до %1. З неї нічого не можна прочитати.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Перевірити знову</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Завантаження %Ln файлу з хмари…</numerusform>
            <numerusform>Завантаження %Ln файлів з хмари…</numerusform>
            <numerusform>Завантаження %Ln файлів з хмари…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>Чекає ще %Ln: вони надходять по кілька і лише поки на диску є місце.</numerusform>
            <numerusform>Чекають ще %Ln: вони надходять по кілька і лише поки на диску є місце.</numerusform>
            <numerusform>Чекають ще %Ln: вони надходять по кілька і лише поки на диску є місце.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Відстежувані теки</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Тек поки немає. Додайте ту, куди потрапляють ваші фото (імпорт із картки, тека на NAS…), або перетягніть її на цю панель.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Не відстежувати %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Більше не відстежувати цю теку (нічого не видаляється)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 немає на місці: видалена або її диск не під’єднано. Quorvel продовжить, коли вона повернеться.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Немає на місці: очікування повернення</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>У мережевій теці: перевіряється щосекунди на нове від інших комп’ютерів</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>У мережевій теці: перевіряється кожну %Ln секунду на нове від інших комп’ютерів</numerusform>
            <numerusform>У мережевій теці: перевіряється кожні %Ln секунди на нове від інших комп’ютерів</numerusform>
            <numerusform>У мережевій теці: перевіряється кожні %Ln секунд на нове від інших комп’ютерів</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Додати теку…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Останні події</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Призупинити</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продовжити</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Відкрити Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Від’єднати комп’ютер</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Повторити відхилені файли (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Запускати під час входу</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Пауза при низькому заряді</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Пауза в лімітних мережах</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Швидкість надсилання</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без обмежень</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Розклад: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Стан</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Вийти з Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Показати Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel потрібна графічна стільниця; на сервері використовуйте quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Тестовий рядок %1: довгий рядок подій, що переноситься на два рядки, щоб панель стала вищою.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln файл очікує</numerusform>
            <numerusform>%1 — %Ln файли очікують</numerusform>
            <numerusform>%1 — %Ln файлів очікують</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>інший процес Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>служба quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>застосунок Quorvel, PID %1</translation>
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
        <translation>Відкрити</translation>
    </message>
</context>
</TS>
