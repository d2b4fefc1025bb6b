// The controller's tests run on a QCoreApplication (no display), on a private
// session bus of their own (the binary starts itself again under
// dbus-run-session, or under tests/support/with-keyring for the tests that
// need a Secret Service), with the user's folders pointed at a temporary home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Log.h"
#include "Translations.h"

int main(int argc, char** argv) {
  const bool listing = argc > 1 && std::string(argv[1]).starts_with("--gtest_list_tests");
  if (!listing && !std::getenv("QUORVEL_PRIVATE_BUS")) {
    setenv("QUORVEL_PRIVATE_BUS", "1", 1);
#ifdef QUORVEL_WITH_KEYRING
    std::vector<char*> command{const_cast<char*>(QUORVEL_WITH_KEYRING)};
#else
    std::vector<char*> command{const_cast<char*>("dbus-run-session"),
                               const_cast<char*>("--config-file=" QUORVEL_PRIVATE_BUS_CONFIG), const_cast<char*>("--")};
#endif
    for (int i = 0; i < argc; ++i) command.push_back(argv[i]);
    command.push_back(nullptr);
    execvp(command[0], command.data());
    perror(command[0]);
    return 1;
  }
  char home[] = "/tmp/quorvel-controller-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) unsetenv(name);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  setenv("LANG", "en_GB.UTF-8", 1);
  quorvel::Log::useFile(std::string(home) + "/log/Quorvel.log");

  QCoreApplication app(argc, argv);
  // English, as a user whose locale is en_GB reads it (the English catalog gives the singulars).
  quorvel::Translations::install(quorvel::Translations::fromEnvironment());
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  quorvel::Log::flush();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
