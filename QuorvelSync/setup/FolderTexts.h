#pragma once
// FolderTexts: what the command-line tool says of a folder it is given —
// watched, waiting for confirmation, confirmed, no longer watched, or refused
// and why — and what a sending process says of a folder the system does not
// let it read: one sentence for each, so that every command says it in the
// same words. (The app says the same in its own, translatable texts.)
//
// Paths are shown short (~ for the home folder) and printable; the texts end
// with a line break. Functions of plain values: callable from any thread.

#include <string>

#include "folders/FolderIntake.h"

namespace quorvel::FolderTexts {

// "Watching ~/Pictures." (or "…: only what arrives from now on.").
std::string watching(const std::string& folder, bool fromNowOn = false);
std::string accessDenied(const std::string& folder);
std::string noLongerWatching(const std::string& folder);

struct Said {
  std::string text;
  bool problem = false;  // the folder is not watched as asked: said as an error, and the command fails
};
// What adding `folder` came to.
Said added(const std::string& folder, const FolderIntake::Outcome& outcome);

}  // namespace quorvel::FolderTexts
