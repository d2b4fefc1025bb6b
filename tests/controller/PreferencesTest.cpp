// The settings file as the app writes it with QSettings and as every program reads it.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QSettings>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SettingsWriter.h"
#include "setup/PreferenceSchema.h"
#include "setup/Preferences.h"
#include "setup/SettingsFile.h"
#include "setup/SettingsFileWriter.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

TEST(Preferences, ReadsWhatQSettingsWrites) {
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
  // Each text needs its own care in an INI file: non-ASCII letters, quotes and separators, line
  // breaks, a leading @, nothing at all, control characters. In "hex" the literal is split so that
  // the 7 stays a character of its own after \x01.
  const std::vector<std::pair<std::string, QVariant>> written{
      {"stateDir", QString::fromUtf8("/home/ana/Fotos de férias/2024 — Açores")},
      {"quoted", QString(" spaces, a comma; a \"quote\" = and \\ ")},
      {"lines", QString("one\ntwo\tthree\r")},
      {"at", QString("@not a type")},
      {"empty", QString("")},
      {"hex", QString::fromUtf8("\x01""7 bell\x07")},
      {"emoji", QString::fromUtf8("📷 €")},
  };
  {
    // The inner scope matters: the QSettings destructor writes the file out before SettingsFile
    // reads it.
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    for (const auto& [key, value] : written) settings.setValue(QString::fromStdString(key), value);
    settings.setValue("paused", true);
    settings.setValue("pauseOnMetered", false);
    settings.setValue("firstRunMaxFiles", 12);
    // Seven thousand million does not fit in 32 bits, so this checks that the limit is read as a
    // wider number.
    settings.setValue("firstRunMaxBytes", qint64(7'000'000'000));
    settings.setValue("list", QStringList{"a", "b c"});
    settings.setValue("bytes", QByteArray("\x00\x01", 2));
    // QSettings puts this key into a section of its own with an escaped name; it is there to show
    // that the other keys still read correctly beside it.
    settings.setValue("with space/and slash", QString("keyed"));
  }
  const SettingsFile file = SettingsFile::load(path);
  for (const auto& [key, value] : written) {
    const auto read = file.value(key);
    ASSERT_TRUE(read.has_value()) << key;
    EXPECT_EQ(read->kind, SettingsFile::Value::Kind::text) << key;
    EXPECT_EQ(read->text, value.toString().toStdString()) << key;
  }
  EXPECT_EQ(file.value("list")->items, (std::vector<std::string>{"a", "b c"}));
  // QSettings stores a byte array in a typed form that is neither text nor a list, so the reader
  // reports it as other.
  EXPECT_EQ(file.value("bytes")->kind, SettingsFile::Value::Kind::other);

  const Preferences preferences(file);
  EXPECT_EQ(preferences.boolean("paused"), true);
  EXPECT_FALSE(preferences.pauseOnMetered());
  // This key was never written, so the answer is the default.
  EXPECT_TRUE(preferences.pauseOnBattery());
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, 12);
  EXPECT_EQ(preferences.firstRunGuard().maxBytes, 7'000'000'000);
}

TEST(Preferences, QSettingsReadsWhatTheAppWrites) {
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
  // The arguments stand for a command line: each -key is followed by its value, laid over what the
  // file says.
  Preferences preferences = appPreferences(path, {"quorvel", "-stateDir", "/tmp/elsewhere", "-automation", "true"});
  preferences.set("lastAccount", std::string("ana@example.org"));
  preferences.set("pauseOnBattery", false);
  preferences.set("keyAdoptedByBuild", std::string("12"));
  // The comma is the hard part: QSettings reads an unquoted one as a list separator, and
  // toString() on a list gives an empty text.
  preferences.set("webURL", std::string("https://web.example/a b?c=d,e"));
  // Launch options win for this run and are never written.
  EXPECT_EQ(preferences.text("stateDir"), "/tmp/elsewhere");
  EXPECT_TRUE(preferences.automation());

  // The file is read right after the set() calls with no save step between, so each set() must
  // already have reached the file.
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  EXPECT_EQ(settings.value("lastAccount").toString(), "ana@example.org");
  EXPECT_EQ(settings.value("pauseOnBattery").toBool(), false);
  EXPECT_EQ(settings.value("webURL").toString(), "https://web.example/a b?c=d,e");
  EXPECT_FALSE(settings.contains("stateDir"));
  EXPECT_FALSE(settings.contains("automation"));
  // Loaded without arguments, so the values can come only from the file.
  const Preferences again = Preferences::load(path);
  EXPECT_EQ(again.text("webURL"), "https://web.example/a b?c=d,e");
  EXPECT_FALSE(again.pauseOnBattery());
}

// A settings file someone else may write could name the service the photos
// go to: it is not read, and not written over either (the new file would be
// the user's, with that service in it).
TEST(Preferences, ASettingsFileThatIsNotTheUsersOwnIsNeitherReadNorWrittenOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const struct {
    std::string name;
    uid_t owner;
    mode_t mode;
    std::string line;  // what follows the path
  } cases[] = {
      {"another user's file", 65534, 0644, " is owned by another user; remove it, or make it yours with chown"},
      {"a file others may write", 0, 0666, " is writable by others; chmod go-w "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir / "Quorvel.conf";
    const std::string planted = "[General]\napiURL=https://attacker.example\n";
    writeFile(path, planted);
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    std::vector<std::string> warnings;
    Preferences preferences = Preferences::load(path, [&](const std::string& line) { warnings.push_back(line); });
    preferences.setWriter(settingsWriter(path));
    ASSERT_TRUE(preferences.refusal()) << c.name;
    EXPECT_TRUE(preferences.refusal()->starts_with(path + c.line)) << *preferences.refusal();
    EXPECT_EQ(warnings, std::vector<std::string>{"preferences not read: " + *preferences.refusal() +
                                                 "; using the defaults"}) << c.name;
    EXPECT_EQ(preferences.text("apiURL"), std::nullopt) << c.name;
    preferences.set("lastAccount", std::string("ana@example.org"));
    EXPECT_EQ(preferences.text("lastAccount"), "ana@example.org") << c.name << ": kept for this run";
    EXPECT_EQ(readFile(path), planted) << c.name;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.owner) << c.name;
  }
}

// Under a umask of 002 the app's file is writable by its group: the user's
// private group, so still the user's own.
TEST(Preferences, AFileWrittenUnderUmask002IsTheUsersOwn) {
  const passwd* user = ::getpwuid(::geteuid());
  const group* primary = user ? ::getgrgid(user->pw_gid) : nullptr;
  if (!primary || std::string(primary->gr_name) != user->pw_name) GTEST_SKIP() << "the user has no private group here";
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
  const mode_t before = ::umask(002);
  settingsWriter(path)("lastAccount", std::string("ana@example.org"));
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  ASSERT_NE(info.st_mode & S_IWGRP, 0u) << "QSettings follows the umask";
  const Preferences preferences = Preferences::load(path);
  EXPECT_EQ(preferences.refusal(), std::nullopt);
  EXPECT_EQ(preferences.text("lastAccount"), "ana@example.org");
}

TEST(Preferences, AWrongTypeWarnsOnceAndReadsTheDefault) {
  std::vector<std::string> warnings;
  const Preferences preferences(SettingsFile::parse("[General]\nfirstRunMaxFiles=many\npauseOnBattery=yes\n"
                                                    "firstRunMaxBytes=12.5\n"),
                                [&](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, FirstRunGuard::standard().maxFiles);
  // The second identical read is deliberate: it must not add another warning.
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, FirstRunGuard::standard().maxFiles);
  EXPECT_EQ(preferences.firstRunGuard().maxBytes, FirstRunGuard::standard().maxBytes);
  EXPECT_TRUE(preferences.pauseOnBattery());
  // Warnings come in the order of reading, not of the file: firstRunGuard() reads both limits
  // before pauseOnBattery is asked for. 12.5 is refused rather than rounded.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "preference firstRunMaxFiles: \"many\" is not a whole number; using the default",
                          "preference firstRunMaxBytes: \"12.5\" is not a whole number; using the default",
                          "preference pauseOnBattery: \"yes\" is not true or false; using the default"}));
}

