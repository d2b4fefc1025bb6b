// Every question the system asks of the state file and every change it makes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "state/StateStore.h"
#include "support/Clock.h"
#include "support/Paths.h"

namespace quorvel {

namespace {

// The meta key of a folder's last complete walk.
std::string walkedKey(const std::string& folder) { return "walked:" + folder; }
std::string mountKey(const std::string& folder) { return "mount:" + folder; }

}  // namespace

// --- Watched folders ---

void StateStore::addFolder(const std::string& path, const std::optional<FolderCount>& waiting) {
  run("INSERT INTO folder (path, added_at, approved, found_files, found_bytes) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      {path, nowSeconds(), int64_t{waiting ? 0 : 1}, waiting ? Value{waiting->files} : Value{nullptr},
       waiting ? Value{waiting->bytes} : Value{nullptr}});
  foldersChanged();
}

void StateStore::approveFolder(const std::string& path, std::optional<double> since) {
  run("UPDATE folder SET approved = 1, since = ? WHERE path = ?", {sqlReal(since), path});
  foldersChanged();
}

void StateStore::removeFolder(const std::string& path) {
  transaction([&] {
    run("DELETE FROM folder WHERE path = ?", {path});
    run("DELETE FROM file WHERE folder = ?", {path});
    run("DELETE FROM meta WHERE key = ?", {walkedKey(path)});
    run("DELETE FROM meta WHERE key = ?", {mountKey(path)});
  });
  foldersChanged();
}

std::vector<std::string> StateStore::folders() {
  std::vector<std::string> result;
  query("SELECT path FROM folder ORDER BY path", {}, [&](Statement& row) { result.push_back(row.text(0)); });
  return result;
}

std::vector<std::string> StateStore::syncableFolders() {
  std::vector<std::string> result;
  query("SELECT path FROM folder WHERE approved = 1 ORDER BY path", {},
        [&](Statement& row) { result.push_back(row.text(0)); });
  return result;
}

// Longest waiting first; the path settles ties.
std::vector<std::string> StateStore::waitingFolders() {
  std::vector<std::string> result;
  query("SELECT path FROM folder WHERE approved = 0 ORDER BY added_at, path", {},
        [&](Statement& row) { result.push_back(row.text(0)); });
  return result;
}

std::vector<FolderInfo> StateStore::folderInfos() {
  std::vector<FolderInfo> result;
  query("SELECT path, approved, since, found_files, found_bytes FROM folder ORDER BY path", {}, [&](Statement& row) {
    result.push_back(FolderInfo{row.text(0), row.integer(1) != 0, row.optionalReal(2), row.optionalInteger(3),
                                row.optionalInteger(4)});
  });
  return result;
}

std::optional<FolderInfo> StateStore::folderInfo(const std::string& path) {
  // Matches the exact text, so the caller must pass the path in the form it was stored in.
  for (auto& info : folderInfos()) {
    if (info.path == path) return info;
  }
  return std::nullopt;
}

// None means either that the folder has no limit or that it is not in the table; callers that must
// tell these apart need folderInfo.
std::optional<double> StateStore::since(const std::string& folder) {
  std::optional<double> result;
  query("SELECT since FROM folder WHERE path = ?", {folder}, [&](Statement& row) {
    if (!result) result = row.optionalReal(0);
  });
  return result;
}

namespace {

// Whether `inner` lies below `outer` (both canonical; "/" holds every other path).
bool isInside(const std::string& inner, const std::string& outer) {
  // The closing slash keeps siblings apart: "/a/bc" starts with "/a/b" but not with "/a/b/". The
  // root already ends in one, and "//" would match no path below it.
  const std::string prefix = outer.ends_with('/') ? outer : outer + "/";
  return inner != outer && inner.starts_with(prefix);
}

}  // namespace

// Looks both ways, for a watched folder above `path` or below it, and returns the first in path
// order. The same folder is not an overlap, since isInside excludes equal paths.
std::optional<std::string> StateStore::overlappingFolder(const std::string& path) {
  for (auto& folder : folders()) {
    if (isInside(path, folder) || isInside(folder, path)) return folder;
  }
  return std::nullopt;
}

