<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>已发送内容的记录已损坏，现已重建。将重新检查您的文件夹；任何内容都不会重复发送。</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>Quorvel 不会处理此项：%1。</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>Quorvel 无法在这台电脑上保存已发送内容的记录。下次启动时将从头开始。</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>无法连接 Quorvel。稍后将重试。</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>这台电脑未连接。</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>连接在网页上被拒绝。</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>代码在批准前已过期。请重试。</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>未发送任何内容：%1。</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>这台电脑已在网页上断开连接。请重新连接以继续发送。</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>Quorvel 已在为这台电脑发送（%1）：此应用仅显示发送内容，在其停止前自身不会发送任何内容。</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>已发送 %Ln 张照片。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln 项已在您的图库中。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln 项之前已从您的图库中删除：保持不变。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln 项本次未发送，稍后重试。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln 项被 Quorvel 拒绝（格式或大小）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>没有可发送的内容：Quorvel 接收照片和视频（JPEG、HEIC、PNG、MOV、MP4…）。</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>已向 Quorvel 发送 %Ln 张照片</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>拍摄于 %1。要整理到相册吗？</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>共 %Ln 天拍摄，最近一天是 %1。要整理到相册吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>系统未授予 Quorvel 访问 %1 的权限。</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 位于已监视的 %2 之内或包含它。</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>正在监视 %1。</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>正在监视 %1：仅限从现在起新增的内容。</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1：%Ln 个照片和视频，%2。确认前不会发送任何内容。</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>已停止监视 %1。未删除任何内容。</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>没有文件夹 %1。</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 不是文件夹。</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>监视</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>请先连接这台电脑。</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>已连接为 %1。</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>您的密钥环未保存密钥：它改为保存在 %1 中，仅您可读。</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>无法保存这台电脑的密钥，因此它未连接。请重试。</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>已暂停：电脑正在使用电池且电量低。</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>电源已恢复：继续发送。</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>无法更改登录时启动：%1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>正在重试 %Ln 个被拒绝的文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>正在连接…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>正在读取 %1 / %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>已暂停（网络）</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>正在发送，剩余 %Ln 个</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>正在发送，剩余 %Ln 个 · 限速 %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>等待您的确认</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>没有文件夹</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>已暂停（电池）</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>照片一到达，就把文件夹中的照片发送到您的 Quorvel 图库。</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>将这台电脑连接到您的帐户：浏览器中会打开一个页面供您批准。</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>Quorvel 会在您登录时打开，以便在后台继续发送。您可以在&#xa0;⚙︎&#xa0;菜单中关闭此功能。</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>连接这台电脑</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>请在刚打开的页面上批准此代码：</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>再次打开页面</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>正在等待批准…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>正在将密钥保存到密钥环…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln 项已发送到您的图库</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln 项已在您的图库中</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln 项之前已从您的图库中删除，保持不变</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>发送此文件夹中的照片吗？</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 中有 %Ln 个照片和视频（%2）。在您选择前不会发送任何内容。</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>全部发送</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>仅限从现在起新增的内容</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>不监视此文件夹</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>还有 %Ln 个文件夹在等待您的确认。</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>正在统计 %1 中的照片…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>已暂停：此网络按流量计费（例如手机热点）。在您连接其他网络前不会发送任何内容。</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>已暂停：此网络已开启低数据模式。在您连接其他网络前不会发送任何内容。</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>仍然发送</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>系统未授予 Quorvel 访问 %1 的权限。无法读取其中的任何内容。</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>再次检查</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>正在从云端下载 %Ln 个文件…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>还有 %Ln 个在等待：它们每次只下载几个，并且仅在磁盘有空间时下载。</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>已监视的文件夹</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>还没有文件夹。请添加照片存放的文件夹（存储卡导入、NAS 文件夹…），或将一个文件夹拖放到此面板上。</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>停止监视 %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>停止监视此文件夹（不会删除任何内容）</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 不存在：已被删除，或其磁盘未连接。它恢复后 Quorvel 会继续。</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>不存在：等待其恢复</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>在网络共享上：每秒检查其他电脑放入的内容</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>在网络共享上：每 %Ln 秒检查其他电脑放入的内容</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>添加文件夹…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>最近活动</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>打开 Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>断开这台电脑</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>重试被拒绝的文件（%1）</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>电量低时暂停</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>在按流量计费的网络上暂停</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>上传速度</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>不限速</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>时间表：%1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>退出 Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>显示 Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>Quorvel 需要图形桌面；在服务器上请使用 quorvel-sync</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>测试行 %1：一条较长的活动记录，在面板中折成两行，使面板变高。</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln 个文件等待中</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>另一个 Quorvel 进程</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>quorvel-sync 守护进程，PID %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>Quorvel 应用，PID %1</translation>
    </message>
    <message>
        <source>%1, pid %2</source>
        <translation>%1，PID %2</translation>
    </message>
</context>
<context>
    <name>quorvel::NotificationRouter</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
</TS>
