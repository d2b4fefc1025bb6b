#include "folders/IgnoreRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

#include "support/RegularFile.h"

namespace quorvel {

namespace {

// The end of the character class that starts at `open` ("["), or npos when
// the "[" has no "]" and stands for itself.
size_t classEnd(std::string_view pattern, size_t open) {
  size_t at = open + 1;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) ++at;
  if (at < pattern.size() && pattern[at] == ']') ++at;  // a "]" first is one of the characters
  for (; at < pattern.size(); ++at) {
    // An escaped "]" does not close the class, so the character after a backslash is stepped over.
    if (pattern[at] == '\\') ++at;
    else if (pattern[at] == ']') return at;
  }
  return std::string_view::npos;
}

// Whether `c` is one of the characters of the class pattern[open..end].
bool inClass(std::string_view pattern, size_t open, size_t end, char c) {
  size_t at = open + 1;
  const bool negated = pattern[at] == '!' || pattern[at] == '^';
  if (negated) ++at;
  bool found = false;
  for (bool first = true; at < end; first = false) {
    char low = pattern[at];
    if (low == '\\' && at + 1 < end) low = pattern[++at];
    else if (low == ']' && !first) break;
    ++at;
    char high = low;
    // A "-" makes a range only with a character after it inside the class: "[a-c]" takes a to c,
    // while "[a-]" takes "a" and then "-" as itself.
    if (at + 1 < end && pattern[at] == '-') {
      high = pattern[at + 1];
      if (high == '\\' && at + 2 < end) high = pattern[++at + 1];
      at += 2;
    }
    if (c >= low && c <= high) found = true;
  }
  return found != negated;
}

// Whether pattern[at..] begins with one element (a character, "?", an
// escaped character or a class) that matches `c`; `next` is where it ends.
bool elementMatches(std::string_view pattern, size_t at, char c, bool pathname, size_t& next) {
  if (pattern[at] == '?') {
    next = at + 1;
    return !(pathname && c == '/');
  }
  if (const size_t end = pattern[at] == '[' ? classEnd(pattern, at) : std::string_view::npos;
      end != std::string_view::npos) {
    next = end + 1;
    return !(pathname && c == '/') && inClass(pattern, at, end, c);
  }
  if (pattern[at] == '\\' && at + 1 < pattern.size()) ++at;
  next = at + 1;
  return pattern[at] == c;
}

// Where a star goes on from when what follows it fails: the pattern after
// the star, and the text it would take up next.
// None held yet: `pattern` is npos. (A plain value rather than an optional,
// which GCC takes for uninitialised when it inlines the loop.)
struct Resume {
  size_t pattern = std::string_view::npos;
  size_t text = 0;
  bool held() const { return pattern != std::string_view::npos; }
};

// Iterative, going back only to the last star and the last "**/", so that no
// pattern takes time exponential in the text. Going back to the last "*"
// alone is enough within a name, as fnmatch does: an earlier star of the same
// name can do nothing the last cannot, and one of an earlier name is held by
// the "/" after it. Likewise for "**/" over whole names: what lies between
// two of them spans a set number of names, so that its first place is as good
// as any later one. And a "*" that cannot go on (at a "/" or the text's end)
// leaves the next try to the last "**/".
bool matchFrom(std::string_view pattern, std::string_view text, bool pathname) {
  size_t p = 0;
  size_t t = 0;
  Resume star;     // the last "*"
  Resume folders;  // the last "**/", which takes up whole names
  for (;;) {
    if (p < pattern.size() && pattern[p] == '*') {
      size_t after = p;
      while (after < pattern.size() && pattern[after] == '*') ++after;
      // "**" is a run of folders only as a whole name: "**/x", "x/**/y", "x/**".
      const bool wholeName = (p == 0 || pattern[p - 1] == '/') && (after == pattern.size() || pattern[after] == '/');
      if (pathname && after - p >= 2 && wholeName) {
        if (after == pattern.size()) return true;  // "x/**": anything below
        p = after + 1;
        folders = Resume{p, t};
        star = {};
      } else {
        p = after;
        star = Resume{p, t};
      }
      continue;
    }
    size_t next = 0;
    if (p < pattern.size() && t < text.size() && elementMatches(pattern, p, text[t], pathname, next)) {
      p = next;
      ++t;
      continue;
    }
    if (p == pattern.size() && t == text.size()) return true;
    if (star.held() && star.text < text.size() && !(pathname && text[star.text] == '/')) {
      p = star.pattern;
      t = ++star.text;
      continue;
    }
    star = {};
    const size_t slash = folders.held() ? text.find('/', folders.text) : std::string_view::npos;
    if (slash == std::string_view::npos) return false;
    p = folders.pattern;
    t = folders.text = slash + 1;
  }
}

// Why a pattern file was not opened, from the error of openRegularFileAt.
std::string notOpened(int error) {
  if (error == ELOOP) return "a symbolic link";
  if (error == EINVAL) return "not a plain file";
  return std::string("cannot be opened (") + std::strerror(error) + ")";
}

}  // namespace

bool IgnoreRules::globMatches(std::string_view pattern, std::string_view name, bool pathname) {
  return matchFrom(pattern, name, pathname);
}

std::optional<IgnoreRules::Pattern> IgnoreRules::parseLine(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return std::nullopt;
  Pattern pattern;
  pattern.written = line;
  // Blanks at the end are dropped, unless "\" keeps one.
  while (!line.empty() && line.back() == ' ' && !(line.size() >= 2 && line[line.size() - 2] == '\\')) line.pop_back();
  if (!line.empty() && line[0] == '!') {
    pattern.negated = true;
    line.erase(0, 1);
  }
  if (!line.empty() && line.back() == '/') {
    pattern.folderOnly = true;
    line.pop_back();
  }
  pattern.anchored = line.find('/') != std::string::npos;
  if (!line.empty() && line[0] == '/') line.erase(0, 1);
  if (line.empty()) return std::nullopt;
  pattern.glob = std::move(line);
  return pattern;
}