std::string StateStore::canonicalFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::string expanded = path;
  // Only the user's own "~" is expanded; "~name" is taken as an ordinary relative name. Dropping
  // one character keeps the slash, so "~/Photos" becomes the home directory followed by "/Photos".
  if (expanded == "~" || expanded.starts_with("~/")) expanded = homeDirectory() + expanded.substr(1);
  fs::path absolute = fs::path(expanded).is_absolute() ? fs::path(expanded) : fs::current_path() / expanded;
  // Standardize first ("a/link/.." is "a"), then resolve the links that exist.
  fs::path standard = absolute.lexically_normal();
  std::error_code ec;
  // Resolves the part of the path that exists and keeps the rest as written, so a folder that is
  // not there still gets a stable name. On an error the lexical form is used instead.
  fs::path resolved = fs::weakly_canonical(standard, ec);
  std::string result = (ec ? standard : resolved).string();
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// --- Files ---

void StateStore::upsertFile(const std::string& path, const std::string& folder, int64_t size, double mtime,
                            const std::optional<std::string>& sha256, double seenAt) {
  // The file and its content are committed together: a file whose digest has
  // no content row would never be offered.
  transaction([&] {
    // An update overwrites the digest even with none: a file stored again without one counts as
    // unhashed until it is hashed.
    run("INSERT INTO file (path, folder, size, mtime, sha256, seen_at) VALUES (?, ?, ?, ?, ?, ?)\n"
        "ON CONFLICT (path) DO UPDATE SET folder = excluded.folder, size = excluded.size, mtime = excluded.mtime,\n"
        "  sha256 = excluded.sha256, seen_at = excluded.seen_at",
        {path, folder, size, mtime, sqlText(sha256), seenAt});
    // An existing content row keeps its state, so a second copy of something already done is not
    // offered again.
    if (sha256) {
      growCache();
      run("INSERT INTO content (sha256, state, updated_at) VALUES (?, 'pending', ?) ON CONFLICT DO NOTHING",
          {*sha256, seenAt});
    }
  });
}

int64_t StateStore::repairMissingContents(double now) {
  // This version writes a file and its content together, so the look (which
  // reads every file row) is needed once per state file, not at every command.
  static const std::string checked = "contents-checked";
  int64_t repaired = 0;
  transaction([&] {
    // Leaves only the lambda; the result stays 0. The mark is set in the same transaction as the
    // repair, so a repair that fails is tried again at the next call.
    if (meta(checked)) return;
    repaired = run("INSERT INTO content (sha256, state, updated_at)\n"
                   "SELECT DISTINCT f.sha256, 'pending', ? FROM file f\n"
                   "WHERE f.sha256 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM content c WHERE c.sha256 = f.sha256)",
                   {now});
    setMeta(checked, "1");
  });
  return repaired;
}

// Renews only the time seen, which keeps an unchanged file out of reach of dropUnseen without
// losing its digest.
void StateStore::touchFile(const std::string& path, double seenAt) {
  run("UPDATE file SET seen_at = ? WHERE path = ?", {seenAt, path});
}

std::optional<FileRow> StateStore::file(const std::string& path) {
  std::optional<FileRow> result;
  query("SELECT path, size, mtime, sha256 FROM file WHERE path = ?", {path}, [&](Statement& row) {
    if (!result) result = FileRow{row.text(0), row.integer(1), row.real(2), row.optionalText(3)};
  });
  return result;
}

// Hands rows over one at a time instead of gathering them, and tells only whether a digest exists,
// not which.
void StateStore::fileStamps(const std::string& folder, const FileStampRow& visit) {
  query("SELECT path, size, mtime, sha256 IS NOT NULL FROM file WHERE folder = ?", {folder},
        [&](Statement& row) { visit(row.textView(0), row.integer(1), row.real(2), row.integer(3) != 0); });
}

void StateStore::fileStampsIn(const std::string& folder, const std::string& directory, bool below,
                              const FileStampRow& visit) {
  stampsBelow(folder, directory, std::nullopt, std::nullopt, below, visit);
}

void StateStore::fileStampsIn(const std::string& folder, const std::string& directory, const NameRange& names,
                              const FileStampRow& visit) {
  stampsBelow(folder, directory, names.after, names.upTo, false, visit);
}

