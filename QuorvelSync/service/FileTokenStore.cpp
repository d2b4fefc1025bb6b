#include "service/FileTokenStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "state/SyncError.h"
#include "support/Ownership.h"
#include "support/Paths.h"
#include "support/RegularFile.h"
#include "support/ReplaceFile.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

// A key file is a line of text: anything far larger is not one.
constexpr size_t kLargestFile = 64 * 1024;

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

std::optional<std::string> FileTokenStore::folderRefusal() const {
  return Ownership::refusal(directory_, "use a folder of your own");
}

std::optional<std::string> FileTokenStore::token(const std::string& url) {
  if (const auto refused = folderRefusal()) throw SyncError::keyStore(*refused);
  const std::string path = pathFor(url);
  // Not followed: a link put in place of the file could lead to anyone's key.
  // Anything but a plain file (a folder would read as an empty token) is none.
  struct stat info {};
  FileDescriptor file;
  try {
    file = FileDescriptor(openRegularFile(path, &info));
  } catch (const std::system_error& error) {
    if (error.code().value() == ELOOP) {
      throw SyncError::keyStore(path + " is a symbolic link; remove it, then connect again");
    }
    return std::nullopt;
  }
  if (const auto problem = Ownership::problem(info)) {
    throw SyncError::keyStore(Ownership::refusal(*problem, path, "remove it, then connect again"));
  }
  // The user's own: "readable by you only", as the log says of these files.
  if ((info.st_mode & 077) != 0 && ::fchmod(file.get(), 0600) != 0) return std::nullopt;
  std::string text;
  if (readAtMost(file.get(), kLargestFile + 1, text) != 0 || text.size() > kLargestFile || !Utf8::isValid(text)) {
    return std::nullopt;
  }
  return trimmed(text);
}

void FileTokenStore::save(const std::string& token, const std::string& url) {
  try {
    makeDirectories(directory_, 0700);
  } catch (const std::filesystem::filesystem_error& error) {
    throw SyncError::keyStore("cannot create " + error.path1().string() + ": " + error.code().message());
  }
  if (const auto refused = folderRefusal()) throw SyncError::keyStore(*refused);
  if (const auto failure = replaceFile(pathFor(url), token, 0600)) throw cannotWrite(failure->path, failure->error);
}

void FileTokenStore::remove(const std::string& url) {
  if (std::remove(pathFor(url).c_str()) != 0) {
    // A missing file is the wanted end state; any other failure leaves a token the next save replaces.
  }
}

}  // namespace quorvel
