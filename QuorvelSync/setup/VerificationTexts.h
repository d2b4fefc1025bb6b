#pragma once
// VerificationTexts: what `verify` says of a Verification's report — the
// count of each fate, every photo or video not in the library with its
// reason, what was set right for the next pass — as text for people or as
// one JSON object for scripts, and its progress line as it goes.
//
// Paths are shown short (~ for the home folder) and printable in the text,
// made valid UTF-8 in the JSON; both end with a line break. Functions of
// plain values: callable from any thread.

#include <string>

#include "engine/Verification.h"

namespace quorvel::VerificationTexts {

// The summary by fate, then the files not in the library, one a line.
// `sendingNow`: a running sender was asked to send what was put back.
std::string text(const Verification::Report& report, bool sendingNow = false);
// What of the folders could not be read: one line each, for the standard error.
std::string unreadText(const Verification::Report& report);
// The report as one JSON object (see the manual page for its fields).
std::string json(const Verification::Report& report);
// "Verifying ~/Pictures: 120 photos and videos, 118 in the library".
std::string progress(const Verification::Tally& tally);

}  // namespace quorvel::VerificationTexts
