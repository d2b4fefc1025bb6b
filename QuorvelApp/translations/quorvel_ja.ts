<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>送信済みの記録が壊れていたため、作り直しました。フォルダをもう一度確認します。同じものが二重に送信されることはありません。</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel はこれには手を付けません: %1。</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel はこのコンピュータに送信済みの記録を保存できません。次回の起動時に最初からやり直します。</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>Quorvel に接続できません。再試行します。</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>このコンピュータは接続されていません。</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>接続は Web 上で拒否されました。</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>承認される前にコードの有効期限が切れました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>何も送信されませんでした: %1。</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>このコンピュータは Web 上で接続を解除されました。送信を続けるには、もう一度接続してください。</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel はすでにこのコンピュータのために送信しています (%1)。このアプリは送信内容を表示するだけで、それが終わるまで自分では何も送信しません。</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln 枚の写真を送信しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln 件はすでにライブラリにあります。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln 件は以前ライブラリから削除されたため、そのままにしました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln 件は今回送信されませんでした。後で再試行します。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln 件は Quorvel に拒否されました (形式またはサイズ)。</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>送信するものがありません: Quorvel が扱うのは写真とビデオです (JPEG、HEIC、PNG、MOV、MP4…)。</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln 枚の写真を Quorvel に送信しました</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>%1 の写真です。アルバムに整理しますか？</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>%Ln 日分の写真です (最新は %1)。アルバムに整理しますか？</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>システムは Quorvel に %1 へのアクセスを許可していません。</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 と、すでに監視中の %2 は入れ子になっています。</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>%1 を監視しています。</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>%1 を監視しています: これから追加されるものだけです。</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: 写真とビデオ %Ln 件、%2。確認するまで何も送信されません。</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>%1 の監視をやめました。何も削除されていません。</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>フォルダ %1 はありません。</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 はフォルダではありません。</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>監視</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>フォルダを追加</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>ファイルで表示</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>先にこのコンピュータを接続してください。</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>%1 として接続しています。</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>キーリングに鍵を保存できませんでした。代わりに %1 に保存しました (あなただけが読めます)。</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>このコンピュータの鍵を保存できなかったため、接続されていません。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>一時停止中: コンピュータがバッテリー駆動で残量が少なくなっています。</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>電源が戻りました: 送信を再開します。</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>ログイン時の起動を変更できませんでした: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>拒否された %Ln 件のファイルを再試行しています。</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>接続中…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>読み込み中 %1 / %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>一時停止中 (ネットワーク)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>送信中、残り %Ln 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>送信中、残り %Ln 件 · 上限 %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>オフライン</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>確認待ち</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>最新の状態</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>フォルダなし</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>一時停止中 (バッテリー)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>フォルダの写真を、届いたそばから Quorvel ライブラリに送信します。</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>このコンピュータをアカウントに接続します。承認用のページがブラウザで開きます。</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel はログイン時に開き、バックグラウンドで送信を続けます。これは&#xa0;⚙︎&#xa0;メニューでオフにできます。</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>このコンピュータを接続</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>開いたページでこのコードを承認してください:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>ページをもう一度開く</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>承認を待っています…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>キーリングに鍵を保存しています…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln 件をライブラリに送信</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln 件はすでにライブラリにあります</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln 件は以前ライブラリから削除済み、そのままにしました</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>このフォルダの写真を送信しますか？</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 には写真とビデオが %Ln 件 (%2) あります。選ぶまで何も送信されません。</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>すべて送信</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>これから追加されるものだけ</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>このフォルダを監視しない</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>ほかに %Ln 個のフォルダが確認を待っています。</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>%1 の写真を数えています…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>一時停止中: このネットワークは従量制です (スマートフォンのテザリングなど)。別のネットワークにつながるまで何も送信されません。</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>一時停止中: このネットワークでは省データモードがオンです。別のネットワークにつながるまで何も送信されません。</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>それでも送信</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>システムは Quorvel に %1 へのアクセスを許可していません。中身を何も読み取れません。</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>もう一度確認</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>クラウドから %Ln 件のファイルをダウンロードしています…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>ほかに %Ln 件が待機中です。少しずつ、ディスクに空きがある間だけダウンロードされます。</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>監視中のフォルダ</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>まだフォルダがありません。写真が届くフォルダ (カードの読み込み先、NAS のフォルダなど) を追加するか、このパネルにドロップしてください。</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>%1 の監視をやめる</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>このフォルダの監視をやめる (何も削除されません)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 が見つかりません: 削除されたか、ディスクが接続されていません。戻れば Quorvel は続行します。</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>見つかりません: 戻るのを待っています</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>ネットワーク共有上: ほかのコンピュータが置いたものを毎秒確認します</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>ネットワーク共有上: ほかのコンピュータが置いたものを %Ln 秒ごとに確認します</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>フォルダを追加…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>最近のアクティビティ</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>Quorvel を開く</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>このコンピュータの接続を解除</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>拒否されたファイルを再試行 (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>バッテリー残量が少ないときは一時停止</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>従量制ネットワークでは一時停止</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>アップロード速度</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>制限なし</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>スケジュール: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Quorvel を終了</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>Quorvel を表示</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel にはグラフィカルなデスクトップが必要です。サーバーでは quorvel-sync を使ってください</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>テスト行 %1: パネルを高くするために、2 行に折り返される長いアクティビティの行です。</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — 待機中のファイル %Ln 件</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>別の Quorvel プロセス</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>quorvel-sync デーモン (PID %1)</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>Quorvel アプリ (PID %1)</translation>
    </message>
    <message>
        <source>%1, pid %2</source>
        <translation>%1 (PID %2)</translation>
    </message>
</context>
<context>
    <name>quorvel::NotificationRouter</name>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
</context>
</TS>
