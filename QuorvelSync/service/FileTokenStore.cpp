#include "service/FileTokenStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "state/SyncError.h"
#include "support/Paths.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

std::string randomUuid() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uuid = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  for (char& c : uuid) {
    if (c == 'x') c = kHex[digit(device)];
    if (c == 'y') c = kHex[8 + digit(device) % 4];
  }
  return uuid;
}

SyncError cannotWrite(const std::string& path, int error) {
  return SyncError::keyStore("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

std::string FileTokenStore::pathFor(const std::string& url) const {
  std::string name = accountKey(url);
  for (char& c : name) {
    if (c == ':') c = '_';
    if (c == '/') c = '_';  // a key made of a whole URL text must stay one file name
  }
  return directory_ + "/token-" + name;
}

std::optional<std::string> FileTokenStore::token(const std::string& url) {
  const std::string path = pathFor(url);
  // A folder opens as an empty stream: it would read as an empty token.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) return std::nullopt;
  const std::string text = bytes.str();
  if (!Utf8::isValid(text)) return std::nullopt;
  return trimmed(text);
}

void FileTokenStore::save(const std::string& token, const std::string& url) {
  try {
    makeDirectories(directory_, 0700);
  } catch (const std::filesystem::filesystem_error& error) {
    throw SyncError::keyStore("cannot create " + error.path1().string() + ": " + error.code().message());
  }
  const std::string final = pathFor(url);
  const std::string temporary = directory_ + "/." + final.substr(directory_.size() + 1) + "." + randomUuid();

  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw cannotWrite(temporary, errno);
  size_t written = 0;
  while (written < token.size()) {
    const ssize_t count = ::write(fd, token.data() + written, token.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = count < 0 ? errno : EIO;
      ::close(fd);
      std::remove(temporary.c_str());
      throw cannotWrite(temporary, error);
    }
    written += static_cast<size_t>(count);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw cannotWrite(temporary, error);
  }
  if (std::rename(temporary.c_str(), final.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw cannotWrite(final, error);
  }
}

void FileTokenStore::remove(const std::string& url) {
  if (std::remove(pathFor(url).c_str()) != 0) {
    // A missing file is the wanted end state; any other failure leaves a token the next save replaces.
  }
}

}  // namespace quorvel
