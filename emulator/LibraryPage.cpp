#include "LibraryPage.h"

#include <algorithm>
#include <cmath>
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
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  const char* units[] = {"kB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  while (value >= 1000 && unit < 3) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

std::string date(double seconds) {
  if (seconds <= 0) return "";
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return "file";
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

std::string devices(const std::vector<Device>& pending, const std::string& highlighted) {
  std::string html = "<h2>Computers waiting for approval</h2>";
  if (pending.empty()) return html + "<p>None.</p>";
  for (const auto& device : pending) {
    html += "<form method=\"post\" action=\"/device/decide\" class=\"" +
            std::string(device.userCode == highlighted ? "hl" : "") + "\"><p><b>" + escapeHtml(device.userCode) +
            "</b> — " + escapeHtml(device.name) + " <input type=\"hidden\" name=\"userCode\" value=\"" +
            escapeHtml(device.userCode) +
            "\"><button name=\"decision\" value=\"approve\">Approve</button> "
            "<button name=\"decision\" value=\"deny\">Deny</button></p></form>";
  }
  return html;
}

std::string tile(const json& media) {
  const std::string sha256 = media.value("sha256", "");
  const std::string name = media.value("name", "");
  std::string html = "<div class=\"item\">";
  if (showsImage(media.value("mime", ""))) {
    html += "<img class=\"thumb\" loading=\"lazy\" alt=\"\" src=\"/media/" + escapeHtml(sha256) + "/image\">";
  } else {
    html += "<div class=\"tile\">" + escapeHtml(extensionOf(name)) + "</div>";
  }
  html += "<div class=\"name\" title=\"" + escapeHtml(name) + "\">" + escapeHtml(name.empty() ? "(no name)" : name) +
          "</div><div class=\"meta\">" + size(media.value("bytes", int64_t{0})) + " · " +
          date(media.value("storedAt", 0.0)) + "</div>"
          "<form method=\"post\" action=\"/media/forget\"><input type=\"hidden\" name=\"sha256\" value=\"" +
          escapeHtml(sha256) + "\"><button>Delete</button></form></div>";
  return html;
}

std::string pageLinks(int page, int pages) {
  if (pages <= 1) return "";
  std::string html = "<div class=\"pages\">";
  if (page > 1) html += "<a href=\"/?page=" + std::to_string(page - 1) + "\">Newer</a>";
  html += "Page " + std::to_string(page) + " of " + std::to_string(pages) + " ";
  if (page < pages) html += "<a href=\"/?page=" + std::to_string(page + 1) + "\">Older</a>";
  return html + "</div>";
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

}  // namespace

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

bool showsImage(const std::string& mime) { return mime == "image/jpeg" || mime == "image/png" || mime == "image/webp"; }

std::string render(const std::vector<Device>& pending, const json& media, const std::string& highlightedCode,
                   int page) {
  std::vector<json> stored;
  std::vector<json> forgotten;
  int64_t arriving = 0;
  for (const auto& item : media) {
    const std::string state = item.value("state", "");
    if (state == "stored") stored.push_back(item);
    else if (state == "forgotten") forgotten.push_back(item);
    else ++arriving;
  }
  std::stable_sort(stored.begin(), stored.end(), [](const json& a, const json& b) {
    return a.value("storedAt", 0.0) > b.value("storedAt", 0.0);
  });
  const int pages = std::max(1, static_cast<int>((stored.size() + itemsPerPage - 1) / itemsPerPage));
  page = std::clamp(page, 1, pages);

  std::string html = std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Quorvel library</title>") +
                     "<style>" + kStyle + "</style></head><body><h1>Quorvel library (local emulator)</h1>" +
                     devices(pending, highlightedCode);
  html += "<h2>Photos and videos (" + std::to_string(stored.size()) + ")</h2>";
  if (arriving > 0) html += "<p>" + std::to_string(arriving) + " arriving now.</p>";
  if (stored.empty()) html += "<p>None yet.</p>";
  html += pageLinks(page, pages) + "<div class=\"grid\">";
  const size_t first = static_cast<size_t>(page - 1) * itemsPerPage;
  for (size_t i = first; i < stored.size() && i < first + itemsPerPage; ++i) html += tile(stored[i]);
  html += "</div>" + pageLinks(page, pages) + deleted(forgotten) + "</body></html>";
  return html;
}

}  // namespace emulator::LibraryPage
