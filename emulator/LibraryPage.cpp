/*
 * Builds the library's web pages as HTML strings from a JSON array of media items and, for the
 * start page, the devices awaiting approval. Each library page filters and sorts the items first,
 * then pagedGrid cuts out one page and tile renders its items. The address passed down the calls
 * serves twice: "page=N" is added to it for the page links, and the same text can travel in the
 * Delete form as the way back, which returnAddress checks. Item names, digests and device fields
 * go through escapeHtml before they enter the markup. Nothing is kept between calls.
 */
#include "LibraryPage.h"

#include "LibraryDay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace emulator::LibraryPage {

namespace {

using nlohmann::json;

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    ".hl{background:#ffd}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(170px,1fr));gap:12px}"
    ".item{border:1px solid #ddd;border-radius:6px;padding:6px;font-size:.85em;overflow:hidden}"
    ".thumb{width:100%;aspect-ratio:1;object-fit:cover;border-radius:4px;background:#eee;display:block}"
    ".tile{width:100%;aspect-ratio:1;border-radius:4px;background:#e4e8ee;display:flex;align-items:center;"
    "justify-content:center;font-size:1.4em;color:#667}"
    ".name{font-weight:bold;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;margin-top:4px}"
    ".meta{color:#666}.pages{margin:1em 0}.pages a{margin-right:.6em}"
    "table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:left}";

// "1.2 MB", as the apps say sizes.
std::string size(int64_t bytes) {
  // Small counts are shown exactly. Returning here also means the loop below runs at least once,
  // so unit is no longer -1 when it indexes units.
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  const char* units[] = {"kB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  // 1234567 becomes 1234.567 (kB), then 1.234567 (MB), shown as "1.2 MB". The bound on unit stops
  // at TB, so 5e15 bytes read "5000.0 TB" instead of running past the array.
  while (value >= 1000 && unit < 3) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

std::string date(double seconds) {
  // Zero is what tile passes for an item without storedAt: it shows no date instead of one in
  // 1970.
  if (seconds <= 0) return "";
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share one static buffer
  // between threads. The time shown is in the process's time zone.
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// The upper-case text after the last dot, for a tile without a picture: "clip.mov" gives "MOV",
// "a.tar.gz" gives "GZ". A name with no dot, or ending in one, gives "file".
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return "file";
  std::string ext = name.substr(dot + 1);
  // The parameter is unsigned char because toupper is undefined for negative values, which the
  // bytes of a UTF-8 name can be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

std::string devices(const std::vector<Device>& pending, const std::string& highlighted) {
  std::string html = "<h2>Computers waiting for approval</h2>";
  if (pending.empty()) return html + "<p>None.</p>";
  for (const auto& device : pending) {
    // One form per device: the hidden userCode says which device is meant, and since both buttons
    // are named "decision", only the value of the one pressed is sent.
    html += "<form method=\"post\" action=\"/device/decide\" class=\"" +
            std::string(device.userCode == highlighted ? "hl" : "") + "\"><p><b>" + escapeHtml(device.userCode) +
            "</b> — " + escapeHtml(device.name) + " <input type=\"hidden\" name=\"userCode\" value=\"" +
            escapeHtml(device.userCode) +
            "\"><button name=\"decision\" value=\"approve\">Approve</button> "
            "<button name=\"decision\" value=\"deny\">Deny</button></p></form>";
  }
  return html;
}

// `back`, when not empty, is the page Delete returns to.
std::string tile(const json& media, const std::string& back) {
  // value() falls back to its default when the key is absent, but throws when the key holds
  // another type, such as a null name.
  const std::string sha256 = media.value("sha256", "");
  const std::string name = media.value("name", "");
  std::string html = "<div class=\"item\">";
  if (showsImage(media.value("mime", ""))) {
    // A page can hold itemsPerPage pictures; lazy loading lets the browser fetch those near the
    // visible part first.
    html += "<img class=\"thumb\" loading=\"lazy\" alt=\"\" src=\"/media/" + escapeHtml(sha256) + "/image\">";
  } else {
    html += "<div class=\"tile\">" + escapeHtml(extensionOf(name)) + "</div>";
  }
  html += "<div class=\"name\" title=\"" + escapeHtml(name) + "\">" + escapeHtml(name.empty() ? "(no name)" : name) +
          "</div><div class=\"meta\">" + size(media.value("bytes", int64_t{0})) + " · " +
          date(media.value("storedAt", 0.0)) + "</div>"
          "<form method=\"post\" action=\"/media/forget\"><input type=\"hidden\" name=\"sha256\" value=\"" +
          escapeHtml(sha256) + "\">";
  if (!back.empty()) html += "<input type=\"hidden\" name=\"back\" value=\"" + escapeHtml(back) + "\">";
  return html + "<button>Delete</button></form></div>";
}

// `address` is the page's own address, ending in '?' or '&', to which "page=N" is added.
std::string pageLinks(int page, int pages, const std::string& address) {
  if (pages <= 1) return "";
  const auto link = [&](int number, const char* text) {
    // The whole address is escaped because it may contain '&', as in a day's address; the browser
    // turns "&amp;" back before following the link.
    return "<a href=\"" + escapeHtml(address + "page=" + std::to_string(number)) + "\">" + text + "</a>";
  };
  std::string html = "<div class=\"pages\">";
  if (page > 1) html += link(page - 1, "Newer");
  html += "Page " + std::to_string(page) + " of " + std::to_string(pages) + " ";
  if (page < pages) html += link(page + 1, "Older");
  return html + "</div>";
}

// The grid of one page of `items`, between the links to the other pages. With
// `returnHere`, Delete comes back to this page instead of to "/".
std::string pagedGrid(const std::vector<json>& items, int page, const std::string& address, bool returnHere) {
  // Division rounded up: 120 items give 239 / 120 = 1 page, 121 give 240 / 120 = 2. No items would
  // give 0, so max keeps one page, which clamp needs for a valid range.
  const int pages = std::max(1, static_cast<int>((items.size() + itemsPerPage - 1) / itemsPerPage));
  page = std::clamp(page, 1, pages);
  // Built after the clamp, so Delete returns to the page really shown, not to the number asked
  // for.
  const std::string back = returnHere ? address + "page=" + std::to_string(page) : "";
  std::string html = pageLinks(page, pages, address) + "<div class=\"grid\">";
  // Pages count from 1 and items from 0: page 2 starts at item 120 and, with 130 items, ends at
  // item 129.
  const size_t first = static_cast<size_t>(page - 1) * itemsPerPage;
  for (size_t i = first; i < items.size() && i < first + itemsPerPage; ++i) html += tile(items[i], back);
  return html + "</div>" + pageLinks(page, pages, address);
}

std::string deleted(const std::vector<json>& items) {
  if (items.empty()) return "";
  std::string html = "<h2>Deleted in the library (" + std::to_string(items.size()) +
                     ")</h2><p>Quorvel leaves these alone: they are not sent again by themselves.</p>"
                     "<table><tr><th>Name</th><th>Size</th></tr>";
  for (const auto& media : items) {
    html += "<tr><td>" + escapeHtml(media.value("name", "")) + "</td><td>" + size(media.value("bytes", int64_t{0})) +
            "</td></tr>";
  }
  return html + "</table>";
}

std::string head(const std::string& title) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) + "</title><style>" +
         kStyle + "</style></head><body>";
}

// The library's items by state: the stored ones newest first.
struct Sorted {
  std::vector<json> stored;
  std::vector<json> forgotten;
  // Only counted, since these items are announced as a number and not drawn.
  int64_t arriving = 0;
};

// A state that is neither "stored" nor "forgotten", a missing one included, counts as arriving. A
// new state that should be shown otherwise needs its own branch here.
Sorted sortOut(const json& media) {
  Sorted sorted;
  for (const auto& item : media) {
    const std::string state = item.value("state", "");
    if (state == "stored") sorted.stored.push_back(item);
    else if (state == "forgotten") sorted.forgotten.push_back(item);
    else ++sorted.arriving;
  }
  // The sort is stable, so items with the same storedAt keep the order of the listing and do not
  // move between pages from one request to the next.
  std::stable_sort(sorted.stored.begin(), sorted.stored.end(), [](const json& a, const json& b) {
    return a.value("storedAt", 0.0) > b.value("storedAt", 0.0);
  });
  return sorted;
}

// The whole library: its photos and videos a page at a time, then the deleted ones.
std::string library(const Sorted& sorted, int page, const std::string& address, bool returnHere) {
  std::string html = "<h2>Photos and videos (" + std::to_string(sorted.stored.size()) + ")</h2>";
  if (sorted.arriving > 0) html += "<p>" + std::to_string(sorted.arriving) + " arriving now.</p>";
  if (sorted.stored.empty()) html += "<p>None yet.</p>";
  return html + pagedGrid(sorted.stored, page, address, returnHere) + deleted(sorted.forgotten);
}

// Zero-padded, as in "2024-03-05". renderDay compares this text with LibraryDay::of, so both must
// write a day the same way; it also becomes the day in the page's address.
std::string dayKey(const std::chrono::year_month_day& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

}  // namespace

// Works one character at a time, so the '&' of an entity just written is not escaped again. Both
// kinds of quote are replaced as well because results are placed inside attributes. Calling it
// twice on the same text would show the entities themselves.
std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Other types, videos and other image formats alike, get the plain tile from tile().
bool showsImage(const std::string& mime) { return mime == "image/jpeg" || mime == "image/png" || mime == "image/webp"; }

std::string returnAddress(const std::string& back) {
  // Only a page of the web library, written with plain characters: never
  // another site, and nothing that could end the Location header.
  const bool plain = back.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789/?=&-") == std::string::npos;
  // "/app/library/?day=2024-03-05&page=2" is returned as it is. An empty value or "//host" lacks
  // the prefix, and a line break, '%', '.' or capital letter fails the character check; all of
  // these give "/".
  return back.starts_with(libraryAddress) && plain ? back : "/";
}

std::string render(const std::vector<Device>& pending, const json& media, const std::string& highlightedCode,
                   int page) {
  // With "/?" the links read "/?page=2". The false leaves the back field out of the Delete forms.
  return head("Quorvel library") + "<h1>Quorvel library (local emulator)</h1>" + devices(pending, highlightedCode) +
         library(sortOut(media), page, "/?", false) + "</body></html>";
}

std::string renderLibrary(const json& media, int page) {
  return head("Quorvel library") + "<h1>Quorvel library</h1>" +
         library(sortOut(media), page, std::string(libraryAddress) + "?", true) + "</body></html>";
}

std::string renderDay(const json& media, const std::chrono::year_month_day& day, int page) {
  const std::string key = dayKey(day);
  std::vector<json> items;
  for (const auto& item : media) {
    // Items still arriving or deleted are left out, even when their time falls on this day.
    if (item.value("state", "") == "stored" && LibraryDay::of(item) == key) items.push_back(item);
  }
  // Newest first by the time that puts them on this day.
  std::stable_sort(items.begin(), items.end(),
                   [](const json& a, const json& b) { return LibraryDay::timeOf(a) > LibraryDay::timeOf(b); });
  const std::string dayName = LibraryDay::name(day);
  std::string html = head(dayName + " — Quorvel library") + "<h1>Quorvel library</h1><p><a href=\"" +
                     std::string(libraryAddress) + "\">All photos and videos</a></p><h2>" + dayName + " (" +
                     std::to_string(items.size()) + ")</h2>";
  if (items.empty()) return html + "<p>Nothing on this day.</p></body></html>";
  // Ends in '&' because the query has already begun: pageLinks makes "?day=2024-03-05&page=2" of
  // it. Anything added here must stay within the characters returnAddress accepts, or Delete would
  // lead to "/" instead.
  const std::string address = std::string(libraryAddress) + "?day=" + key + "&";
  return html + pagedGrid(items, page, address, true) + "</body></html>";
}

std::string renderBadDay(const std::string& text) {
  // The text is whatever was asked for as a day, so it is escaped before being shown.
  return head("Not a day — Quorvel library") + "<h1>Not a day</h1><p>“" + escapeHtml(text) +
         "” is not a day. A day is written as year-month-day, such as 2024-03-05.</p><p><a href=\"" +
         std::string(libraryAddress) + "\">All photos and videos</a></p></body></html>";
}

}  // namespace emulator::LibraryPage
