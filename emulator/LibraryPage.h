#pragma once
// LibraryPage: the emulator's web page, as a photo library shows itself: the
// computers waiting for approval, then a grid of the stored photos and videos
// (thumbnails of the images, a plain tile for the rest), newest first, a page
// at a time, with the items deleted in the library apart. Each stored item
// keeps its Delete button.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Library.h"

namespace emulator::LibraryPage {

inline constexpr int itemsPerPage = 120;

// `media` as Library::listMedia gives it; `page` counts from 1 (out-of-range pages show the last one).
std::string render(const std::vector<Device>& pending, const nlohmann::json& media, const std::string& highlightedCode,
                   int page);

// Whether the page shows the stored bytes of this type as a picture.
bool showsImage(const std::string& mime);

std::string escapeHtml(const std::string& text);

}  // namespace emulator::LibraryPage
