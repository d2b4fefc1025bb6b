#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <stop_token>
#include <system_error>

#include "state/Records.h"
#include "state/SyncError.h"
#include "support/Cancelled.h"

namespace quorvel {
namespace {

TEST(SyncError, DescriptionsAreTheFixedTexts) {
  const std::pair<SyncError, std::string> cases[] = {
      {SyncError::refused(413, "too large"), "refused (413): too large"},
      {SyncError::refused(400, ""), "refused (400) without a reason"},
      {SyncError::refusedHere("bad upload URL"), "not sent: bad upload URL"},
      {SyncError::transient("no answer"), "temporary failure: no answer"},
      // The transport's own text is not said, only kept for -v.
      {SyncError::unreachable("the library service at http://h cannot be reached", "Couldn't connect to server"),
       "the library service at http://h cannot be reached"},
      {SyncError::state("disk I/O error"), "local state: disk I/O error"},
      {SyncError::state(""), "local state: unknown"},
      {SyncError::keyStore("keyring write failed: no (g-io-error-quark 19)"),
       "device key store: keyring write failed: no (g-io-error-quark 19)"},
      {SyncError::signedOut(), "not connected (run `quorvel-sync login`)"},
      {SyncError::denied(), "the connection was refused on the web"},
      {SyncError::expired(), "the code expired before it was approved"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(error.description(), text);
    EXPECT_STREQ(error.what(), text.c_str());
  }
}

TEST(SyncError, EqualityComparesCaseAndPayload) {
  EXPECT_EQ(SyncError::refused(400, "a"), SyncError::refused(400, "a"));
  EXPECT_NE(SyncError::refused(400, "a"), SyncError::refused(401, "a"));
  EXPECT_NE(SyncError::refused(400, "a"), SyncError::refused(400, "b"));
  EXPECT_NE(SyncError::transient("x"), SyncError::state("x"));
  EXPECT_NE(SyncError::refused(0, "x"), SyncError::refusedHere("x")) << "a refusal here is no HTTP status";
  EXPECT_NE(SyncError::state("x", SQLITE_BUSY), SyncError::state("x", SQLITE_FULL)) << "the engine's code is part of the error";
  EXPECT_EQ(SyncError::signedOut(), SyncError::signedOut());
  EXPECT_NE(SyncError::denied(), SyncError::expired());
}

// The pointer must not be null, since rethrowing a null one is undefined. An exception of another
// type gives false, so the caller's expectation fails instead of the exception leaving the test.
template <typename Expected>
bool raises(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Expected&) {
    return true;
  } catch (...) {
    return false;
  }
}

TEST(SyncError, FromMapsCancellationApartFromFailures) {
  std::stop_source running;
  std::stop_source stopped;
  stopped.request_stop();

  EXPECT_TRUE(raises<Cancelled>(SyncError::from(std::make_exception_ptr(Cancelled()), running.get_token())));
  // The token decides here, not the exception: a plain runtime_error counts as cancellation once a
  // stop was requested, while the same type becomes a transient failure below, where the token is
  // still running.
  EXPECT_TRUE(raises<Cancelled>(
      SyncError::from(std::make_exception_ptr(std::runtime_error("Timeout was reached")), stopped.get_token())));

  auto transient = SyncError::from(std::make_exception_ptr(std::runtime_error("Couldn't connect to server")),
                                   running.get_token());
  // No check is needed for falling through: rethrowing always raises, and a type other than
  // SyncError escapes and fails the test.
  try {
    std::rethrow_exception(transient);
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::transient("Couldn't connect to server"));
  }

  auto disk = SyncError::from(
      std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::no_space_on_device), "write")));
  EXPECT_TRUE(raises<SyncError>(disk));
  // An error that already is a SyncError must come through with its case unchanged, not be wrapped
  // as transient.
  auto kept = SyncError::from(std::make_exception_ptr(SyncError::signedOut()));
  try {
    std::rethrow_exception(kept);
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::signedOut());
  }
}

// Some texts differ from the enumerator names, such as "forgotten" for deletedThere, so the two
// can't be derived from each other. Case and trailing spaces count.
TEST(ContentState, TextMatchesExactly) {
  const std::pair<std::string, std::optional<ContentState>> cases[] = {
      {"pending", ContentState::pending}, {"done", ContentState::done},
      {"forgotten", ContentState::deletedThere}, {"failed", ContentState::failed},
      {"rejected", ContentState::refused}, {"Done", std::nullopt},
      {"", std::nullopt}, {"done ", std::nullopt},
  };
  for (const auto& [text, state] : cases) {
    EXPECT_EQ(contentStateFromText(text), state) << text;
    // Texts that name no state have nothing to convert back.
    if (state) {
      EXPECT_EQ(toText(*state), text);
    }
  }
}

TEST(Records, DefaultsAndFieldByFieldEquality) {
  EXPECT_EQ(StateCounts(), (StateCounts{0, 0, {}}));
  // These differ only in the fourth field: an empty optional is not equal to one holding 0.
  const FolderInfo absent{"/a", true, std::nullopt, std::nullopt, std::nullopt};
  const FolderInfo zero{"/a", true, std::nullopt, int64_t{0}, std::nullopt};
  EXPECT_NE(absent, zero);
}

}  // namespace
}  // namespace quorvel