void StateStore::stampsBelow(const std::string& folder, const std::string& directory,
                             const std::optional<std::string>& after, const std::optional<std::string>& upTo,
                             bool below, const FileStampRow& visit) {
  // Paths below `prefix` sort before `end`: "0" follows "/".
  const std::string prefix = directory.ends_with('/') ? directory : directory + "/";
  const std::string end = prefix.substr(0, prefix.size() - 1) + "0";
  const std::string sql =
      "SELECT path, size, mtime, sha256 IS NOT NULL, folder = ? FROM file WHERE path >= ? AND path < ? ORDER BY path";
  Lock hold(lock_);
  std::string from = after ? prefix + *after : prefix;
  for (bool more = true; more;) {
    more = false;
    Statement statement = prepare(sql, {folder, from, end});
    while (statement.step()) {
      const std::string_view path = statement.textView(0);
      const std::string_view name = path.substr(prefix.size());
      if (after && name == *after) continue;
      const size_t slash = name.find('/');
      if (!below && slash != std::string_view::npos) {
        from = std::string(path.substr(0, prefix.size() + slash)) + "0";  // past the folder inside
        more = true;
        break;
      }
      if (upTo && name > *upTo) return;
      // Rows of another watched folder (one inside this one) or of dropped files are not this walk's.
      if (statement.integer(4) != 0) visit(path, statement.integer(1), statement.real(2), statement.integer(3) != 0);
    }
  }
}

int64_t StateStore::fileCount(const std::string& folder) {
  int64_t count = 0;
  query("SELECT COUNT(*) FROM file WHERE folder = ?", {folder}, [&](Statement& row) { count = row.integer(0); });
  return count;
}

void StateStore::setFolderWalked(const std::string& folder, double at) {
  char text[32];
  // Seventeen significant digits bring back exactly the same double. dropUnseen compares this time
  // with >=, where a rounded value could tip the answer.
  std::snprintf(text, sizeof text, "%.17g", at);
  setMeta(walkedKey(folder), text);
}

std::optional<double> StateStore::folderWalkedAt(const std::string& folder) {
  const auto text = meta(walkedKey(folder));
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double at = std::strtod(text->c_str(), &end);
  // The whole text must be a number: "12x" or an empty value counts as no recorded walk.
  if (end == text->c_str() || *end != '\0') return std::nullopt;
  return at;
}

void StateStore::setFolderMount(const std::string& folder, const std::string& mountPoint) {
  if (meta(mountKey(folder)) != mountPoint) setMeta(mountKey(folder), mountPoint);
}

std::optional<std::string> StateStore::folderMount(const std::string& folder) { return meta(mountKey(folder)); }

bool StateStore::holdsFiles(const std::string& folder) {
  bool found = false;
  query("SELECT 1 FROM file WHERE folder = ? LIMIT 1", {folder}, [&](Statement&) { found = true; });
  return found;
}

std::optional<RecordedFile> StateStore::recordedFile(const std::string& path) {
  // Asked for every file of a verified folder: the text is built once.
  static const std::string sql =
      "SELECT f.path, f.size, f.mtime, f.sha256, c.state, coalesce(c.last_error, '') FROM file f "
      "LEFT JOIN content c ON c.sha256 = f.sha256 WHERE f.path = ?";
  std::optional<RecordedFile> result;
  query(sql, {path}, [&](Statement& row) {
    if (result) return;
    std::optional<ContentState> state;
    if (!row.isNull(4)) state = contentStateFromText(row.textView(4));
    result = RecordedFile{row.text(0), row.integer(1), row.real(2), row.optionalText(3), state, row.text(5)};
  });
  return result;
}

void StateStore::readAgain(const std::string& path) { run("UPDATE file SET sha256 = NULL WHERE path = ?", {path}); }

FolderCounts StateStore::folderCounts(const std::string& folder) {
  FolderCounts counts;
  query("SELECT c.state, count(DISTINCT c.sha256) FROM file f JOIN content c ON c.sha256 = f.sha256 "
        "WHERE f.folder = ? GROUP BY c.state",
        {folder}, [&](Statement& row) {
          const auto state = contentStateFromText(row.text(0));
          const int64_t count = row.integer(1);
          if (state == ContentState::pending || state == ContentState::failed) counts.waiting += count;
          if (state == ContentState::done) counts.sent += count;
          if (state == ContentState::refused) counts.refused += count;
        });
  return counts;
}

