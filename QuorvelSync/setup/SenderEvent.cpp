#include "setup/SenderEvent.h"

#include <nlohmann/json.hpp>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

#include "support/ByteCount.h"
#include "support/Clock.h"
#include "support/JsonBytes.h"
#include "support/JsonLine.h"
#include "support/JsonNumber.h"
#include "support/Paths.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

using Json = nlohmann::json;
// Written in the order set, so that a line starts with seq, time and type.
using Line = nlohmann::ordered_json;
using Reason = SenderEventError::Reason;
using Error = SyncError::Kind;
using Dropped = DroppedFile::Kind;

// The deepest line is a drop's: object, the list of files, a file, its path as base64, the text.
constexpr int kMaxDepth = 5;

[[noreturn]] void refuse(Reason reason, const std::string& text) { throw SenderEventError(reason, text); }

Line bytesLine(std::string_view bytes) { return Line(jsonBytes(bytes)); }

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

// A line's dump never fails: bytes that are not UTF-8 where no base64 form
// was meant (a key) are replaced, not thrown over.
std::string dumped(const Line& line) { return line.dump(-1, ' ', false, Line::error_handler_t::replace); }

// The fields of a line read: each accessor raises SenderEventError when its field is not as written.
class Fields {
 public:
  explicit Fields(const Json& object) : object_(object) {}

  // The field; none when it is missing or null.
  const Json* find(const char* key) const {
    const auto found = object_.find(key);
    return found == object_.end() || found->is_null() ? nullptr : &*found;
  }
  const Json& at(const char* key) const {
    if (const Json* value = find(key)) return *value;
    refuse(Reason::malformed, quoted(key) + " is missing");
  }

