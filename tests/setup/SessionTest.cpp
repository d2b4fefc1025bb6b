#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "service/FileTokenStore.h"
#include "service/ProductionAPI.h"
#include "setup/Session.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  // Members are made in the order declared here: the initialisers of preferences and tokens use
  // dir, so it has to stay above them.
  test::TempDir dir;
  std::map<std::string, Preferences::Value> written;
  // The writer keeps the fixture's this pointer, so these preferences must not be used to write
  // after the fixture is gone.
  Preferences preferences = [this] {
    Preferences preferences;
    preferences.override(PreferenceKey::stateDir, dir / "state");
    preferences.setWriter([this](const std::string& key, const Preferences::Value& value) { written[key] = value; });
    return preferences;
  }();
  std::shared_ptr<TokenStore> tokens = std::make_shared<FileTokenStore>(dir / "keys");

  // The session works on the fixture's preferences rather than on a copy: the tests read back
  // through them what remember() stored.
  std::unique_ptr<Session> open() {
    return std::make_unique<Session>(preferences, silentLog(), Session::Options{tokens, false, std::nullopt});
  }
  // An empty result means the writer was not called for this key since the map was last cleared. A
  // value that is not a string makes std::get throw.
  std::optional<std::string> writtenText(const std::string& key) const {
    const auto found = written.find(key);
    if (found == written.end()) return std::nullopt;
    return std::get<std::string>(found->second);
  }
};

TEST_F(SessionTest, WhatAServerOfOneRunSaysIsKeptForThatRunOnly) {
  preferences.override(PreferenceKey::apiURL, "http://127.0.0.1:9");
  const auto session = open();
  EXPECT_EQ(session->api(), "http://127.0.0.1:9");
  session->remember(PreferenceKey::webURL, "http://127.0.0.1:9/web");
  session->remember(PreferenceKey::lastAccount, "test@example.org");
  EXPECT_TRUE(written.empty()) << "nothing of that server reaches the settings file";
  EXPECT_EQ(preferences.text(PreferenceKey::webURL), "http://127.0.0.1:9/web");
  EXPECT_EQ(preferences.text(PreferenceKey::lastAccount), "test@example.org");
}

TEST_F(SessionTest, TheComputersOwnServerKeepsWhatItLearns) {
  preferences.set(PreferenceKey::apiURL, std::string("https://api.example.org"));
  written.clear();
  const auto session = open();
  session->remember(PreferenceKey::lastAccount, "test@example.org");
  EXPECT_EQ(writtenText(PreferenceKey::lastAccount), "test@example.org");
}

TEST_F(SessionTest, LegacyAddressesAreMovedAndTheMoveWritten) {
  preferences.set(PreferenceKey::apiURL, ProductionAPI::legacy);
  preferences.set(PreferenceKey::webURL, ProductionAPI::legacyWeb);
  written.clear();
  const auto session = open();
  EXPECT_EQ(session->api(), ProductionAPI::current);
  EXPECT_EQ(writtenText(PreferenceKey::apiURL), ProductionAPI::current);
  EXPECT_EQ(writtenText(PreferenceKey::webURL), ProductionAPI::web);
}

// A state folder elsewhere keeps its own service: read from its file, moved
// off the legacy servers in it, and kept there by a login; the settings file is
// never written for it.
TEST_F(SessionTest, AStateFolderElsewhereKeepsItsServiceToItself) {
  preferences.set(PreferenceKey::apiURL, std::string("https://api.example.org"));
  written.clear();
  std::filesystem::create_directories(dir / "state");
  StateFolder::keepOwnService(dir / "state", ProductionAPI::legacy);
  const auto moved = open();
  EXPECT_TRUE(moved->keepsOwnService());
  EXPECT_EQ(moved->api(), ProductionAPI::current);
  EXPECT_EQ(StateFolder::ownService(dir / "state", silentLog()), ProductionAPI::current);

  preferences.override(PreferenceKey::apiURL, "http://127.0.0.1:9");
  const auto loggedIn = open();
  EXPECT_EQ(loggedIn->api(), "http://127.0.0.1:9");
  loggedIn->keepServiceAddress();
  EXPECT_EQ(StateFolder::ownService(dir / "state", silentLog()), "http://127.0.0.1:9");
  EXPECT_TRUE(written.empty()) << "nothing reaches the settings file";
  EXPECT_EQ(preferences.savedText(PreferenceKey::apiURL), std::nullopt);
}

TEST_F(SessionTest, TheUploadLimitIsThePreferenceUntilANewOneIsSet) {
  preferences.set(PreferenceKey::uploadLimit, std::string("2M"));
  const auto session = open();
  EXPECT_EQ(session->uploadRate(), 2'000'000);
  session->setUploadLimit(*UploadLimit::parse("off"));
  EXPECT_EQ(session->uploadRate(), std::nullopt) << "a new limit holds at once";
  EXPECT_EQ(session->uploadLimit().text(), "off");

  preferences.set(PreferenceKey::uploadLimit, std::string("fast"));
  std::vector<std::string> said;
  Session unreadable(preferences, [&](const std::string& line) { said.push_back(line); },
                     Session::Options{tokens, false, std::nullopt});
  EXPECT_EQ(unreadable.uploadRate(), std::nullopt);
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& line) {
    return line.starts_with("! the uploadLimit preference is not a limit (\"fast\" is not a rate");
  })) << testing::PrintToString(said);
}

TEST_F(SessionTest, OnlyAnHttpAddressWithAHostIsAServiceAddress) {
  const struct {
    const char* text;
    bool address;
  } cases[] = {
      {"https://api.example.org", true}, {"http://127.0.0.1:8080", true}, {"http://[::1]:80/", true},
      {"ftp://api.example.org", false},  {"api.example.org", false},      {"https://", false},
      {"", false},                       {"http:/api.example.org", false}, {"https://exa mple.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Session::isServiceAddress(c.text), c.address) << c.text;
}

TEST_F(SessionTest, AnApiPreferenceThatIsNoAddressFallsBackToTheBuiltInService) {
  preferences.set(PreferenceKey::apiURL, std::string("not an address"));
  EXPECT_EQ(open()->api(), ProductionAPI::current);
}

// One process holds the run lock once: every holder in it shares the lock,
// which is let go when the last one lets go.
TEST_F(SessionTest, TheRunLockIsSharedWithinTheProcess) {
  preferences.override(PreferenceKey::apiURL, "http://127.0.0.1:9");
  const auto session = open();
  auto first = session->runLock(RunLock::appHolder);
  ASSERT_TRUE(first->held());
  auto second = session->runLock(RunLock::appHolder);
  EXPECT_EQ(first, second);
  // The probe is refused although it is in the same process: sharing goes through runLock(), not
  // through a second RunLock on the folder. It is a temporary, gone at the end of the statement,
  // so it cannot hold the lock for the next check.
  EXPECT_FALSE(RunLock(session->stateDir(), "another").held());
  first.reset();
  EXPECT_FALSE(RunLock(session->stateDir(), "another").held()) << "still held by the second holder";
  second.reset();
  EXPECT_TRUE(RunLock(session->stateDir(), "another").held());
}

}  // namespace
}  // namespace quorvel
