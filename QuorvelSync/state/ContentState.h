#pragma once
// ContentState: where one content digest stands with the online library,
// stored as its text in the state file and compared by that text in SQL.

#include <optional>
#include <string_view>

namespace quorvel {

enum class ContentState {
  pending,    // known here, not yet known to be in the library: offered at the next pass
  done,       // the library has it; never offered again
  deletedThere,  // deleted by the user online; left alone
  failed,     // the last attempt failed; offered again after a growing back-off
  refused,    // refused by the library; offered again after a day or on request
};

// The stored text of a state ("pending", "done", ...).
std::string_view toText(ContentState state);

// The state stored as `text`, matched exactly (case-sensitive); none for any other text.
std::optional<ContentState> contentStateFromText(std::string_view text);

}  // namespace quorvel
