#pragma once
// LibraryPage: the emulator's web pages, as a photo library shows itself.
// At "/": the computers waiting for approval, then a grid of the stored
// photos and videos (thumbnails of the images, a plain tile for the rest),
// newest first, a page at a time, with the items deleted in the library
// apart. Each stored item keeps its Delete button. The web library the app
// opens (/app/library/) shows the same library without the approvals, and
// one day of it (?day=YYYY-MM-DD) where a notification of photos sent leads.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Library.h"

namespace emulator::LibraryPage {

inline constexpr int itemsPerPage = 120;
inline constexpr const char* libraryAddress = "/app/library/";

// `media` as Library::listMedia gives it; `page` counts from 1 (out-of-range pages show the last one).
std::string render(const std::vector<Device>& pending, const nlohmann::json& media, const std::string& highlightedCode,
                   int page);
// The web library's start page.
std::string renderLibrary(const nlohmann::json& media, int page);
// The stored items of one day (see LibraryDay), or a line saying there are none.
std::string renderDay(const nlohmann::json& media, const std::chrono::year_month_day& day, int page);
// The page for a `day` that names no day; `text` is shown as it was asked.
std::string renderBadDay(const std::string& text);
// Where Delete returns to: `back` when it is a page of the web library, "/" otherwise.
std::string returnAddress(const std::string& back);

// Whether the page shows the stored bytes of this type as a picture.
bool showsImage(const std::string& mime);

std::string escapeHtml(const std::string& text);

}  // namespace emulator::LibraryPage
