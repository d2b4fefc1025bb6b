<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>%Ln photos sent.</source>
        <translation>
            <numerusform>%Ln photo sent.</numerusform>
            <numerusform>%Ln photos sent.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library.</source>
        <translation>
            <numerusform>%Ln already in your library.</numerusform>
            <numerusform>%Ln already in your library.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before: left alone.</source>
        <translation>
            <numerusform>%Ln deleted from your library before: left alone.</numerusform>
            <numerusform>%Ln deleted from your library before: left alone.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not sent this time, tried again later.</source>
        <translation>
            <numerusform>%Ln not sent this time, tried again later.</numerusform>
            <numerusform>%Ln not sent this time, tried again later.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln refused by Quorvel (format or size).</source>
        <translation>
            <numerusform>%Ln refused by Quorvel (format or size).</numerusform>
            <numerusform>%Ln refused by Quorvel (format or size).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photos sent to Quorvel</source>
        <translation>
            <numerusform>%Ln photo sent to Quorvel</numerusform>
            <numerusform>%Ln photos sent to Quorvel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>From %Ln days, the latest %1. File them in an album?</source>
        <translation>
            <numerusform>From %Ln day, the latest %1. File them in an album?</numerusform>
            <numerusform>From %Ln days, the latest %1. File them in an album?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</source>
        <translation>
            <numerusform>%1: %Ln photo or video, %2. Nothing is sent until you confirm.</numerusform>
            <numerusform>%1: %Ln photos and videos, %2. Nothing is sent until you confirm.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Trying %Ln refused files again.</source>
        <translation>
            <numerusform>Trying %Ln refused file again.</numerusform>
            <numerusform>Trying %Ln refused files again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left</source>
        <translation>
            <numerusform>Sending, %Ln left</numerusform>
            <numerusform>Sending, %Ln left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sending, %Ln left · limited to %1</source>
        <translation>
            <numerusform>Sending, %Ln left · limited to %1</numerusform>
            <numerusform>Sending, %Ln left · limited to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln sent to your library</source>
        <translation>
            <numerusform>%Ln sent to your library</numerusform>
            <numerusform>%Ln sent to your library</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already in your library</source>
        <translation>
            <numerusform>%Ln already in your library</numerusform>
            <numerusform>%Ln already in your library</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln deleted from your library before, left alone</source>
        <translation>
            <numerusform>%Ln deleted from your library before, left alone</numerusform>
            <numerusform>%Ln deleted from your library before, left alone</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</source>
        <translation>
            <numerusform>%1 holds %Ln photo or video (%2). Nothing is sent until you choose.</numerusform>
            <numerusform>%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more folders are waiting for your OK.</source>
        <translation>
            <numerusform>%Ln more folder is waiting for your OK.</numerusform>
            <numerusform>%Ln more folders are waiting for your OK.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Downloading %Ln files from the cloud…</source>
        <translation>
            <numerusform>Downloading %Ln file from the cloud…</numerusform>
            <numerusform>Downloading %Ln files from the cloud…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln more are waiting: they come a few at a time, and only while your disk has room.</source>
        <translation>
            <numerusform>%Ln more is waiting: they come a few at a time, and only while your disk has room.</numerusform>
            <numerusform>%Ln more are waiting: they come a few at a time, and only while your disk has room.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>On a network share: looked at every %Ln seconds for what other computers put there</source>
        <translation>
            <numerusform>On a network share: looked at every %Ln second for what other computers put there</numerusform>
            <numerusform>On a network share: looked at every %Ln seconds for what other computers put there</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 — %Ln files wait</source>
        <translation>
            <numerusform>%1 — %Ln file waits</numerusform>
            <numerusform>%1 — %Ln files wait</numerusform>
        </translation>
    </message>
</context>
</TS>