int64_t StateStore::forgetFile(const std::string& path) { return run("DELETE FROM file WHERE path = ?", {path}); }

std::vector<std::string> StateStore::foldersOf(const std::string& sha256) {
  std::vector<std::string> result;
  query("SELECT DISTINCT folder FROM file WHERE sha256 = ?", {sha256},
        [&](Statement& row) { result.push_back(row.text(0)); });
  return result;
}

// Removes the files a walk did not meet. With `before` at 100, a row seen at 99 goes and one seen
// at 100 stays. If a complete walk is already recorded at 100 or later, nothing is removed, so a
// walk must call this before it records its own mark.
int64_t StateStore::dropUnseen(const std::string& folder, double before) {
  if (const auto walked = folderWalkedAt(folder); walked && *walked >= before) return 0;
  return run("DELETE FROM file WHERE folder = ? AND seen_at < ?", {folder, before});
}

// --- Contents ---

namespace {

// When a content `c` is offered again by itself: a failed one after a wait
// that doubles from a minute to an hour, a refused one after a day.
const std::string kNextTry =
    "(CASE c.state WHEN 'failed' THEN c.updated_at + min(3600, 60 * (1 << min(c.attempts - 1, 6))) "
    "ELSE c.updated_at + " + std::to_string(static_cast<int64_t>(StateStore::refusedRetryAfter)) + " END)";

}  // namespace

// A failure adds one to the attempts and any other state resets them to 0. With kNextTry, the
// first failure waits 60 seconds, the second 120, the sixth 1920, and from the seventh on 3600,
// since 60 * 64 is over the cap. A missing media id keeps the stored one, while a missing error
// clears the old text.
void StateStore::setContent(const std::string& sha256, ContentState state, const std::optional<std::string>& mediaId,
                            const std::optional<std::string>& error) {
  run("INSERT INTO content (sha256, state, media_id, attempts, last_error, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)\n"
      "ON CONFLICT (sha256) DO UPDATE SET state = ?2, media_id = coalesce(?3, content.media_id),\n"
      "  attempts = CASE WHEN ?4 = 1 THEN content.attempts + 1 ELSE 0 END, last_error = ?5, updated_at = ?6",
      {sha256, std::string(toText(state)), sqlText(mediaId), int64_t{state == ContentState::failed ? 1 : 0},
       sqlText(error), nowSeconds()});
}

std::optional<ContentState> StateStore::contentState(const std::string& sha256) {
  std::optional<ContentState> result;
  bool first = true;
  query("SELECT state FROM content WHERE sha256 = ?", {sha256}, [&](Statement& row) {
    // A stored text that names no known state reads as none, just like a digest without a row.
    if (first) result = contentStateFromText(row.text(0));
    first = false;
  });
  return result;
}

std::string StateStore::contentError(const std::string& sha256) {
  std::string result;
  query("SELECT coalesce(last_error, '') FROM content WHERE sha256 = ?", {sha256},
        [&](Statement& row) { result = row.text(0); });
  return result;
}

std::optional<ContentRow> StateStore::content(const std::string& sha256) {
  std::optional<ContentRow> result;
  query("SELECT c.state, c.media_id, c.attempts, coalesce(c.last_error, ''), c.updated_at,\n"
        "  CASE WHEN c.state IN ('failed', 'rejected') THEN " + kNextTry + " END\n"
        "FROM content c WHERE c.sha256 = ?",
        {sha256}, [&](Statement& row) {
          const auto state = contentStateFromText(row.text(0));
          if (!state) return;
          result = ContentRow{*state, row.optionalText(1), static_cast<int>(row.integer(2)), row.text(3), row.real(4),
                              row.isNull(5) ? std::nullopt : std::optional<double>(row.real(5))};
        });
  return result;
}