  std::string bytes(const char* key) const { return bytesOf(at(key), key); }
  std::optional<std::string> optionalBytes(const char* key) const {
    const Json* value = find(key);
    return value ? std::optional(bytesOf(*value, key)) : std::nullopt;
  }
  int64_t whole(const char* key, int64_t least, int64_t most) const { return wholeOf(at(key), key, least, most); }
  int64_t count(const char* key) const { return whole(key, 0, std::numeric_limits<int64_t>::max()); }
  // A count a line from an older sender may lack: 0 then.
  int64_t countOrNone(const char* key) const { return find(key) ? count(key) : 0; }
  std::optional<int64_t> optionalCount(const char* key) const {
    return find(key) ? std::optional(count(key)) : std::nullopt;
  }
  uint64_t sequence(const char* key) const {
    const Json& value = at(key);
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    return static_cast<uint64_t>(wholeOf(value, key, 0, std::numeric_limits<int64_t>::max()));
  }
  std::optional<double> optionalNumber(const char* key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_number()) refuse(Reason::malformed, quoted(key) + " is not a number");
    const double number = value->get<double>();
    if (!std::isfinite(number)) refuse(Reason::outOfRange, quoted(key) + " is not a finite number");
    return number;
  }
  double moment(const char* key) const { return momentOf(at(key), key); }
  std::optional<double> optionalMoment(const char* key) const {
    const Json* value = find(key);
    return value ? std::optional(momentOf(*value, key)) : std::nullopt;
  }
  std::vector<std::string> texts(const char* key) const {
    const Json& list = at(key);
    if (!list.is_array()) refuse(Reason::malformed, quoted(key) + " is not a list");
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const Json& item : list) result.push_back(bytesOf(item, key));
    return result;
  }
  std::map<std::string, int64_t> counts(const char* key) const {
    const Json& object = at(key);
    if (!object.is_object()) refuse(Reason::malformed, quoted(key) + " is not an object of counts");
    std::map<std::string, int64_t> result;
    for (const auto& entry : object.items()) {
      result[entry.key()] = wholeOf(entry.value(), key, 0, std::numeric_limits<int64_t>::max());
    }
    return result;
  }

 private:
  static std::string bytesOf(const Json& value, const char* key) {
    if (auto bytes = bytesFromJson(value)) return std::move(*bytes);
    refuse(Reason::malformed, quoted(key) + " is neither a string nor {\"base64\": ...}");
  }
  static int64_t wholeOf(const Json& value, const char* key, int64_t least, int64_t most) {
    if (!value.is_number()) refuse(Reason::malformed, quoted(key) + " is not a number");
    const auto number = exactWholeNumber(value);
    if (!number || *number < least || *number > most) {
      refuse(Reason::outOfRange,
             quoted(key) + " is not a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    }
    return *number;
  }
  static double momentOf(const Json& value, const char* key) {
    const auto moment = value.is_string() ? fromUtcMoment(value.get_ref<const std::string&>()) : std::nullopt;
    if (!moment) refuse(Reason::malformed, quoted(key) + " is not a moment such as \"2027-01-04T17:40:00.123Z\"");
    return *moment;
  }

  const Json& object_;
};

// A name from `table` and back; a name outside it is malformed.
template <typename Value, size_t size>
const char* nameIn(const std::array<std::pair<Value, const char*>, size>& table, Value value) {
  for (const auto& [known, name] : table) {
    if (known == value) return name;
  }
  return table.front().second;
}

template <typename Value, size_t size>
Value namedIn(const std::array<std::pair<Value, const char*>, size>& table, const Json& name, const char* key) {
  for (const auto& [known, text] : table) {
    if (name == text) return known;
  }
  refuse(Reason::malformed, quoted(key) + " is not one this reader knows");
}

constexpr std::array<std::pair<Error, const char*>, 8> kErrorKinds{{
    {Error::refused, "refused"},
    {Error::refusedHere, "refusedHere"},
    {Error::transient, "transient"},
    {Error::state, "state"},
    {Error::keyStore, "keyStore"},
    {Error::signedOut, "signedOut"},
    {Error::denied, "denied"},
    {Error::expired, "expired"},
}};

constexpr std::array<std::pair<Dropped, const char*>, 10> kDroppedKinds{{
    {Dropped::sent, "sent"},
    {Dropped::sentAgain, "sentAgain"},
    {Dropped::alreadyThere, "alreadyThere"},
    {Dropped::missing, "missing"},
    {Dropped::notAFile, "notAFile"},
    {Dropped::notMedia, "notMedia"},
    {Dropped::tooLarge, "tooLarge"},
    {Dropped::unreadable, "unreadable"},
    {Dropped::failed, "failed"},
    {Dropped::refused, "refused"},
}};

Line textList(const std::vector<std::string>& texts) {
  Line list = Line::array();
  for (const auto& text : texts) list.push_back(bytesLine(text));
  return list;
}

void writeReport(Line& line, const SyncReport& report) {
  Line skipped = Line::object();
  for (const auto& [kind, files] : report.scanned.skipped) skipped[kind] = files.count;
  line["summary"] = report.summary();
  line["sent"] = report.sent;
  line["sentBytes"] = report.sentBytes;
  line["alreadyThere"] = report.alreadyThere;
  line["deletedThere"] = report.deletedThere;
  line["failed"] = report.failed;
  line["refused"] = report.refused;
  line["sentByDay"] = report.sentByDay;
  line["sentByDayElsewhere"] = report.sentByDayElsewhere;
  line["files"] = report.scanned.files;
  line["unreadable"] = report.scanned.unreadable;
  line["settling"] = report.scanned.settling;
  line["leftOut"] = report.scanned.leftOut;
  line["hiddenFiles"] = report.scanned.passedOver.hiddenFiles;
  line["hiddenFolders"] = report.scanned.passedOver.hiddenFolders;
  line["systemFolders"] = report.scanned.passedOver.systemFolders;
  line["downloading"] = report.scanned.downloading;
  line["downloadsDeferred"] = report.scanned.downloadsDeferred;
  line["skipped"] = std::move(skipped);
  line["scannedFolders"] = textList(report.scannedFolders);
  line["missingFolders"] = textList(report.missingFolders);
  line["deniedFolders"] = textList(report.deniedFolders);
  line["waitingFolders"] = textList(report.waitingFolders);
  if (report.nextRetryIn) line["nextRetryIn"] = *report.nextRetryIn;
}

SyncReport readReport(const Fields& fields) {
  SyncReport report;
  report.sent = fields.count("sent");
  report.sentBytes = fields.count("sentBytes");
  report.alreadyThere = fields.count("alreadyThere");
  report.deletedThere = fields.count("deletedThere");
  report.failed = fields.count("failed");
  report.refused = fields.count("refused");
  report.sentByDay = fields.counts("sentByDay");
  report.sentByDayElsewhere = fields.counts("sentByDayElsewhere");
  report.scanned.files = fields.count("files");
  report.scanned.unreadable = fields.count("unreadable");
  report.scanned.settling = fields.count("settling");
  report.scanned.leftOut = fields.count("leftOut");
  report.scanned.passedOver = {fields.count("hiddenFiles"), fields.count("hiddenFolders"),
                               fields.count("systemFolders")};
  report.scanned.downloading = fields.count("downloading");
  report.scanned.downloadsDeferred = fields.count("downloadsDeferred");
  for (const auto& [kind, count] : fields.counts("skipped")) report.scanned.skipped[kind].count = count;
  report.scannedFolders = fields.texts("scannedFolders");
  report.missingFolders = fields.texts("missingFolders");
  report.deniedFolders = fields.texts("deniedFolders");
  report.waitingFolders = fields.texts("waitingFolders");
  report.nextRetryIn = fields.optionalNumber("nextRetryIn");
  return report;
}

Line droppedJson(const DroppedFile& file) {
  Line entry{{"path", bytesLine(file.path)}, {"kind", nameIn(kDroppedKinds, file.kind)}};
  if (!file.detail.empty()) entry["detail"] = bytesLine(file.detail);
  return entry;
}

// The files of a drop, as many as keep the line within SenderEvent::maxBytes;
// the others are counted.
void writeDropped(Line& line, const std::vector<DroppedFile>& dropped) {
  // Room for ,"dropped":[] and ,"droppedNotListed":N around the list.
  constexpr size_t kFrame = 64;
  const size_t used = dumped(line).size() + kFrame;
  size_t room = SenderEvent::maxBytes > used ? SenderEvent::maxBytes - used : 0;
  Line list = Line::array();
  for (const auto& file : dropped) {
    Line entry = droppedJson(file);
    const size_t size = dumped(entry).size() + 1;
    if (size > room) break;
    room -= size;
    list.push_back(std::move(entry));
  }
  const size_t listed = list.size();
  line["dropped"] = std::move(list);
  if (listed < dropped.size()) line["droppedNotListed"] = dropped.size() - listed;
}

std::vector<DroppedFile> readDropped(const Fields& fields) {
  const Json& list = fields.at("dropped");
  if (!list.is_array()) refuse(Reason::malformed, "\"dropped\" is not a list");
  std::vector<DroppedFile> dropped;
  dropped.reserve(list.size());
  for (const Json& entry : list) {
    if (!entry.is_object()) refuse(Reason::malformed, "a dropped file is not an object");
    const Fields file(entry);
    const auto detail = file.optionalBytes("detail");
    dropped.push_back({file.bytes("path"), namedIn(kDroppedKinds, file.at("kind"), "kind"), detail.value_or("")});
  }
  return dropped;
}

void writeError(Line& line, const SyncError& error) {
  line["kind"] = nameIn(kErrorKinds, error.kind());
  line["message"] = bytesLine(error.description());
  line["text"] = bytesLine(error.text());
  if (error.kind() == Error::refused) line["status"] = error.status();
  if (error.kind() == Error::state) line["sqliteCode"] = error.sqliteCode();
  if (error.retryAfter()) line["retryAfter"] = *error.retryAfter();
}

// The error as the sender had it: the same kind and codes, so that a follower decides alike.
SyncError readError(const Fields& fields) {
  const Error kind = namedIn(kErrorKinds, fields.at("kind"), "kind");
  std::string text = fields.bytes("text");
  switch (kind) {
    case Error::refused: return SyncError::refused(static_cast<int>(fields.whole("status", INT_MIN, INT_MAX)), text);
    case Error::refusedHere: return SyncError::refusedHere(text);
    case Error::transient: return SyncError::transient(text, fields.optionalNumber("retryAfter"));
    case Error::state: return SyncError::state(text, static_cast<int>(fields.whole("sqliteCode", INT_MIN, INT_MAX)));
    case Error::keyStore: return SyncError::keyStore(text);
    case Error::signedOut: return SyncError::signedOut();
    case Error::denied: return SyncError::denied();
    case Error::expired: return SyncError::expired();
  }
  refuse(Reason::malformed, "\"kind\" is not one this reader knows");
}

Line orNull(const std::optional<std::string>& bytes) { return bytes ? bytesLine(*bytes) : Line(nullptr); }

// How each type of event is named and written, and read back.
template <typename Event>
struct Form;

template <>
struct Form<SyncEvent::PassStarted> {
  static constexpr const char* name = "pass-started";
  static void write(Line&, const SyncEvent::PassStarted&) {}
  static SyncEvent::PassStarted read(const Fields&) { return {}; }
};
template <>
struct Form<SyncEvent::Reading> {
  static constexpr const char* name = "reading";
  static void write(Line& line, const SyncEvent::Reading& event) {
    line["folder"] = bytesLine(event.folder);
    line["done"] = event.done;
    line["total"] = event.total;
  }
  static SyncEvent::Reading read(const Fields& fields) {
    return {fields.bytes("folder"), fields.count("done"), fields.count("total")};
  }
};
template <>
struct Form<SyncEvent::ToSend> {
  static constexpr const char* name = "to-send";
  static void write(Line& line, const SyncEvent::ToSend& event) {
    line["count"] = event.count;
    line["bytes"] = event.bytes;
  }
  static SyncEvent::ToSend read(const Fields& fields) { return {fields.count("count"), fields.count("bytes")}; }
};
// The engine's counts of bytes, which the sender folds into progress events:
// a number of bytes, negative when some are taken back.
template <typename Event>
struct CountForm {
  static void write(Line& line, const Event& event) { line["bytes"] = event.bytes; }
  static Event read(const Fields& fields) {
    return {fields.whole("bytes", -std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max())};
  }
};
template <>
struct Form<SyncEvent::Uploading> : CountForm<SyncEvent::Uploading> {
  static constexpr const char* name = "uploading";
};
template <>
struct Form<SyncEvent::Unsent> : CountForm<SyncEvent::Unsent> {
  static constexpr const char* name = "unsent";
};
template <>
struct Form<SyncEvent::Sent> {
  static constexpr const char* name = "sent";
  static void write(Line& line, const SyncEvent::Sent& event) {
    line["path"] = bytesLine(event.path);
    line["bytes"] = event.bytes;
    line["day"] = bytesLine(event.day);
  }
  static SyncEvent::Sent read(const Fields& fields) {
    return {fields.bytes("path"), fields.count("bytes"), fields.bytes("day")};
  }
};
template <>
struct Form<SyncEvent::Checked> {
  static constexpr const char* name = "checked";
  static void write(Line& line, const SyncEvent::Checked& event) {
    line["alreadyThere"] = event.alreadyThere;
    line["deletedThere"] = event.deletedThere;
    line["bytes"] = event.bytes;
  }
  static SyncEvent::Checked read(const Fields& fields) {
    return {fields.count("alreadyThere"), fields.count("deletedThere"), fields.countOrNone("bytes")};
  }
};
// A file the library refused, and one whose sending failed: a path and a reason.
template <typename Event>
struct FileForm {
  static void write(Line& line, const Event& event) {
    line["path"] = bytesLine(event.path);
    line["reason"] = bytesLine(event.reason);
    line["bytes"] = event.bytes;
  }
  static Event read(const Fields& fields) {
    return {fields.bytes("path"), fields.bytes("reason"), fields.countOrNone("bytes")};
  }
};
template <>
struct Form<SyncEvent::Refused> : FileForm<SyncEvent::Refused> {
  static constexpr const char* name = "refused";
};
template <>
struct Form<SyncEvent::Failed> : FileForm<SyncEvent::Failed> {
  static constexpr const char* name = "failed";
};
template <>
struct Form<SyncEvent::PassFinished> {
  static constexpr const char* name = "pass-ended";
  static void write(Line& line, const SyncEvent::PassFinished& event) { writeReport(line, event.report); }
  static SyncEvent::PassFinished read(const Fields& fields) { return {readReport(fields)}; }
};
template <>
struct Form<SyncEvent::PassFailed> {
  static constexpr const char* name = "pass-failed";
  static void write(Line& line, const SyncEvent::PassFailed& event) { writeError(line, event.error); }
  static SyncEvent::PassFailed read(const Fields& fields) { return {readError(fields)}; }
};
template <>
struct Form<SyncEvent::PassStopped> {
  static constexpr const char* name = "pass-stopped";
  static void write(Line& line, const SyncEvent::PassStopped& event) { writeReport(line, event.report); }
  static SyncEvent::PassStopped read(const Fields& fields) { return {readReport(fields)}; }
};
template <>
struct Form<SyncEvent::DropFinished> {
  static constexpr const char* name = "drop-ended";
  static void write(Line& line, const SyncEvent::DropFinished& event) {
    writeReport(line, event.report);
    writeDropped(line, event.report.dropped);
  }
  static SyncEvent::DropFinished read(const Fields& fields) {
    SyncReport report = readReport(fields);
    report.dropped = readDropped(fields);
    return {std::move(report)};
  }
};
template <>
struct Form<SenderEvent::Hello> {
  static constexpr const char* name = "hello";
  static void write(Line& line, const SenderEvent::Hello& event) {
    line["who"] = bytesLine(event.who);
    line["pid"] = event.pid;
    line["stateDir"] = bytesLine(event.stateDir);
    line["pausedSince"] = event.pausedSince ? Line(utcMoment(*event.pausedSince)) : Line(nullptr);
    line["offline"] = orNull(event.offline);
    line["held"] = orNull(event.held);
  }
  static SenderEvent::Hello read(const Fields& fields) {
    return {fields.bytes("who"),           fields.count("pid"),           fields.bytes("stateDir"),
            fields.optionalMoment("pausedSince"), fields.optionalBytes("offline"), fields.optionalBytes("held")};
  }
};
template <>
struct Form<SenderEvent::Progress> {
  static constexpr const char* name = "progress";
  static void write(Line& line, const SenderEvent::Progress& event) {
    line["sentBytes"] = event.sentBytes;
    line["totalBytes"] = event.totalBytes;
    line["bytesPerSecond"] = event.bytesPerSecond ? Line(*event.bytesPerSecond) : Line(nullptr);
    line["secondsLeft"] = event.secondsLeft ? Line(*event.secondsLeft) : Line(nullptr);
  }
  static SenderEvent::Progress read(const Fields& fields) {
    return {fields.count("sentBytes"), fields.count("totalBytes"), fields.optionalCount("bytesPerSecond"),
            fields.optionalCount("secondsLeft")};
  }
};
template <>
struct Form<SenderEvent::Paused> {
  static constexpr const char* name = "paused";
  static void write(Line& line, const SenderEvent::Paused& event) { line["since"] = utcMoment(event.since); }
  static SenderEvent::Paused read(const Fields& fields) { return {fields.moment("since")}; }
};
// An event that says only that it happened.
template <typename Event>
struct BareForm {
  static void write(Line&, const Event&) {}
  static Event read(const Fields&) { return {}; }
};
template <>
struct Form<SenderEvent::Resumed> : BareForm<SenderEvent::Resumed> {
  static constexpr const char* name = "resumed";
};
template <>
struct Form<SenderEvent::Online> : BareForm<SenderEvent::Online> {
  static constexpr const char* name = "online";
};
template <>
struct Form<SenderEvent::Released> : BareForm<SenderEvent::Released> {
  static constexpr const char* name = "released";
};
template <>
struct Form<SenderEvent::Stopping> : BareForm<SenderEvent::Stopping> {
  static constexpr const char* name = "stopping";
};
// An event with its reason in words.
template <typename Event>
struct ReasonForm {
  static void write(Line& line, const Event& event) { line["reason"] = bytesLine(event.reason); }
  static Event read(const Fields& fields) { return {fields.bytes("reason")}; }
};
template <>
struct Form<SenderEvent::Offline> : ReasonForm<SenderEvent::Offline> {
  static constexpr const char* name = "offline";
};
template <>
struct Form<SenderEvent::Held> : ReasonForm<SenderEvent::Held> {
  static constexpr const char* name = "held";
};
// An event about one watched folder.
template <typename Event>
struct FolderForm {
  static void write(Line& line, const Event& event) { line["path"] = bytesLine(event.path); }
  static Event read(const Fields& fields) { return {fields.bytes("path")}; }
};
template <>
struct Form<SenderEvent::FolderAdded> : FolderForm<SenderEvent::FolderAdded> {
  static constexpr const char* name = "folder-added";
};
template <>
struct Form<SenderEvent::FolderRemoved> : FolderForm<SenderEvent::FolderRemoved> {
  static constexpr const char* name = "folder-removed";
};
template <>
struct Form<SenderEvent::FolderMissing> : FolderForm<SenderEvent::FolderMissing> {
  static constexpr const char* name = "folder-missing";
};
template <>
struct Form<SenderEvent::FolderWaiting> : FolderForm<SenderEvent::FolderWaiting> {
  static constexpr const char* name = "folder-waiting";
};

// Calls `each` with a null pointer of every type of event, the engine's and the sender's own.
template <typename... Events>
bool anyOf(std::variant<Events...>*, const auto& each) {
  return (each(static_cast<Events*>(nullptr)) || ...);
}
bool anyType(const auto& each) {
  return anyOf(static_cast<decltype(SyncEvent::value)*>(nullptr), each) ||
         anyOf(static_cast<SenderEvent::Value*>(nullptr), [&]<typename Event>(Event* type) {
           if constexpr (std::is_same_v<Event, SyncEvent>) return false;
           else return each(type);
         });
}

template <typename Event>
SenderEvent::Value asValue(Event event) {
  if constexpr (std::is_constructible_v<decltype(SyncEvent::value), Event>) return SyncEvent{std::move(event)};
  else return event;
}

SenderEvent::Value readValue(const Json& object) {
  const auto type = object.find("type");
  if (type == object.end() || !type->is_string()) refuse(Reason::malformed, "\"type\" is missing or not a string");
  const Fields fields(object);
  std::optional<SenderEvent::Value> value;
  anyType([&]<typename Event>(Event*) {
    if (*type != Form<Event>::name) return false;
    value = asValue(Form<Event>::read(fields));
    return true;
  });
  if (!value) {
    // The name may be a megabyte of anything: the error quotes its start.
    const std::string shown = Utf8::prefix(Utf8::makeValid(type->get_ref<const std::string&>()), 40);
    refuse(Reason::unknownType, "unknown type of event \"" + shown + "\"");
  }
  return std::move(*value);
}

// --- The line for people.

std::string shownPath(const std::string& path) { return printable(shortPath(path)); }

std::string whoText(const std::string& who) {
  if (who == "app") return "the app";
  if (who == "daemon") return "the daemon";
  return printable(who);
}

std::string helloText(const SenderEvent::Hello& hello) {
  std::string text = whoText(hello.who) + " (pid " + std::to_string(hello.pid) + ") sends from " +
                     shownPath(hello.stateDir);
  if (hello.pausedSince) text += ", paused since " + localTime(*hello.pausedSince, "%Y-%m-%d %H:%M:%S");
  if (hello.offline) text += ", offline: " + printable(*hello.offline);
  if (hello.held) text += ", held: " + printable(*hello.held);
  return text;
}

std::string sentText(const SyncEvent::Sent& sent) {
  return "sent " + shownPath(sent.path) + " (" + byteCount(sent.bytes) +
         (sent.day.empty() ? "" : ", taken " + printable(sent.day)) + ")";
}

std::string checkedText(const SyncEvent::Checked& checked) {
  return "checked: " + std::to_string(checked.alreadyThere) + " already there" +
         (checked.deletedThere > 0 ? ", " + std::to_string(checked.deletedThere) +
                                         " deleted from the library, left alone"
                                   : "");
}

std::string eventText(const SyncEvent& event) {
  return std::visit(
      [](const auto& value) -> std::string {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::PassStarted>) return "pass started";
        else if constexpr (std::is_same_v<Event, SyncEvent::Reading>)
          return "reading " + shownPath(value.folder) + ": " + std::to_string(value.done) + " of " +
                 counted(value.total, "file", "files");
        else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>)
          return "to send: " + counted(value.count, "file", "files") + " (" + byteCount(value.bytes) + ")";
        else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) return sentText(value);
        else if constexpr (std::is_same_v<Event, SyncEvent::Uploading>) return "uploading: " + byteCount(value.bytes);
        else if constexpr (std::is_same_v<Event, SyncEvent::Unsent>) return "left unsent: " + byteCount(value.bytes);
        else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) return checkedText(value);
        else if constexpr (std::is_same_v<Event, SyncEvent::Refused>)
          return "refused " + shownPath(value.path) + ": " + printable(value.reason);
        else if constexpr (std::is_same_v<Event, SyncEvent::Failed>)
          return "not sent " + shownPath(value.path) + ": " + printable(value.reason);
        else if constexpr (std::is_same_v<Event, SyncEvent::PassFinished>) return "pass ended: " + value.report.summary();
        else if constexpr (std::is_same_v<Event, SyncEvent::PassFailed>)
          return "pass failed: " + printable(value.error.description());
        else if constexpr (std::is_same_v<Event, SyncEvent::PassStopped>) return "pass stopped: " + value.report.summary();
        else {
          static_assert(std::is_same_v<Event, SyncEvent::DropFinished>, "every event has its line");
          return "send ended: " + value.report.summary();
        }
      },
      event.value);
}

