#include "state/ContentState.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {
// The words state files hold: older names, kept so that every file reads as written.
constexpr std::array<std::pair<ContentState, std::string_view>, 5> kTexts{{
    {ContentState::pending, "pending"},
    {ContentState::done, "done"},
    {ContentState::deletedThere, "forgotten"},
    {ContentState::failed, "failed"},
    {ContentState::refused, "rejected"},
}};
}  // namespace

std::string_view toText(ContentState state) {
  for (const auto& [candidate, text] : kTexts) {
    if (candidate == state) return text;
  }
  return "pending";
}

std::optional<ContentState> contentStateFromText(std::string_view text) {
  for (const auto& [state, stored] : kTexts) {
    if (stored == text) return state;
  }
  return std::nullopt;
}

}  // namespace quorvel