// Gives one candidate per digest, however many files hold it. With min() as the only aggregate,
// SQLite takes the size and mtime from the row with the smallest path, so the three belong to the
// same file; a second min or max would break that. Oldest files come first.
std::vector<Candidate> StateStore::candidates(double now) {
  // Asked after every group of hashed files: the text is built once.
  static const std::string sql =
      "SELECT c.sha256, min(f.path), f.size, f.mtime, c.attempts\n"
      "FROM content c JOIN file f ON f.sha256 = c.sha256\n"
      "WHERE c.state = 'pending' OR (c.state IN ('failed', 'rejected') AND " + kNextTry + " <= ?1)\n"
      "GROUP BY c.sha256\n"
      "ORDER BY f.mtime";
  std::vector<Candidate> result;
  query(sql, {now}, [&](Statement& row) {
          result.push_back(Candidate{row.text(0), row.text(1), row.integer(2), row.real(3),
                                     static_cast<int>(row.integer(4))});
        });
  return result;
}

int64_t StateStore::sendAgain(const std::vector<std::string>& digests) {
  int64_t changed = 0;
  transaction([&] {
    for (const auto& sha256 : digests) {
      changed += run("UPDATE content SET state = 'pending', attempts = 0, last_error = NULL, updated_at = ? "
                     "WHERE sha256 = ? AND state = 'done'",
                     {nowSeconds(), sha256});
    }
  });
  return changed;
}

// Only refused contents become due at once; failed ones keep their back-off.
int64_t StateStore::retryRefused() {
  return run("UPDATE content SET state = 'pending', attempts = 0, updated_at = ? WHERE state = 'rejected'",
             {nowSeconds()});
}

// The counterpart of candidates: that takes what is due at `now`, this only what is due later.
// With next tries at 50 and 200 and `now` at 100, the answer is 200. Contents that no file holds
// any more are left out.
std::optional<double> StateStore::earliestRetry(double now) {
  std::optional<double> result;
  query("SELECT min(" + kNextTry + ") FROM content c WHERE c.state IN ('failed', 'rejected') AND " + kNextTry +
            " > ?1 AND EXISTS (SELECT 1 FROM file f WHERE f.sha256 = c.sha256)",
        {now}, [&](Statement& row) {
          // min() over no rows still yields one row, holding NULL.
          if (!row.isNull(0)) result = row.real(0);
        });
  return result;
}

std::vector<UnsentContent> StateStore::unsent(int limit) {
  std::vector<UnsentContent> result;
  query("SELECT min(f.path), max(f.size), c.state, coalesce(c.last_error, ''), " + kNextTry +
            " FROM content c JOIN file f ON f.sha256 = c.sha256\n"
            "WHERE c.state IN ('failed', 'rejected') GROUP BY c.sha256 ORDER BY c.updated_at DESC LIMIT ?",
        {int64_t{limit}}, [&](Statement& row) {
          // The query lets through just two state texts, both known to contentStateFromText, so
          // the fallback only unwraps the optional.
          result.push_back(UnsentContent{row.text(0), row.integer(1),
                                         contentStateFromText(row.text(2)).value_or(ContentState::failed), row.text(3),
                                         row.real(4)});
        });
  return result;
}

// Files are counted by row, contents by digest: two copies of one pending 5 MB photo give 2 files,
// 1 pending content and 5 MB pending.
StateCounts StateStore::counts() {
  StateCounts result;
  query("SELECT count(*) FROM file", {}, [&](Statement& row) { result.files = row.integer(0); });
  query("SELECT count(*) FROM file WHERE sha256 IS NULL", {}, [&](Statement& row) { result.unhashed = row.integer(0); });
  query("SELECT c.state, count(*) FROM content c WHERE EXISTS (SELECT 1 FROM file f WHERE f.sha256 = c.sha256) "
        "GROUP BY c.state",
        {}, [&](Statement& row) {
          // A state text this program does not know is left out of the summary.
          if (auto state = contentStateFromText(row.text(0))) result.byState[*state] = row.integer(1);
        });
  query("SELECT coalesce(sum(size), 0) FROM (SELECT max(f.size) AS size FROM content c "
        "JOIN file f ON f.sha256 = c.sha256 WHERE c.state = 'pending' GROUP BY c.sha256)",
        {}, [&](Statement& row) { result.pendingBytes = row.integer(0); });
  return result;
}

// --- Upload parts ---

std::map<int, std::string> StateStore::parts(const std::string& uploadId) {
  std::map<int, std::string> result;
  query("SELECT part_number, etag FROM part WHERE upload_id = ?", {uploadId},
        [&](Statement& row) { result[static_cast<int>(row.integer(0))] = row.text(1); });
  return result;
}