IgnoreRules IgnoreRules::parse(std::string_view text, std::string folder,
                               const std::function<void(const std::string& why)>& skipped) {
  IgnoreRules rules;
  rules.folder_ = std::move(folder);
  std::istringstream lines{std::string(text)};
  size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (line.size() > kLongestLine) {
      if (skipped) {
        skipped("line " + std::to_string(number) + " is longer than " + std::to_string(kLongestLine) +
                " bytes, skipped");
      }
      continue;
    }
    if (auto pattern = parseLine(std::move(line))) {
      pattern->line = number;
      rules.patterns_.push_back(std::move(*pattern));
    }
  }
  return rules;
}

IgnoreRules IgnoreRules::load(const std::string& root, std::string folder, const Note& note) {
  const std::string path = root + (folder.empty() ? "" : "/" + folder) + "/" + fileName;
  return readFile(AT_FDCWD, path, path, std::move(folder), note);
}

IgnoreRules IgnoreRules::loadIn(int directory, const std::string& directoryPath, std::string folder,
                                const Note& note) {
  const std::string path = directoryPath + (directoryPath.ends_with('/') ? "" : "/") + fileName;
  return readFile(directory, fileName, path, std::move(folder), note);
}

IgnoreRules IgnoreRules::readFile(int directory, const std::string& name, const std::string& file,
                                  std::string folder, const Note& note) {
  const auto tell = [&](const std::string& why) {
    if (note) note(file, why);
  };
  int descriptor = -1;
  try {
    descriptor = openRegularFileAt(directory, name);
  } catch (const std::system_error& error) {
    if (error.code().value() != ENOENT) tell(notOpened(error.code().value()) + ", not read: it leaves nothing out");
    return parse("", std::move(folder));
  }
  std::string text;
  const int error = readAtMost(descriptor, kLargestFile + 1, text);
  ::close(descriptor);  // a failure to close a file only read is of no consequence
  if (error != 0) {
    tell(std::string("cannot be read (") + std::strerror(error) + "): it leaves nothing out");
    return parse("", std::move(folder));
  }
  if (text.size() > kLargestFile) {
    // Whole lines only: a pattern cut short ("!*" of "!*.tmp") could take back anything.
    text.resize(kLargestFile);
    const size_t lastLineEnd = text.rfind('\n');
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    const std::string limit = std::to_string(kLargestFile / 1024) + " KiB";
    tell("larger than " + limit + ": only the lines in its first " + limit + " are read");
  }
  return parse(text, std::move(folder), tell);
}

const IgnoreRules::Pattern* IgnoreRules::deciding(std::string_view path, bool isFolder) const {
  std::string_view below = path;
  if (!folder_.empty()) {
    if (!(path.size() > folder_.size() && path.starts_with(folder_) && path[folder_.size()] == '/')) {
      return nullptr;
    }
    below.remove_prefix(folder_.size() + 1);
  }
  const auto slash = below.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? below : below.substr(slash + 1);
  for (auto pattern = patterns_.rbegin(); pattern != patterns_.rend(); ++pattern) {
    if (pattern->folderOnly && !isFolder) continue;
    if (globMatches(pattern->glob, pattern->anchored ? below : name, true)) return &*pattern;
  }
  return nullptr;
}

std::optional<bool> IgnoreRules::verdict(std::string_view path, bool isFolder) const {
  const Pattern* pattern = deciding(path, isFolder);
  if (!pattern) return std::nullopt;
  return !pattern->negated;
}

std::optional<IgnoreRules::Match> IgnoreRules::match(std::string_view path, bool isFolder) const {
  const Pattern* pattern = deciding(path, isFolder);
  if (!pattern) return std::nullopt;
  return Match{folder_, pattern->line, pattern->written, !pattern->negated, std::string(path)};
}

bool IgnoreChain::ignored(std::string_view path, bool isFolder) const {
  for (auto rules = rules_.rbegin(); rules != rules_.rend(); ++rules) {
    // Tests whether there is a verdict, not its value: a "taken back" (false) from a deeper file
    // also ends the search.
    if (const auto verdict = (*rules)->verdict(path, isFolder)) return *verdict;
  }
  return false;
}

std::optional<IgnoreRules::Match> IgnoreChain::match(std::string_view path, bool isFolder) const {
  for (auto rules = rules_.rbegin(); rules != rules_.rend(); ++rules) {
    if (auto match = (*rules)->match(path, isFolder)) return match;
  }
  return std::nullopt;
}

bool IgnoreChain::leftOut(const std::string& root, std::string_view path, bool isFolder) {
  return leftOutBy(root, path, isFolder).has_value();
}

std::optional<IgnoreRules::Match> IgnoreChain::leftOutBy(const std::string& root, std::string_view path,
                                                         bool isFolder) {
  // A pattern that takes the path back leaves it in.
  const auto leaving = [](std::optional<IgnoreRules::Match> match) -> std::optional<IgnoreRules::Match> {
    if (!match || !match->leftOut) return std::nullopt;
    return match;
  };
  IgnoreChain chain;
  chain.push(std::make_shared<const IgnoreRules>(IgnoreRules::load(root, "")));
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    const std::string folder(path.substr(0, slash));
    if (auto match = leaving(chain.match(folder, true))) return match;
    chain.push(std::make_shared<const IgnoreRules>(IgnoreRules::load(root, folder)));
  }
  return leaving(chain.match(path, isFolder));
}

}  // namespace quorvel
