/*
 * Reads gitignore-style patterns and decides whether a path is left out. Each line becomes a glob
 * with flags, and verdict() tries the globs of one file from the last to the first. IgnoreChain
 * asks the files from the deepest folder upwards until one has an answer. The glob matcher is a
 * pair of functions that call each other: matchFrom walks plain characters and hands over to
 * matchStars at the first star, which tries the rest of the pattern at several places.
 */
#include "folders/IgnoreRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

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

bool matchFrom(std::string_view pattern, std::string_view text, bool pathname);

// The stars at pattern[stars..] against text; `after` is where the stars end.
bool matchStars(std::string_view pattern, size_t stars, size_t after, std::string_view text, bool pathname) {
  // "**" is a run of folders only as a whole name: "**/x", "x/**/y", "x/**".
  const bool wholeName = (stars == 0 || pattern[stars - 1] == '/') &&
                         (after == pattern.size() || pattern[after] == '/');
  // In "a**" the stars touch another character, so they act as a single "*" and stay within one
  // name.
  const bool anyFolders = pathname && after - stars >= 2 && wholeName;
  if (after == pattern.size()) return anyFolders || !pathname || text.find('/') == std::string_view::npos;
  if (anyFolders) {
    const std::string_view rest = pattern.substr(after + 1);
    if (matchFrom(rest, text, pathname)) return true;
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '/' && matchFrom(rest, text.substr(at + 1), pathname)) return true;
    }
    return false;
  }
  for (size_t at = 0;; ++at) {
    if (matchFrom(pattern.substr(after), text.substr(at), pathname)) return true;
    // Checked after the attempt, so the stars may end right before a "/" or at the end of the
    // text, but never take the "/" itself.
    if (at >= text.size() || (pathname && text[at] == '/')) return false;
  }
}

bool matchFrom(std::string_view pattern, std::string_view text, bool pathname) {
  size_t p = 0;
  size_t t = 0;
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      size_t after = p;
      while (after < pattern.size() && pattern[after] == '*') ++after;
      return matchStars(pattern, p, after, text.substr(t), pathname);
    }
    if (t >= text.size()) return false;
    const char c = text[t];
    if (pattern[p] == '?') {
      if (pathname && c == '/') return false;
      ++p;
    } else if (const size_t end = pattern[p] == '[' ? classEnd(pattern, p) : std::string_view::npos;
               end != std::string_view::npos) {
      // Without the test for "/", a negated class such as "[!a]" would match across folder names.
      if ((pathname && c == '/') || !inClass(pattern, p, end, c)) return false;
      p = end + 1;
    } else {
      // A backslash that ends the pattern has nothing to escape and is compared as itself.
      if (pattern[p] == '\\' && p + 1 < pattern.size()) ++p;
      if (pattern[p] != c) return false;
      ++p;
    }
    ++t;
  }
  // The pattern must use up the whole text: "raw" does not match "raw.jpg".
  return t == text.size();
}

}  // namespace

bool IgnoreRules::globMatches(std::string_view pattern, std::string_view name, bool pathname) {
  return matchFrom(pattern, name, pathname);
}

// The order of the steps matters, as each one strips what the next must not see. "!/cache/" turns
// into the glob "cache" with all three flags set. A backslash stays in the glob, where the matcher
// resolves it, so "\#x" passes the comment test and matches "#x".
std::optional<IgnoreRules::Pattern> IgnoreRules::parseLine(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return std::nullopt;
  // Blanks at the end are dropped, unless "\" keeps one.
  while (!line.empty() && line.back() == ' ' && !(line.size() >= 2 && line[line.size() - 2] == '\\')) line.pop_back();
  Pattern pattern;
  if (!line.empty() && line[0] == '!') {
    pattern.negated = true;
    line.erase(0, 1);
  }
  if (!line.empty() && line.back() == '/') {
    pattern.folderOnly = true;
    line.pop_back();
  }
  // Looked for after the closing "/" is gone and before the leading one goes, so "Thumbs/" matches
  // at any depth and "/exports" only in this folder.
  pattern.anchored = line.find('/') != std::string::npos;
  if (!line.empty() && line[0] == '/') line.erase(0, 1);
  if (line.empty()) return std::nullopt;
  pattern.glob = std::move(line);
  return pattern;
}

IgnoreRules IgnoreRules::parse(std::string_view text, std::string folder) {
  IgnoreRules rules;
  rules.folder_ = std::move(folder);
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    if (auto pattern = parseLine(std::move(line))) rules.patterns_.push_back(std::move(*pattern));
  }
  return rules;
}

IgnoreRules IgnoreRules::load(const std::string& root, std::string folder) {
  const std::string path = root + (folder.empty() ? "" : "/" + folder) + "/" + fileName;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return parse("", std::move(folder));
  return read(descriptor, std::move(folder));
}

IgnoreRules IgnoreRules::read(int descriptor, std::string folder) {
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  // An interrupted read is tried again; any other error ends the loop, and what was read so far is
  // parsed.
  while (text.size() < 1024 * 1024 &&
         ((count = ::read(descriptor, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))) {
    if (count > 0) text.append(buffer, static_cast<size_t>(count));
  }
  ::close(descriptor);
  return parse(text, std::move(folder));
}

std::optional<bool> IgnoreRules::verdict(std::string_view path, bool isFolder) const {
  std::string_view below = path;
  if (!folder_.empty()) {
    // The "/" must follow directly, or the rules of folder "a/b" would also apply to "a/bc/x".
    if (!(path.size() > folder_.size() && path.starts_with(folder_) && path[folder_.size()] == '/')) {
      return std::nullopt;
    }
    below.remove_prefix(folder_.size() + 1);
  }
  const auto slash = below.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? below : below.substr(slash + 1);
  for (auto pattern = patterns_.rbegin(); pattern != patterns_.rend(); ++pattern) {
    // A file inside a left-out folder is not caught here; leftOut() catches it by testing each
    // folder on the way.
    if (pattern->folderOnly && !isFolder) continue;
    if (globMatches(pattern->glob, pattern->anchored ? below : name, true)) return !pattern->negated;
  }
  return std::nullopt;
}

bool IgnoreChain::ignored(std::string_view path, bool isFolder) const {
  for (auto rules = rules_.rbegin(); rules != rules_.rend(); ++rules) {
    // Tests whether there is a verdict, not its value: a "taken back" (false) from a deeper file
    // also ends the search.
    if (const auto verdict = (*rules)->verdict(path, isFolder)) return *verdict;
  }
  return false;
}

bool IgnoreChain::leftOut(const std::string& root, std::string_view path, bool isFolder) {
  IgnoreChain chain;
  chain.push(std::make_shared<const IgnoreRules>(IgnoreRules::load(root, "")));
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    const std::string folder(path.substr(0, slash));
    // Returns before the folder's own pattern file is loaded, so nothing in it can take the folder
    // back. For "a/b/c.jpg" the order is: test "a", load its rules, test "a/b", load its rules,
    // test the file.
    if (chain.ignored(folder, true)) return true;
    chain.push(std::make_shared<const IgnoreRules>(IgnoreRules::load(root, folder)));
  }
  return chain.ignored(path, isFolder);
}

}  // namespace quorvel
