/*
 * Checks the move from the legacy API address to the current one, which reach the same server.
 * ServerMove::run takes the configured address, moves the device key in the token store and the
 * account binding in the state store, and returns the address to use with two flags for what
 * moved. The fixture gives it a file token store, an in-memory state store and a log whose exact
 * lines are compared. Keys are written under the new address, read back, and only then removed
 * from the old one, so a failed move loses nothing.
 */
#include <gtest/gtest.h>

#include "service/FileTokenStore.h"
#include "service/ProductionAPI.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using namespace ProductionAPI;

// Letter case and a trailing slash make no difference. A path, another scheme, a longer host name
// or a written port do, even 443, the default for https.
TEST(ProductionAPI, SameServer) {
  const std::pair<std::string, bool> cases[] = {
      {current, true},
      {"HTTPS://API.QUORVEL.APP/", true},
      {"https://api.quorvel.app/v2", false},
      {"https://api.quorvel.app:443", false},
      {"http://api.quorvel.app", false},
      {"https://api.quorvel.app.example.com", false},
      {"not a url", false},
  };
  for (const auto& [url, same] : cases) EXPECT_EQ(sameServer(url, current), same) << url;
  EXPECT_TRUE(isLegacy(legacy + "/"));
  EXPECT_TRUE(isLegacyWeb(legacyWeb));
  EXPECT_FALSE(isLegacyWeb(web));
}

// A token store whose read-back after a save gives something else.
class ForgetfulTokenStore : public FileTokenStore {
 public:
  using FileTokenStore::FileTokenStore;
  // Only storedToken() lies, and only after a save through this same object; token() keeps giving
  // what is really in the file.
  std::optional<std::string> storedToken(const std::string& url) override {
    if (saved_) return "garbled";
    return token(url);
  }
  void save(const std::string& token, const std::string& url) override {
    FileTokenStore::save(token, url);
    saved_ = true;
  }

 private:
  bool saved_ = false;
};

class ServerMoveTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  FileTokenStore tokens{dir / "tokens"};
  StateStore store{":memory:"};
  std::vector<std::string> lines;
  LogFunction log = [this](const std::string& line) { lines.push_back(line); };

  ServerMove::Outcome run(const std::string& api) { return ServerMove::run(api, tokens, store, log); }
};

// A legacy key and binding are present, so there is something to move, yet an unrelated address
// must leave the key alone and log nothing.
TEST_F(ServerMoveTest, AnotherServerIsLeftAlone) {
  tokens.save("t", legacy);
  store.setMeta("account", legacy + "|u1");
  EXPECT_EQ(run("https://photos.example.org"), (ServerMove::Outcome{"https://photos.example.org", false, false}));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(tokens.token(legacy), "t");
}

// The address to use is the current one even when neither key nor binding moved.
TEST_F(ServerMoveTest, LegacyWithNothingToMoveOnlySaysSo) {
  EXPECT_EQ(run(legacy), (ServerMove::Outcome{current, false, false}));
  EXPECT_EQ(lines, std::vector<std::string>{"API api.quorvel.net is now api.quorvel.app (same server)"});
}

TEST_F(ServerMoveTest, TokenAndBindingMoveToTheCurrentOrigin) {
  tokens.save("legacy-token", legacy);
  // The binding is the origin, a bar and the user id. Only the origin is replaced, so "|user-7"
  // survives the move.
  store.setMeta("account", legacy + "|user-7");
  EXPECT_EQ(run(current), (ServerMove::Outcome{current, true, true}));
  EXPECT_EQ(tokens.token(current), "legacy-token");
  EXPECT_EQ(tokens.token(legacy), std::nullopt);
  EXPECT_EQ(store.meta("account"), current + "|user-7");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "device key moved from api.quorvel.net to api.quorvel.app",
                       "local state now bound to api.quorvel.app; what was already sent is not sent again"}));
  lines.clear();
  // Nothing is left under the legacy address, so running the move at each start does no harm and
  // logs nothing.
  EXPECT_EQ(run(current), (ServerMove::Outcome{current, false, false})) << "a second run has nothing left to do";
  EXPECT_TRUE(lines.empty());
}

TEST_F(ServerMoveTest, TokensAlreadyUnderBothKeys) {
  tokens.save("same", legacy);
  tokens.save("same", current);
  // Equal keys count as moved, because the legacy copy is dropped.
  EXPECT_TRUE(run(current).keyMoved);
  EXPECT_EQ(tokens.token(legacy), std::nullopt);
  EXPECT_EQ(lines[0], "device key already under api.quorvel.app; removed the copy under api.quorvel.net");

  lines.clear();
  tokens.save("old", legacy);
  tokens.save("new", current);
  // Two different keys are both kept, since either could be the one still wanted; the flag stays
  // false.
  EXPECT_FALSE(run(current).keyMoved);
  EXPECT_EQ(tokens.token(legacy), "old");
  EXPECT_EQ(tokens.token(current), "new");
  EXPECT_EQ(lines[0], "a different device key is already under api.quorvel.app; kept it, left the one under api.quorvel.net");
}

// An empty legacy key must not be written under the current address, where it would look like a
// stored key.
TEST_F(ServerMoveTest, EmptyLegacyTokenCountsAsNone) {
  tokens.save("", legacy);
  EXPECT_FALSE(run(current).keyMoved);
  EXPECT_EQ(tokens.token(current), std::nullopt);
}

TEST_F(ServerMoveTest, FailedReadBackKeepsTheLegacyToken) {
  ForgetfulTokenStore forgetful(dir / "forgetful");
  forgetful.save("legacy-token", legacy);
  // The second object reads the legacy key correctly because its own flag is still false. The move
  // then saves under the current address, which sets the flag, and the read-back gives "garbled"
  // instead of "legacy-token". So the new copy is removed and the legacy one stays.
  ForgetfulTokenStore fresh(dir / "forgetful");  // nothing saved through this one yet
  const auto outcome = ServerMove::run(current, fresh, store, log);
  EXPECT_FALSE(outcome.keyMoved);
  EXPECT_EQ(fresh.token(legacy), "legacy-token");
  EXPECT_EQ(fresh.token(current), std::nullopt) << "the unreadable copy is removed";
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "! device key not moved to api.quorvel.app: device key store: the key read back under "
                      "api.quorvel.app is not the one written");
}

// A trailing slash on the legacy origin is accepted and dropped. The third binding starts with the
// legacy address but names a longer host, so matching the start of the text alone would rewrite it
// wrongly.
TEST_F(ServerMoveTest, BindingsAreRewrittenOnlyForTheLegacyOrigin) {
  const std::pair<std::string, std::string> cases[] = {
      {legacy + "|u1", current + "|u1"},
      {legacy + "/|u1", current + "|u1"},
      {legacy + ".example.com|u1", legacy + ".example.com|u1"},
  };
  for (const auto& [before, after] : cases) {
    store.setMeta("account", before);
    run(current);
    EXPECT_EQ(store.meta("account"), after) << before;
  }
}

}  // namespace
}  // namespace quorvel