TEST(Preferences, OtherSectionsAndContinuedLinesAndEscapedKeys) {
  // Unescaped, the stateDir value is a quoted /a/b with one backslash at its end, then a backslash
  // before the line break, which joins the /c of the next line: /a/b\/c. %U00E9 and %E9 both give
  // é. Blanks inside the quotes stay, those outside are dropped.
  const SettingsFile file = SettingsFile::parse(
      "[Other]\npaused=true\n[General]\nstateDir=\"/a/b\\\\\"\\\n/c\n%U00E9t%E9=x\nlastAccount = \"  padded \" \n");
  EXPECT_FALSE(file.value("paused").has_value());
  EXPECT_EQ(file.value("stateDir")->text, "/a/b\\/c");
  EXPECT_EQ(file.value("été")->text, "x");
  EXPECT_EQ(file.value("lastAccount")->text, "  padded ");
}

// Every preference `quorvel-sync config` sets reads back through the app's
// own reader as it was given.
TEST(Preferences, EveryPreferenceTheToolSetsTheAppReads) {
  TempDir dir;
  const auto sample = [](PreferenceSchema::Kind kind) -> std::string {
    switch (kind) {
      case PreferenceSchema::Kind::flag: return "true";
      case PreferenceSchema::Kind::count: return "42";
      case PreferenceSchema::Kind::address: return "https://api.example.org:8443/v1?a=b,c";
      case PreferenceSchema::Kind::folder: return "/srv/photo state, 2024";
      case PreferenceSchema::Kind::limit: return "08:00,1.5M 23:30,off";
      case PreferenceSchema::Kind::seconds: return "1.5";
      case PreferenceSchema::Kind::text: return "some, text";
    }
    return "";
  };
  const std::vector<std::string> environment{"HOME=" + dir.path(), "XDG_CONFIG_HOME=" + dir / "config",
                                             "QUORVEL_TOKEN_STORE=file"};
  for (const auto& entry : PreferenceSchema::entries()) {
    if (entry.keptByApp) continue;
    const std::string value = sample(entry.kind);
    const auto set = runProcess({QUORVEL_CLI_PATH, "--state-dir", dir / "state", "config", entry.key, value},
                                environment, dir.path());
    EXPECT_EQ(set.status, 0) << entry.key << ": " << set.err;
  }
  QSettings settings(QString::fromStdString(dir / "config/Quorvel/Quorvel.conf"), QSettings::IniFormat);
  for (const auto& entry : PreferenceSchema::entries()) {
    if (entry.keptByApp) continue;
    EXPECT_EQ(settings.value(entry.key).toString().toStdString(), sample(entry.kind)) << entry.key;
  }
  EXPECT_TRUE(settings.value("paused").toBool());
  EXPECT_EQ(settings.value("firstRunMaxFiles").toLongLong(), 42);
}