std::string valueText(const SenderEvent::Value& value) {
  return std::visit(
      [](const auto& event) -> std::string {
        using Event = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Event, SyncEvent>) return eventText(event);
        else if constexpr (std::is_same_v<Event, SenderEvent::Hello>) return helloText(event);
        else if constexpr (std::is_same_v<Event, SenderEvent::Paused>) return "paused";
        else if constexpr (std::is_same_v<Event, SenderEvent::Resumed>) return "resumed";
        else if constexpr (std::is_same_v<Event, SenderEvent::Offline>) return "offline: " + printable(event.reason);
        else if constexpr (std::is_same_v<Event, SenderEvent::Online>) return "online";
        else if constexpr (std::is_same_v<Event, SenderEvent::Held>) return "held: " + printable(event.reason);
        else if constexpr (std::is_same_v<Event, SenderEvent::Released>) return "released";
        else if constexpr (std::is_same_v<Event, SenderEvent::FolderAdded>) return "folder added: " + shownPath(event.path);
        else if constexpr (std::is_same_v<Event, SenderEvent::FolderRemoved>)
          return "folder removed: " + shownPath(event.path);
        else if constexpr (std::is_same_v<Event, SenderEvent::FolderMissing>)
          return "folder missing: " + shownPath(event.path);
        else if constexpr (std::is_same_v<Event, SenderEvent::FolderWaiting>)
          return "folder waits for your OK: " + shownPath(event.path);
        else if constexpr (std::is_same_v<Event, SenderEvent::Progress>) return "sending: " + event.text();
        else {
          static_assert(std::is_same_v<Event, SenderEvent::Stopping>, "every event has its line");
          return "stopping";
        }
      },
      value);
}

}  // namespace

std::string SenderEvent::json() const {
  Line line{{"seq", sequence}, {"time", utcMoment(time)}};
  const auto write = [&line](const auto& event) {
    using Event = std::decay_t<decltype(event)>;
    line["type"] = Form<Event>::name;
    Form<Event>::write(line, event);
  };
  std::visit(
      [&](const auto& event) {
        if constexpr (std::is_same_v<std::decay_t<decltype(event)>, SyncEvent>) std::visit(write, event.value);
        else write(event);
      },
      value);
  return dumped(line);
}

SenderEvent SenderEvent::parse(std::string_view line) {
  if (line.size() > maxBytes) refuse(Reason::tooLong, "an event is longer than " + std::to_string(maxBytes) + " bytes");
  const auto object = jsonObjectLine(line, kMaxDepth);
  if (!object) refuse(Reason::malformed, "an event is not a JSON object on one line");
  const Fields fields(*object);
  SenderEvent event;
  event.sequence = fields.sequence("seq");
  event.time = fields.moment("time");
  event.value = readValue(*object);
  return event;
}

std::string SenderEvent::text() const { return localTime(time, "%H:%M:%S") + " " + valueText(value); }

}  // namespace quorvel
