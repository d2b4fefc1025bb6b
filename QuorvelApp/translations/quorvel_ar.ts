<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar_EG">
<context>
    <name>Texts</name>
    <message>
        <source>The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing is sent twice.</source>
        <translation>كان سجل ما أُرسل تالفًا وأُعيد بناؤه. تُفحص مجلداتك من جديد، ولن يُرسل شيء مرتين.</translation>
    </message>
    <message>
        <source>Quorvel leaves this alone: %1.</source>
        <translation>يترك Quorvel هذا كما هو: %1.</translation>
    </message>
    <message>
        <source>Quorvel cannot save its memory of what was sent on this computer. It will start again at the next launch.</source>
        <translation>لا يستطيع Quorvel حفظ سجل ما أُرسل على هذا الحاسوب. سيبدأ من جديد عند التشغيل التالي.</translation>
    </message>
    <message>
        <source>Quorvel cannot be reached. It will try again.</source>
        <translation>تعذّر الوصول إلى Quorvel. سيحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>This computer is not connected.</source>
        <translation>هذا الحاسوب غير متصل.</translation>
    </message>
    <message>
        <source>The connection was refused on the web.</source>
        <translation>رُفض الاتصال على الويب.</translation>
    </message>
    <message>
        <source>The code expired before it was approved. Try again.</source>
        <translation>انتهت صلاحية الرمز قبل الموافقة عليه. حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Nothing was sent: %1.</source>
        <translation>لم يُرسل شيء: %1.</translation>
    </message>
    <message>
        <source>This computer was disconnected from the web. Connect it again to keep sending.</source>
        <translation>فُصل هذا الحاسوب على الويب. صِله مرة أخرى لمتابعة الإرسال.</translation>
    </message>
    <message>
        <source>Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself until that stops.</source>
        <translation>يرسل Quorvel بالفعل لهذا الحاسوب (%1): يعرض هذا التطبيق ما يُرسل ولا يرسل شيئًا بنفسه حتى يتوقف ذلك.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>أُرسلت %Ln صورة.</numerusform>
            <numerusform>أُرسلت %Ln صورة.</numerusform>
            <numerusform>أُرسلت %Ln صورتان.</numerusform>
            <numerusform>أُرسلت %Ln صور.</numerusform>
            <numerusform>أُرسلت %Ln صورة.</numerusform>
            <numerusform>أُرسلت %Ln صورة.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
            <numerusform>لم يُرسل هذه المرة وستُعاد المحاولة لاحقًا: %Ln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
            <numerusform>رفضه Quorvel (الصيغة أو الحجم): %Ln.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).</source>
        <translation>لا شيء للإرسال: يقبل Quorvel الصور ومقاطع الفيديو (JPEG وHEIC وPNG وMOV وMP4…).</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>أُرسلت %Ln صورة إلى Quorvel</numerusform>
            <numerusform>أُرسلت %Ln صورة إلى Quorvel</numerusform>
            <numerusform>أُرسلت %Ln صورتان إلى Quorvel</numerusform>
            <numerusform>أُرسلت %Ln صور إلى Quorvel</numerusform>
            <numerusform>أُرسلت %Ln صورة إلى Quorvel</numerusform>
            <numerusform>أُرسلت %Ln صورة إلى Quorvel</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1. File them in an album?</source>
        <translation>من %1. هل تريد وضعها في ألبوم؟</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>من %Ln يوم، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
            <numerusform>من %Ln يوم، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
            <numerusform>من %Ln يومين، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
            <numerusform>من %Ln أيام، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
            <numerusform>من %Ln يومًا، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
            <numerusform>من %Ln يوم، آخرها %1. هل تريد وضعها في ألبوم؟</numerusform>
        </translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1.</source>
        <translation>لم يمنح النظام Quorvel إذن الوصول إلى %1.</translation>
    </message>
    <message>
        <source>%1 is inside or around %2, already watched.</source>
        <translation>%1 داخل %2 أو يحتويه، وهو مراقب بالفعل.</translation>
    </message>
    <message>
        <source>Watching %1.</source>
        <translation>تجري مراقبة %1.</translation>
    </message>
    <message>
        <source>Watching %1: only what arrives from now on.</source>
        <translation>تجري مراقبة %1: ما يصل من الآن فصاعدًا فقط.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
            <numerusform>%1: صور ومقاطع فيديو: %Ln، بحجم %2. لا يُرسل شيء حتى تؤكد.</numerusform>
        </translation>
    </message>
    <message>
        <source>No longer watching %1. Nothing was deleted.</source>
        <translation>توقفت مراقبة %1. لم يُحذف شيء.</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>لا يوجد مجلد %1.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ليس مجلدًا.</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>مراقبة</translation>
    </message>
    <message>
        <source>Add a folder</source>
        <translation>إضافة مجلد</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>إظهار في الملفات</translation>
    </message>
    <message>
        <source>Connect this computer first.</source>
        <translation>صِل هذا الحاسوب أولًا.</translation>
    </message>
    <message>
        <source>Connected as %1.</source>
        <translation>متصل باسم %1.</translation>
    </message>
    <message>
        <source>Your keyring did not keep the key: it is kept in %1 instead, readable by you only.</source>
        <translation>لم تحتفظ حلقة المفاتيح بالمفتاح: إنه محفوظ في %1 بدلًا من ذلك، ولا يقرؤه غيرك.</translation>
    </message>
    <message>
        <source>The key of this computer could not be saved, so it is not connected. Try again.</source>
        <translation>تعذّر حفظ مفتاح هذا الحاسوب، لذا فهو غير متصل. حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Paused: the computer is on battery and low.</source>
        <translation>متوقف مؤقتًا: الحاسوب يعمل على البطارية وشحنها منخفض.</translation>
    </message>
    <message>
        <source>Power is back: sending again.</source>
        <translation>عادت الطاقة: يُستأنف الإرسال.</translation>
    </message>
    <message>
        <source>Could not change the start at login: %1</source>
        <translation>تعذّر تغيير التشغيل عند تسجيل الدخول: %1</translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
            <numerusform>إعادة محاولة الملفات المرفوضة: %Ln.</numerusform>
        </translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>Reading %1 of %2</source>
        <translation>جارٍ القراءة: %1 من %2</translation>
    </message>
    <message>
        <source>Paused (network)</source>
        <translation>متوقف مؤقتًا (الشبكة)</translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
            <numerusform>جارٍ الإرسال، المتبقي %Ln · بحد %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>غير متصل بالشبكة</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Waiting for your OK</source>
        <translation>بانتظار موافقتك</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>محدَّث</translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>لا مجلد</translation>
    </message>
    <message>
        <source>Paused (battery)</source>
        <translation>متوقف مؤقتًا (البطارية)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>متوقف مؤقتًا</translation>
    </message>
    <message>
        <source>Send the photos of your folders to your Quorvel library, as they arrive.</source>
        <translation>أرسل صور مجلداتك إلى مكتبتك في Quorvel فور وصولها.</translation>
    </message>
    <message>
        <source>Connect this computer to your account: a page opens in your browser to approve it.</source>
        <translation>صِل هذا الحاسوب بحسابك: تُفتح صفحة في متصفحك للموافقة عليه.</translation>
    </message>
    <message>
        <source>Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.</source>
        <translation>يفتح Quorvel عند تسجيل الدخول ليواصل الإرسال في الخلفية. يمكنك إيقاف ذلك من القائمة&#xa0;⚙︎.</translation>
    </message>
    <message>
        <source>Connect this computer</source>
        <translation>صِل هذا الحاسوب</translation>
    </message>
    <message>
        <source>Approve this code on the page that just opened:</source>
        <translation>وافق على هذا الرمز في الصفحة التي فُتحت للتو:</translation>
    </message>
    <message>
        <source>Open the page again</source>
        <translation>افتح الصفحة مرة أخرى</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Waiting for the approval…</source>
        <translation>بانتظار الموافقة…</translation>
    </message>
    <message>
        <source>Saving the key in your keyring…</source>
        <translation>جارٍ حفظ المفتاح في حلقة المفاتيح…</translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
            <numerusform>أُرسل إلى مكتبتك: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
            <numerusform>موجود في مكتبتك بالفعل: %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
            <numerusform>حُذف من مكتبتك سابقًا فتُرك كما هو: %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Send the photos of this folder?</source>
        <translation>هل تريد إرسال صور هذا المجلد؟</translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
            <numerusform>يحوي %1 صورًا ومقاطع فيديو: %Ln (%2). لا يُرسل شيء حتى تختار.</numerusform>
        </translation>
    </message>
    <message>
        <source>Send them all</source>
        <translation>أرسلها كلها</translation>
    </message>
    <message>
        <source>Only what arrives from now on</source>
        <translation>ما يصل من الآن فصاعدًا فقط</translation>
    </message>
    <message>
        <source>Don&apos;t watch this folder</source>
        <translation>لا تراقب هذا المجلد</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln مجلد آخر ينتظر موافقتك.</numerusform>
            <numerusform>%Ln مجلد آخر ينتظر موافقتك.</numerusform>
            <numerusform>%Ln مجلدان آخران ينتظران موافقتك.</numerusform>
            <numerusform>%Ln مجلدات أخرى تنتظر موافقتك.</numerusform>
            <numerusform>%Ln مجلدًا آخر ينتظر موافقتك.</numerusform>
            <numerusform>%Ln مجلد آخر ينتظر موافقتك.</numerusform>
        </translation>
    </message>
    <message>
        <source>Counting the photos in %1…</source>
        <translation>جارٍ عدّ الصور في %1…</translation>
    </message>
    <message>
        <source>Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another one.</source>
        <translation>متوقف مؤقتًا: هذه الشبكة محدودة الاستهلاك (نقطة اتصال هاتف مثلًا). لا يُرسل شيء حتى تنتقل إلى شبكة أخرى.</translation>
    </message>
    <message>
        <source>Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.</source>
        <translation>متوقف مؤقتًا: وضع البيانات المنخفضة مفعّل لهذه الشبكة. لا يُرسل شيء حتى تنتقل إلى شبكة أخرى.</translation>
    </message>
    <message>
        <source>Send anyway</source>
        <translation>أرسل على أي حال</translation>
    </message>
    <message>
        <source>The system has not given Quorvel access to %1. Nothing in it can be read.</source>
        <translation>لم يمنح النظام Quorvel إذن الوصول إلى %1. لا يمكن قراءة أي شيء فيه.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>تحقق مرة أخرى</translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>جارٍ تنزيل %Ln ملف من السحابة…</numerusform>
            <numerusform>جارٍ تنزيل %Ln ملف من السحابة…</numerusform>
            <numerusform>جارٍ تنزيل %Ln ملفين من السحابة…</numerusform>
            <numerusform>جارٍ تنزيل %Ln ملفات من السحابة…</numerusform>
            <numerusform>جارٍ تنزيل %Ln ملفًا من السحابة…</numerusform>
            <numerusform>جارٍ تنزيل %Ln ملف من السحابة…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
            <numerusform>ينتظر غيرها: %Ln. تصل بضعة منها في كل مرة، وفقط ما دام في القرص متسع.</numerusform>
        </translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>المجلدات المراقبة</translation>
    </message>
    <message>
        <source>No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this panel.</source>
        <translation>لا مجلد بعد. أضف المجلد الذي تصل إليه صورك (استيراد من بطاقة، مجلد على NAS…)، أو أفلت مجلدًا على هذه اللوحة.</translation>
    </message>
    <message>
        <source>Stop watching %1</source>
        <translation>إيقاف مراقبة %1</translation>
    </message>
    <message>
        <source>Stop watching this folder (nothing is deleted)</source>
        <translation>إيقاف مراقبة هذا المجلد (لا يُحذف شيء)</translation>
    </message>
    <message>
        <source>%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.</source>
        <translation>%1 غير موجود: حُذف، أو قرصه غير موصول. يتابع Quorvel عند عودته.</translation>
    </message>
    <message>
        <source>Not there: waiting for it to come back</source>
        <translation>غير موجود: بانتظار عودته</translation>
    </message>
    <message>
        <source>On a network share: looked at every second for what other computers put there</source>
        <translation>على مشاركة شبكية: يُفحص كل ثانية بحثًا عمّا تضعه فيه حواسيب أخرى</translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثانية بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثانية بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثانيتين بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثوانٍ بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثانية بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
            <numerusform>على مشاركة شبكية: يُفحص كل %Ln ثانية بحثًا عمّا تضعه فيه حواسيب أخرى</numerusform>
        </translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>إضافة مجلد…</translation>
    </message>
    <message>
        <source>Recent activity</source>
        <translation>النشاط الأخير</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>استئناف</translation>
    </message>
    <message>
        <source>Open Quorvel</source>
        <translation>فتح Quorvel</translation>
    </message>
    <message>
        <source>Disconnect this computer</source>
        <translation>فصل هذا الحاسوب</translation>
    </message>
    <message>
        <source>Try the refused files again (%1)</source>
        <translation>إعادة محاولة الملفات المرفوضة (%1)</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>التشغيل عند تسجيل الدخول</translation>
    </message>
    <message>
        <source>Pause on low battery</source>
        <translation>الإيقاف المؤقت عند انخفاض البطارية</translation>
    </message>
    <message>
        <source>Pause on metered networks</source>
        <translation>الإيقاف المؤقت على الشبكات محدودة الاستهلاك</translation>
    </message>
    <message>
        <source>Upload speed</source>
        <translation>سرعة الرفع</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>بلا حد</translation>
    </message>
    <message>
        <source>Timetable: %1</source>
        <translation>الجدول الزمني: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>إنهاء Quorvel</translation>
    </message>
    <message>
        <source>Show Quorvel</source>
        <translation>إظهار Quorvel</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Quorvel needs a graphical desktop; on a server use quorvel-sync</source>
        <translation>يحتاج Quorvel إلى سطح مكتب رسومي؛ استخدم quorvel-sync على الخادم</translation>
    </message>
    <message>
        <source>Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.</source>
        <translation>سطر اختبار %1: سطر نشاط طويل يمتد على سطرين في اللوحة ليزيد ارتفاعها.</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln ملف في الانتظار</numerusform>
            <numerusform>%1 — %Ln ملف في الانتظار</numerusform>
            <numerusform>%1 — %Ln ملفان في الانتظار</numerusform>
            <numerusform>%1 — %Ln ملفات في الانتظار</numerusform>
            <numerusform>%1 — %Ln ملفًا في الانتظار</numerusform>
            <numerusform>%1 — %Ln ملف في الانتظار</numerusform>
        </translation>
    </message>
    <message>
        <source>another Quorvel process</source>
        <translation>عملية Quorvel أخرى</translation>
    </message>
    <message>
        <source>the quorvel-sync daemon, pid %1</source>
        <translation>خدمة quorvel-sync، المعرّف %1</translation>
    </message>
    <message>
        <source>the Quorvel app, pid %1</source>
        <translation>تطبيق Quorvel، المعرّف %1</translation>
    </message>
    <message>
        <source>%1, pid %2</source>
        <translation>%1، المعرّف %2</translation>
    </message>
</context>
<context>
    <name>quorvel::NotificationRouter</name>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
</context>
</TS>