// The command-line tool reads the state folder the app chose.
TEST(Preferences, TheToolReadsWhatTheAppWrote) {
  TempDir dir;
  Preferences preferences = appPreferences(dir / "config/Quorvel/Quorvel.conf", {"quorvel"});
  preferences.set("stateDir", dir / "app state");
  // No --state-dir is given, so the tool can learn the folder only from the settings file; the
  // database appearing there proves that it did.
  const auto folders = runProcess({QUORVEL_CLI_PATH, "add", dir.path()},
                                  {"HOME=" + dir.path(), "XDG_CONFIG_HOME=" + dir / "config",
                                   "QUORVEL_TOKEN_STORE=file"},
                                  dir.path());
  EXPECT_EQ(folders.status, 0) << folders.err;
  EXPECT_TRUE(std::ifstream(dir / "app state/mac-app.sqlite").good());
}

// The tool changes one value of the app's file: QSettings reads it as written,
// and everything else the app wrote is as it was.
TEST(Preferences, QSettingsReadsWhatTheToolWrites) {
  TempDir dir;
  const std::vector<std::string> texts{
      "http://127.0.0.1:8080",
      "https://api.example.org/v1?a=b,c;d",
      " padded ",
      "@String(not a type)",
      "quote \" back\\slash",
      "lines\ntab\tbell\x07" "1",
      "Fotos de férias 📷",
      "",
  };
  std::string path;
  for (const auto& text : texts) {
    // A file of its own each time: QSettings keeps what it read of a file
    // and may not see a change made within the same instant.
    path = dir / ("config" + std::to_string(&text - texts.data()) + "/Quorvel/Quorvel.conf");
    {
      QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
      settings.setValue("lastAccount", "ana@example.org");
      settings.setValue("list", QStringList{"a", "b c"});
      // The same key in another section: a tool that searched for the name alone would change this
      // one too.
      settings.setValue("Other/apiURL", "kept apart");
    }
    SettingsFileWriter::set(path, "apiURL", text);
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    // The status shows whether QSettings could parse the whole file after the tool's change, not
    // just this key.
    EXPECT_EQ(settings.status(), QSettings::NoError) << text;
    EXPECT_EQ(settings.value("apiURL").toString().toStdString(), text);
    EXPECT_EQ(settings.value("lastAccount").toString(), "ana@example.org") << text;
    EXPECT_EQ(settings.value("list").toStringList(), (QStringList{"a", "b c"})) << text;
    EXPECT_EQ(settings.value("Other/apiURL").toString(), "kept apart") << text;
    EXPECT_EQ(Preferences::load(path).text("apiURL"), text);
  }
  // Set again, the key is there once (and once in the other section).
  SettingsFileWriter::set(path, "apiURL", "http://again.example");
  const std::string contents = readFile(path);
  size_t lines = 0;
  // The line feed in the search text makes it match whole keys at the start of a line. The section
  // header comes first in the file, so no key is missed for want of a line feed before it.
  for (size_t at = contents.find("\napiURL="); at != std::string::npos; at = contents.find("\napiURL=", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << contents;
}

TEST(Preferences, TheToolWritesAFileThatIsNotThereYet) {
  TempDir dir;
  // Neither of the parent folders exists yet, so set() has to create them as well.
  const std::string path = dir / "new/Quorvel/Quorvel.conf";
  SettingsFileWriter::set(path, "apiURL", "http://[::1]:9000");
  EXPECT_EQ(readFile(path), "[General]\napiURL=http://[::1]:9000\n");
  // Keys before any section are the top level too, and stay where they are.
  writeFile(path, "paused=true\n\n[Other]\nx=1\n");
  // The new key goes after the last top-level key and before the blank line, and no [General]
  // header is added.
  SettingsFileWriter::set(path, "apiURL", "http://a.example");
  EXPECT_EQ(readFile(path), "paused=true\napiURL=http://a.example\n\n[Other]\nx=1\n");
}

// A running app holds QSettings' lock while it writes: the tool waits for it,
// so that neither writes over the other; a lock left by a process that is
// gone is taken over.
TEST(Preferences, TheToolWritesUnderQSettingsLock) {
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
  QLockFile lock(QString::fromStdString(path + ".lock"));
  ASSERT_TRUE(lock.tryLock(0));
  // The tool reads the holder from the lock file at each look: its second read
  // comes after it found the lock held and waited.
  const int looks = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(looks, (path + ".lock").c_str(), IN_OPEN), 0);
  std::atomic<bool> written = false;
  std::thread tool([&] {
    SettingsFileWriter::set(path, "apiURL", "http://a.example");
    written = true;
  });
  auto sawLook = [&] {
    pollfd ready{.fd = looks, .events = POLLIN, .revents = 0};
    inotify_event event{};
    return ::poll(&ready, 1, 20'000) == 1 && ::read(looks, &event, sizeof event) == ssize_t(sizeof event);
  };
  EXPECT_TRUE(sawLook() && sawLook()) << "the tool looks at the lock";
  ::close(looks);
  EXPECT_FALSE(written) << "wrote while the app held the lock";
  lock.unlock();
  tool.join();
  EXPECT_EQ(Preferences::load(path).text("apiURL"), "http://a.example");

  // A lock file of a process that has ended, as QLockFile writes it.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  writeFile(path + ".lock", std::to_string(gone) + "\nquorvel\n" + host + "\n");
  SettingsFileWriter::set(path, "apiURL", "http://b.example");
  EXPECT_EQ(Preferences::load(path).text("apiURL"), "http://b.example");
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
}

}  // namespace
}  // namespace quorvel::test
