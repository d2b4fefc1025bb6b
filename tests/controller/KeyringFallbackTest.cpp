// Connecting this computer with the token store the app chooses, on a real
// Secret Service whose default collection is locked and cannot be unlocked
// (see LockedKeyring): the binary runs inside tests/support/with-keyring.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ControllerHarness.h"
#include "Log.h"
#include "Texts.h"
#include "setup/TokenStoreChoice.h"
#include "support/LockedKeyring.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

class KeyringFallbackTest : public ControllerTest {
 protected:
  KeyringFallbackTest() {
    option("stateDir", stateDir);
    setup.tokens = chooseTokenStore(stateDir, Log::function());
  }
  ~KeyringFallbackTest() override {
    controller.reset();
    std::error_code ignored;
    fs::remove_all(stateDir, ignored);
  }

  // Starts and connects at once: the connection check of the start may still
  // be waiting on the locked keyring, as when the user clicks during its prompt.
  // Waits until the attempt has ended, connected or not.
  void connectAndWait() {
    auto& c = make();
    c.start();
    c.connect();
    ASSERT_TRUE(eventuallyWithEvents([&] { return c.account() || !errorLines().empty(); })) << testLog();
  }
  bool savedTheKeyWhileConnecting() const {
    return std::any_of(phases.begin(), phases.end(), [](const std::string& phase) {
      return phase.starts_with("connecting(") && phase.ends_with(", saving the key)");
    });
  }
  std::string keyFile() const { return FileTokenStore(stateDir).pathFor(emulator.url()); }
  std::vector<std::string> errorLines() const {
    std::vector<std::string> errors;
    for (const auto& line : controller->activity()) {
      if (line.isError) errors.push_back(line.text.toStdString());
    }
    return errors;
  }

  // The app's own state folder, under the temporary home: the activity line names it "~/…".
  const std::string stateDir = std::string(std::getenv("HOME")) + "/.local/share/Quorvel";
  LockedKeyring locked;
};

bool hasDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

TEST_F(KeyringFallbackTest, ARefusingKeyringStillConnectsAndSaysWhereTheKeyIs) {
  connectAndWait();
  auto& c = *controller;
  ASSERT_EQ(c.account(), "demo@quorvel.test") << testLog();
  EXPECT_FALSE(c.phase().is<Phase::SignedOut>());
  EXPECT_TRUE(savedTheKeyWhileConnecting());
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "signedOut"), 1)
      << "the start's connection check, overtaken by the connection, leaves the phase alone";

  const std::string where =
      "Your keyring did not keep the key: it is kept in ~/.local/share/Quorvel instead, readable by you only.";
  EXPECT_EQ(lines(), (std::vector<std::string>{"Connected as demo@quorvel.test.", where}));
  for (const auto& line : lines()) EXPECT_FALSE(hasDigit(line)) << line;
  EXPECT_EQ(errorLines(), std::vector<std::string>{});

  struct stat info {};
  ASSERT_EQ(::stat(keyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(c.hasToken());
  const std::string log = testLog();
  EXPECT_NE(log.find("the keyring did not keep the device key"), std::string::npos) << log;
  EXPECT_NE(log.find("approved: saving the device key"), std::string::npos) << log;
  EXPECT_EQ(log.find(readFile(keyFile())), std::string::npos) << "the key itself is never logged";
}

TEST_F(KeyringFallbackTest, AKeyNoPlaceKeepsGivesAPlainLine) {
  fs::create_directories(keyFile() + "/occupied");  // a folder in the way of the file, whoever runs the test
  connectAndWait();
  const auto errors = errorLines();
  ASSERT_EQ(errors.size(), 1u) << testLog();
  EXPECT_EQ(errors[0], Texts::keyNotSaved().toStdString());
  EXPECT_FALSE(hasDigit(errors[0]));
  EXPECT_FALSE(controller->account().has_value());
  EXPECT_NE(testLog().find("nor could a file"), std::string::npos) << "the causes are logged";
}

}  // namespace
}  // namespace quorvel::test