// A part sent again replaces its etag, so parts() returns the latest one for each number.
void StateStore::savePart(const std::string& uploadId, int partNumber, const std::string& etag) {
  run("INSERT INTO part (upload_id, part_number, etag) VALUES (?, ?, ?) ON CONFLICT DO UPDATE SET etag = excluded.etag",
      {uploadId, int64_t{partNumber}, etag});
}

// Ties the upload to its content. clearFinishedParts finds finished uploads through this entry
// alone, so parts without one are not removed there.
void StateStore::saveUploadOwner(const std::string& uploadId, const std::string& sha256) {
  setMeta(std::string(uploadOwnerPrefix) + uploadId, sha256);
}

void StateStore::clearParts(const std::string& uploadId) {
  transaction([&] {
    run("DELETE FROM part WHERE upload_id = ?", {uploadId});
    run("DELETE FROM meta WHERE key = ?", {std::string(uploadOwnerPrefix) + uploadId});
  });
}

int64_t StateStore::clearFinishedParts() {
  int64_t removed = 0;
  const std::string uploadId = "substr(key, " + std::to_string(std::string_view(uploadOwnerPrefix).size() + 1) + ")";
  const std::string owners = "key LIKE '" + std::string(uploadOwnerPrefix) + "%'";
  // The parts of an upload whose content is settled (sent, found in the
  // library, deleted there, refused) or gone will never be used again.
  const std::string finished = "SELECT " + uploadId + " FROM meta m LEFT JOIN content c ON c.sha256 = m.value WHERE " +
                               owners + " AND (c.sha256 IS NULL OR c.state IN ('done', 'forgotten', 'rejected'))";
  const std::string partless = "SELECT 1 FROM meta WHERE " + owners + " AND " + uploadId + " NOT IN (SELECT upload_id FROM part)";
  transaction([&] {
    // Looked for first: a pass that finds none writes nothing.
    bool any = false;
    query("SELECT EXISTS (" + finished + ") OR EXISTS (" + partless + ")", {},
          [&](Statement& row) { any = row.integer(0) != 0; });
    if (!any) return;
    removed = run("DELETE FROM part WHERE upload_id IN (" + finished + ")", {});
    run("DELETE FROM meta WHERE " + owners + " AND " + uploadId + " NOT IN (SELECT upload_id FROM part)", {});
  });
  return removed;
}

// --- Meta and the account binding ---

std::optional<std::string> StateStore::meta(const std::string& key) {
  std::optional<std::string> result;
  query("SELECT value FROM meta WHERE key = ?", {key}, [&](Statement& row) {
    if (!result) result = row.text(0);
  });
  return result;
}

void StateStore::setMeta(const std::string& key, const std::string& value) {
  run("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
      {key, value});
}

bool StateStore::bind(const std::string& account) {
  // Held over both the look and the change, so two threads cannot both find the old account and
  // reset the state twice.
  Lock hold(lock_);
  if (meta("account") == account) return false;
  transaction([&] {
    // What was sent or refused holds for the previous account only, so every known digest starts
    // again as pending. File rows keep their digests and nothing needs hashing again. The old rows
    // must go before the insert, which would otherwise meet the same digests.
    run("DELETE FROM content", {});
    run("DELETE FROM part", {});
    run("INSERT INTO content (sha256, state, updated_at) SELECT DISTINCT sha256, 'pending', ? FROM file "
        "WHERE sha256 IS NOT NULL",
        {nowSeconds()});
    // Part of the same transaction: if the reset fails, the old account stays bound and the next
    // call tries again.
    setMeta("account", account);
  });
  return true;
}

// Renames the server in the binding and, unlike bind, keeps all content states and parts. From "a"
// to "b", the account "a|x" becomes "b|x"; the "|" in the test keeps "ab|x" from matching. With no
// account bound, or another server, it returns false and changes nothing.
bool StateStore::rebindServer(const std::string& from, const std::string& to) {
  bool changed = false;
  transaction([&] {
    const auto current = meta("account");
    if (!current || !current->starts_with(from + "|")) return;
    setMeta("account", to + current->substr(from.size()));
    changed = true;
  });
  return changed;
}

}  // namespace quorvel
