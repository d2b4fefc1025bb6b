#include "setup/FileFateText.h"

#include "folders/IgnoreRules.h"
#include "folders/MediaFiles.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel::FileFateText {

namespace {

using Kind = FileFate::Kind;
using What = FileFate::What;

std::string toTheMinute(double seconds) { return localTime(seconds, "%Y-%m-%d %H:%M"); }

std::string notMedia(const FileFate& fate) {
  const std::string taken = std::string("Quorvel takes ") + MediaFiles::takenKinds + ".";
  switch (fate.what) {
    case What::folder: return "is a folder: `quorvel-sync why` tells the fate of each file in it.";
    case What::link: return "is a symbolic link, which passes never follow: it is not sent from here.";
    case What::special: return "is not a plain file (a device, a socket or a pipe): never sent.";
    case What::hidden: return "is hidden (its name begins with \".\"): passes leave hidden files out.";
    case What::empty: return "is empty: there is nothing to send.";
    case What::otherFormat: return "is a " + fate.detail + " file, a format the library does not take: not sent. " + taken;
    case What::tooLarge: return "is a " + fate.detail + ", larger than the library takes: not sent. " + taken;
    case What::document: return "is not a photo or video: not sent. " + taken;
  }
  return {};
}

std::string leftOut(const FileFate& fate) {
  const IgnoreRules::Match& rule = *fate.rule;
  std::string text = "is left out by " + shortPath(fate.ruleFile) + ", line " + std::to_string(rule.line) + ": \"" +
                     rule.pattern + "\"";
  text += std::string(". What a ") + IgnoreRules::fileName + " leaves out is never read nor sent";
  if (!fate.leftOutFolder.empty()) {
    return text + ", and that line matches the folder " + shortPath(fate.leftOutFolder) +
           ", inside which nothing can be taken back: remove the line to send it.";
  }
  return text + ": remove that line, or take it back with a later one that begins with \"!\", to send it.";
}

std::string outside(const FileFate& fate) {
  if (!fate.link.empty()) {
    return "is reached through " + shortPath(fate.link) + ", a symbolic link in the watched folder " +
           shortPath(fate.folder) + ", and passes never follow links: it lies outside every watched folder. " +
           "Add the folder it lies in with `quorvel-sync add`, or send it with `quorvel-sync send`.";
  }
  return "lies outside every watched folder: add its folder with `quorvel-sync add`, or send it once with "
         "`quorvel-sync send`.";
}

std::string failed(const FileFate& fate) {
  const ContentRow& content = *fate.content;
  std::string text = "could not be sent (" + counted(content.attempts, "attempt", "attempts") +
                     (content.error.empty() ? "" : "; the last: " + content.error) + ")";
  if (content.nextTry) text += ": it is offered again from " + toTheMinute(*content.nextTry);
  return text + ".";
}

std::string refused(const FileFate& fate) {
  const ContentRow& content = *fate.content;
  std::string text = "was refused by the library" + (content.error.empty() ? "" : ": " + content.error);
  text += content.nextTry ? ". It is offered again from " + toTheMinute(*content.nextTry) + ", or" : ". It is offered";
  return text + " at the next pass after `quorvel-sync retry-refused`.";
}

std::string fateOf(const FileFate& fate) {
  switch (fate.kind) {
    case Kind::missing: return "does not exist.";
    case Kind::notMedia: return notMedia(fate);
    case Kind::leftOut: return leftOut(fate);
    case Kind::inSkippedFolder:
      return (fate.skippedFolder.empty() ? "is " : "lies in ") +
             std::string(fate.systemFolder ? "a system folder" : "a hidden folder") +
             (fate.skippedFolder.empty() ? "," : ", " + shortPath(fate.skippedFolder) + ",") +
             " which passes never enter: nothing in it is sent.";
    case Kind::outsideFolders: return outside(fate);
    case Kind::waiting:
      return "lies in " + shortPath(fate.folder) + ", which waits for confirmation: nothing in it is sent until " +
             "`quorvel-sync confirm " + shortPath(fate.folder) + "`.";
    case Kind::arrivedBefore:
      return "arrived before " + toTheMinute(fate.since.value_or(0)) + ", from when " + shortPath(fate.folder) +
             " sends only what arrives: it is not sent.";
    case Kind::settling:
      return "changed at " + localTime(fate.modified.value_or(0), "%Y-%m-%d %H:%M:%S") +
             " and may still be being written: the first pass after it has been left alone for a moment reads it.";
    case Kind::notReadYet:
      return fate.changed ? "changed since a pass last read it: the next pass reads it again and sends it."
                          : "has not been read by a pass yet: the next pass reads it and sends it.";
    case Kind::pending: return "waits to be sent: the next pass sends it.";
    case Kind::inLibrary:
      return "is in the library (sent from here or found there already) since " +
             toTheMinute(fate.content->updatedAt) + ", under the day " + fate.day + ".";
    case Kind::deletedThere:
      return "was deleted from the library (as known since " + toTheMinute(fate.content->updatedAt) +
             "): it is left alone. `quorvel-sync send " + shortPath(fate.path) + "` sends it again.";
    case Kind::refused: return refused(fate);
    case Kind::failed: return failed(fate);
    case Kind::unreadable: return "cannot be read (" + fate.detail + "): it is not sent until it can be.";
  }
  return {};
}

}  // namespace

std::string describe(const FileFate& fate) {
  std::string text = shortPath(fate.path) + " " + fateOf(fate);
  if (fate.dropped) {
    text += " It lies outside every watched folder: it was given to `quorvel-sync send`, and passes leave it alone.";
  }
  return text;
}

}  // namespace quorvel::FileFateText
