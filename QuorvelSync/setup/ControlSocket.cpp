#include "setup/ControlSocket.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/Ownership.h"

namespace quorvel::ControlSocket {

namespace {

namespace fs = std::filesystem;

constexpr size_t kHashDigits = 16;
// The socket's name in the state folder, where it is the folder's own.
constexpr const char* stateFolderSocket = "control.socket";

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, as hash tools print it: byte 0xA7 gives "a7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// The one spelling of a folder: absolute, links resolved as far as the folder
// exists, no "." or "..", no trailing "/".
std::string absolutePath(const std::string& folder) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  // When the links cannot be resolved, the path is tidied as text alone, with its links left as
  // written.
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  std::string text = resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Why `folder` is not private, or "" when it is.
std::string whyNotPrivate(const std::string& folder) {
  struct stat info {};
  // lstat looks at the entry itself; stat would follow a link and report its target, so the link
  // test below could never match.
  if (::lstat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  if (info.st_uid != ::getuid()) return "it belongs to user " + std::to_string(info.st_uid);
  // The mask takes in the setuid, setgid and sticky bits too, so mode 2700 is refused as well as
  // 0755.
  if ((info.st_mode & 07777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return std::string("its mode is ") + mode + ", not 0700";
  }
  return {};
}

// The private folder of the environment, made when missing; what keeps it
// from being used, or "" when it is ours alone.
std::string prepare(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string("cannot make it: ") + std::strerror(errno);
  // Whoever made it, it must be ours alone now: a folder made by someone else
  // under /tmp could hold their socket, waiting for our requests.
  return whyNotPrivate(folder);
}

std::string folderPath(const std::string& runtimeDir, const std::string& sharedDir) {
  return runtimeDir.empty() ? sharedDir + "/quorvel-" + std::to_string(::getuid()) : runtimeDir + "/quorvel";
}

std::string runtimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime ? runtime : "";
}

constexpr const char* kSharedDir = "/tmp";

}  // namespace

std::optional<std::string> folder(const std::string& runtimeDir, const std::string& sharedDir, const LogFunction& log) {
  const std::string folder = folderPath(runtimeDir, sharedDir);
  if (const std::string why = prepare(folder); !why.empty()) {
    log("! control socket: " + folder + " is not a private folder (" + why + "); not used");
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> folder(const LogFunction& log) { return folder(runtimeDirectory(), kSharedDir, log); }

std::string fileName(const std::string& stateDir) {
  return "control-" + sha256Hex(absolutePath(stateDir)).substr(0, kHashDigits) + ".socket";
}

std::optional<std::string> pathIn(const std::string& folder, const std::string& stateDir, const LogFunction& log) {
  std::string path = folder + "/" + fileName(stateDir);
  if (path.size() >= sizeof(sockaddr_un::sun_path)) {
    log("! control socket: " + path + " is too long for a socket address; not used");
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> path(const std::string& stateDir, const std::string& runtimeDir,
                                const std::string& sharedDir, const LogFunction& log) {
  const std::string folder = folderPath(runtimeDir, sharedDir);
  const std::string why = prepare(folder);
  if (why.empty()) return pathIn(folder, stateDir, log);
  const std::string state = absolutePath(stateDir);
  if (const auto refused = Ownership::refusal(state, "use a folder of your own")) {
    log("! control socket: " + folder + " is not a private folder (" + why + "), and " + *refused +
        "; no other command can reach us");
    return std::nullopt;
  }
  const auto socket = inStateFolder(stateDir);
  if (!socket) {
    log("! control socket: " + folder + " is not a private folder (" + why + "), and " + state + "/" +
        stateFolderSocket + " is too long for a socket address; no other command can reach us");
    return std::nullopt;
  }
  log("control socket: " + folder + " is not a private folder (" + why + "); it is " + *socket + " instead");
  return socket;
}

std::optional<std::string> inStateFolder(const std::string& stateDir) {
  std::string socket = absolutePath(stateDir) + "/" + stateFolderSocket;
  if (socket.size() >= sizeof(sockaddr_un::sun_path)) return std::nullopt;
  return socket;
}

std::optional<std::string> path(const std::string& stateDir, const LogFunction& log) {
  return path(stateDir, runtimeDirectory(), kSharedDir, log);
}

std::string appPath(const std::string& controlPath) {
  const fs::path control(controlPath);
  std::string name = control.filename().string();
  // "control-<hex>.socket" and "control.socket" alike; shorter, so what fits
  // a socket address as the one fits as the other.
  if (name.starts_with("control")) name.replace(0, 7, "app");
  return (control.parent_path() / name).string();
}

sockaddr_un address(const std::string& path) {
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // The struct starts zeroed and its last byte is never written, so the path stays NUL-terminated;
  // a longer one is cut, not written past the end.
  std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
  return address;
}

std::optional<ucred> peer(int socket) {
  ucred credentials {};
  socklen_t length = sizeof credentials;
  // The kernel supplies these credentials, so the peer cannot claim to be another user.
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    return std::nullopt;
  }
  return credentials;
}

}  // namespace quorvel::ControlSocket
