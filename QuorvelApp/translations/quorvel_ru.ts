<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>Учёт отправленного был повреждён и восстановлен. Папки проверяются заново; ничего не будет отправлено дважды.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel это не трогает: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel не может сохранить на этом компьютере, что уже отправлено. При следующем запуске он начнёт заново.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel недоступен. Попытка будет повторена.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>Этот компьютер не подключён.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>Подключение отклонено в веб-сервисе.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>Срок действия кода истёк до подтверждения. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>Ничего не отправлено: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>Этот компьютер отключён в веб-сервисе. Подключите его снова, чтобы продолжить отправку.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel уже отправляет для этого компьютера (%1): это приложение показывает, что отправляется, и само ничего не отправляет, пока это не закончится.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>Отправлена %Ln фотография.</numerusform>
            <numerusform>Отправлено %Ln фотографии.</numerusform>
            <numerusform>Отправлено %Ln фотографий.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>Уже в библиотеке: %Ln.</numerusform>
            <numerusform>Уже в библиотеке: %Ln.</numerusform>
            <numerusform>Уже в библиотеке: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>Удалено из библиотеки ранее и пропущено: %Ln.</numerusform>
            <numerusform>Удалено из библиотеки ранее и пропущено: %Ln.</numerusform>
            <numerusform>Удалено из библиотеки ранее и пропущено: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>Не отправлено в этот раз, повтор позже: %Ln.</numerusform>
            <numerusform>Не отправлено в этот раз, повтор позже: %Ln.</numerusform>
            <numerusform>Не отправлено в этот раз, повтор позже: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>Отклонено Quorvel (формат или размер): %Ln.</numerusform>
            <numerusform>Отклонено Quorvel (формат или размер): %Ln.</numerusform>
            <numerusform>Отклонено Quorvel (формат или размер): %Ln.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>Нечего отправлять: Quorvel принимает фото и видео (JPEG, HEIC, PNG, MOV, MP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>В Quorvel отправлена %Ln фотография</numerusform>
            <numerusform>В Quorvel отправлено %Ln фотографии</numerusform>
            <numerusform>В Quorvel отправлено %Ln фотографий</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>Снято: %1. Добавить в альбом?</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>Сняты за %Ln день, последние — %1. Добавить в альбом?</numerusform>
            <numerusform>Сняты за %Ln дня, последние — %1. Добавить в альбом?</numerusform>
            <numerusform>Сняты за %Ln дней, последние — %1. Добавить в альбом?</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>Система не дала Quorvel доступ к %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 находится внутри %2 или содержит её, а она уже отслеживается.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>Отслеживается %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>Отслеживается %1: только то, что появится с этого момента.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln фото или видео, %2. Ничего не отправляется до вашего подтверждения.</numerusform>
            <numerusform>%1: %Ln фото и видео, %2. Ничего не отправляется до вашего подтверждения.</numerusform>
            <numerusform>%1: %Ln фото и видео, %2. Ничего не отправляется до вашего подтверждения.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 больше не отслеживается. Ничего не удалено.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Папки %1 нет.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 — не папка.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Отслеживать</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Показать в файлах</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>Сначала подключите этот компьютер.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>Подключено как %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>Связка ключей не сохранила ключ: он хранится в %1, и прочитать его можете только вы.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>Не удалось сохранить ключ этого компьютера, поэтому он не подключён. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>Пауза: компьютер работает от батареи, и заряд низкий.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>Питание восстановлено: отправка продолжается.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>Не удалось изменить запуск при входе: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Повторная попытка для %Ln отклонённого файла.</numerusform>
            <numerusform>Повторная попытка для %Ln отклонённых файлов.</numerusform>
            <numerusform>Повторная попытка для %Ln отклонённых файлов.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>Чтение: %1 из %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>Пауза (сеть)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Отправка, остался %Ln</numerusform>
            <numerusform>Отправка, осталось %Ln</numerusform>
            <numerusform>Отправка, осталось %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Отправка, остался %Ln · до %1</numerusform>
            <numerusform>Отправка, осталось %Ln · до %1</numerusform>
            <numerusform>Отправка, осталось %Ln · до %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Нет сети</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключено</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>Ждёт вашего согласия</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Всё отправлено</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Нет папок</translation>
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
        <translation>Отправляйте фотографии из своих папок в библиотеку Quorvel, как только они появляются.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>Подключите этот компьютер к своей учётной записи: в браузере откроется страница для подтверждения.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel открывается при входе в систему, чтобы отправлять в фоне. Это можно отключить в меню&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>Подключить компьютер</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>Подтвердите этот код на только что открытой странице:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>Открыть страницу снова</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>Ожидание подтверждения…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>Сохранение ключа в связке ключей…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>Отправлено в библиотеку: %Ln</numerusform>
            <numerusform>Отправлено в библиотеку: %Ln</numerusform>
            <numerusform>Отправлено в библиотеку: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>Уже в библиотеке: %Ln</numerusform>
            <numerusform>Уже в библиотеке: %Ln</numerusform>
            <numerusform>Уже в библиотеке: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>Удалено из библиотеки ранее, пропущено: %Ln</numerusform>
            <numerusform>Удалено из библиотеки ранее, пропущено: %Ln</numerusform>
            <numerusform>Удалено из библиотеки ранее, пропущено: %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>Отправить фотографии из этой папки?</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>В %1 %Ln фото или видео (%2). Ничего не отправляется, пока вы не выберете.</numerusform>
            <numerusform>В %1 %Ln фото и видео (%2). Ничего не отправляется, пока вы не выберете.</numerusform>
            <numerusform>В %1 %Ln фото и видео (%2). Ничего не отправляется, пока вы не выберете.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>Отправить все</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>Только новые с этого момента</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>Не отслеживать эту папку</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>Ещё %Ln папка ждёт вашего согласия.</numerusform>
            <numerusform>Ещё %Ln папки ждут вашего согласия.</numerusform>
            <numerusform>Ещё %Ln папок ждут вашего согласия.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>Подсчёт фотографий в %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>Пауза: это лимитное подключение (например, точка доступа телефона). Ничего не отправляется, пока вы не подключитесь к другой сети.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>Пауза: для этой сети включён режим экономии трафика. Ничего не отправляется, пока вы не подключитесь к другой сети.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>Всё равно отправить</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>Система не дала Quorvel доступ к %1. Из неё ничего нельзя прочитать.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Проверить снова</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Загрузка %Ln файла из облака…</numerusform>
            <numerusform>Загрузка %Ln файлов из облака…</numerusform>
            <numerusform>Загрузка %Ln файлов из облака…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>Ждёт ещё %Ln: они загружаются по нескольку и только пока на диске есть место.</numerusform>
            <numerusform>Ждут ещё %Ln: они загружаются по нескольку и только пока на диске есть место.</numerusform>
            <numerusform>Ждут ещё %Ln: они загружаются по нескольку и только пока на диске есть место.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Отслеживаемые папки</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>Папок пока нет. Добавьте ту, куда попадают ваши фото (импорт с карты, папка на NAS…), или перетащите её на эту панель.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>Не отслеживать %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>Больше не отслеживать эту папку (ничего не удаляется)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 нет на месте: удалена или её диск не подключён. Quorvel продолжит, когда она вернётся.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>Нет на месте: ожидание возвращения</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>В сетевой папке: проверяется каждую секунду на новое от других компьютеров</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>В сетевой папке: проверяется каждую %Ln секунду на новое от других компьютеров</numerusform>
            <numerusform>В сетевой папке: проверяется каждые %Ln секунды на новое от других компьютеров</numerusform>
            <numerusform>В сетевой папке: проверяется каждые %Ln секунд на новое от других компьютеров</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Добавить папку…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>Недавние события</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Приостановить</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Открыть Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>Отключить компьютер</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>Повторить отклонённые файлы (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Запускать при входе</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>Пауза при низком заряде</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>Пауза в лимитных сетях</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>Скорость отправки</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без ограничений</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>Расписание: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Выйти из Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Показать Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel нужен графический рабочий стол; на сервере используйте quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>Тестовая строка %1: длинная строка событий, которая переносится на две строки, чтобы панель стала выше.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln файл ожидает</numerusform>
            <numerusform>%1 — %Ln файла ожидают</numerusform>
            <numerusform>%1 — %Ln файлов ожидают</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>другой процесс Quorvel</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>служба quorvel-sync, PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>приложение Quorvel, PID %1</translation>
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
        <translation>Открыть</translation>
    </message>
</context>
</TS>
