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
#include "support/ReplaceFile.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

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
  if (const auto failure = replaceFile(pathFor(url), token, 0600)) throw cannotWrite(failure->path, failure->error);
}

void FileTokenStore::remove(const std::string& url) {
  if (std::remove(pathFor(url).c_str()) != 0) {
    // A missing file is the wanted end state; any other failure leaves a token the next save replaces.
  }
}

}  // namespace quorvel
