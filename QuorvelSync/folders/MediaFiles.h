#pragma once
// MediaFiles: which files are photos or videos to send, which folders are never
// entered, the MIME type a file is announced with, and a file's content digest.
// Stateless; safe from any thread.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace quorvel::MediaFiles {

// What Quorvel sends, in the words its texts use.
inline constexpr const char* takenKinds = "photos and videos (JPEG, HEIC, PNG, MOV, MP4…) up to 5 GiB";

// The largest file sent: 5 GiB.
inline constexpr int64_t maxBytes = 5368709120;

// Whether a file of this name and size is a photo or video to send: not
// hidden ("." or "._" first), one of the ten media extensions in any letter
// case, and 1 byte to 5 GiB.
bool accepts(std::string_view name, int64_t size);

// The kind of a photo or video that is not sent, as counted for the user:
// ".CR2" for a format Quorvel does not take (raw photos, GIF, TIFF, AVI, MKV…),
// ".MOV over 5 GiB" for a media file above the size limit; none for anything
// else (documents, sidecars, hidden or empty files).
std::optional<std::string> skippedKind(std::string_view name, int64_t size);

// Whether a walk leaves this folder out: hidden ("."), or a system folder.
bool skipsDirectory(std::string_view name);

// Whether this is a system folder, which a walk leaves out: storage-device
// metadata and recycle folders ("@eaDir", "#recycle": "@" or "#" first),
// removable-disk system folders ("$RECYCLE.BIN", "System Volume
// Information"), photo-library bundles ("….photoslibrary").
bool isSystemFolder(std::string_view name);

// Whether the name's extension is that of a photo or video, taken or not
// (".jpg", ".CR2", ".mkv"…), whatever the name's size or first character.
bool isMediaName(std::string_view name);

// The MIME type of the name's extension, if it is a media extension.
std::optional<std::string> mime(std::string_view name);

// The SHA-256 of the file's bytes as 64 lower-case hexadecimal characters,
// read in chunks with one chunk of memory. Raises std::system_error when
// the file cannot be opened (as openRegularFile opens it) or read, Cancelled
// between chunks when `stop` is requested.
std::string sha256(const std::string& path, std::stop_token stop = {});
// The same of the bytes of the open file `descriptor`, from where it stands
// to its end; the descriptor stays the caller's.
std::string sha256(int descriptor, std::stop_token stop = {});

// The lower-cased text after the last "." of the last path component ("" when none).
std::string extension(std::string_view name);

}  // namespace quorvel::MediaFiles
