#pragma once
// IgnoreRules: the patterns of one .quorvelignore file, which leave files out
// of its folder and the folders below it, written as gitignore writes them:
//
//   # a comment          a blank line matches nothing; "\#" and "\!" begin a literal
//   *.tmp                no "/" but at the end: the name at any depth below
//   /exports  cache/x    a "/" at the start or in the middle: from this folder only
//   Thumbs/              a "/" at the end: folders only
//   *  ?  [a-z]  [!0-9]  within one name; "\" takes the next character as it is
//   **/raw  raw/**  a/**/b   any number of folders (none too)
//   !keep.jpg            takes back what an earlier pattern left out
//
// Within one file the last pattern that matches decides; a file in a deeper
// folder decides before those above it (IgnoreChain); and nothing below a
// folder that is left out can be taken back, since that folder is never read.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class IgnoreRules {
 public:
  // The name of the file that holds the patterns of a folder.
  static constexpr const char* fileName = ".quorvelignore";
  // The most of a pattern file that is read; past it, only the whole lines
  // before it are patterns. Every name a walk meets is matched against every
  // pattern, so this also bounds what a name costs.
  static constexpr size_t kLargestFile = 64 * 1024;
  // The longest line that can be a pattern, in bytes; a longer one is skipped.
  static constexpr size_t kLongestLine = 4096;

  // Hears of a pattern file that is not read, or not all of it: the file's
  // path and why ("not a plain file, not read: it leaves nothing out").
  using Note = std::function<void(const std::string& file, const std::string& why)>;

  IgnoreRules() = default;
  // `text`: the file's contents. `folder`: the folder the file is in,
  // relative to the watched folder ("" for the watched folder itself).
  // `skipped` hears why of each line that is skipped (one too long).
  static IgnoreRules parse(std::string_view text, std::string folder = {},
                           const std::function<void(const std::string& why)>& skipped = {});
  // The patterns of `root`/`folder`/.quorvelignore; none when there is no such
  // file or it cannot be read (which `note` hears of, but for a missing file).
  // Only a plain file is read, never through a link, and never more than
  // kLargestFile of it; opening it never waits (for a FIFO's writer, say).
  static IgnoreRules load(const std::string& root, std::string folder, const Note& note = {});
  // The same for the .quorvelignore in the folder open at `directory`, whose
  // path (for `note`) is `directoryPath`.
  static IgnoreRules loadIn(int directory, const std::string& directoryPath, std::string folder, const Note& note);

  // The pattern that decides a path: where it is written and as what.
  struct Match {
    std::string folder;   // the folder of the pattern file, relative to the watched folder
    size_t line = 0;      // its line in the file, from 1
    std::string pattern;  // the line as written
    bool leftOut = true;  // false: a "!" pattern that takes the path back
    std::string path;     // the path it matched (a folder above the one asked of, for leftOutBy)

    bool operator==(const Match&) const = default;
  };

  // What the patterns say of `path` (relative to the watched folder, "/"
  // between names): true when left out, false when taken back, none when no
  // pattern matches it or it is not below this file's folder.
  std::optional<bool> verdict(std::string_view path, bool isFolder) const;
  // The same, with the pattern that decides.
  std::optional<Match> match(std::string_view path, bool isFolder) const;

  bool empty() const { return patterns_.empty(); }
  const std::string& folder() const { return folder_; }

  // Whether `name` (a path when `pathname`) matches the glob `pattern`, in
  // gitignore's sense: "*" and "?" never match "/" when `pathname`, "**"
  // between slashes matches any number of folders. In time proportional to
  // the lengths of the two multiplied, whatever the pattern.
  static bool globMatches(std::string_view pattern, std::string_view name, bool pathname);

 private:
  struct Pattern {
    std::string glob;
    bool negated = false;
    bool folderOnly = false;
    bool anchored = false;  // matched against the whole path below the folder, not the last name
    size_t line = 0;        // where it is written, for Match
    std::string written;
  };
  static std::optional<Pattern> parseLine(std::string line);
  // The last pattern that matches `path`, or none (nor when it is not below the folder).
  const Pattern* deciding(std::string_view path, bool isFolder) const;
  // The patterns of `name` in `directory` (see openRegularFileAt); `file`: its path, for `note`.
  static IgnoreRules readFile(int directory, const std::string& name, const std::string& file, std::string folder,
                              const Note& note);

  std::string folder_;
  std::vector<Pattern> patterns_;
};

// The rules that apply at one place of a walk: those of the watched folder
// down to the folder being read, the deepest deciding first.
class IgnoreChain {
 public:
  // The rules of a deeper folder; copies of a chain share its rules.
  void push(std::shared_ptr<const IgnoreRules> rules) { rules_.push_back(std::move(rules)); }
  // Whether `path` (relative to the watched folder) is left out by its own
  // name. A walk never enters a folder that is left out; leftOut() decides
  // for a single path, the folders above it included.
  bool ignored(std::string_view path, bool isFolder) const;
  // The pattern that decides `path` by its own name, as `ignored` finds it;
  // none when no pattern matches.
  std::optional<IgnoreRules::Match> match(std::string_view path, bool isFolder) const;

  // Whether `path` below the watched folder `root` is left out, reading the
  // pattern files of the folders on the way to it. A pattern file that is
  // not read is not told of here: the walk of the pass that follows tells it.
  static bool leftOut(const std::string& root, std::string_view path, bool isFolder);
  // The same, with the pattern that leaves it out (`path` of the match: the
  // path or the folder above it that it matched); none when it is not left out.
  static std::optional<IgnoreRules::Match> leftOutBy(const std::string& root, std::string_view path, bool isFolder);

 private:
  std::vector<std::shared_ptr<const IgnoreRules>> rules_;
};

}  // namespace quorvel
