// The settings file as the app writes it with QSettings and as every program reads it.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <fstream>

#include "SettingsWriter.h"
#include "setup/Preferences.h"
#include "setup/SettingsFile.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

TEST(Preferences, ReadsWhatQSettingsWrites) {
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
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
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    for (const auto& [key, value] : written) settings.setValue(QString::fromStdString(key), value);
    settings.setValue("paused", true);
    settings.setValue("pauseOnMetered", false);
    settings.setValue("firstRunMaxFiles", 12);
    settings.setValue("firstRunMaxBytes", qint64(7'000'000'000));
    settings.setValue("list", QStringList{"a", "b c"});
    settings.setValue("bytes", QByteArray("\x00\x01", 2));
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
  EXPECT_EQ(file.value("bytes")->kind, SettingsFile::Value::Kind::other);

  const Preferences preferences(file);
  EXPECT_EQ(preferences.boolean("paused"), true);
  EXPECT_FALSE(preferences.pauseOnMetered());
  EXPECT_TRUE(preferences.pauseOnBattery());
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, 12);
  EXPECT_EQ(preferences.firstRunGuard().maxBytes, 7'000'000'000);
}

TEST(Preferences, QSettingsReadsWhatTheAppWrites) {
  TempDir dir;
  const std::string path = dir / "Quorvel.conf";
  Preferences preferences = appPreferences(path, {"quorvel", "-stateDir", "/tmp/elsewhere", "-automation", "true"});
  preferences.set("lastAccount", std::string("ana@example.org"));
  preferences.set("pauseOnBattery", false);
  preferences.set("keyAdoptedByBuild", std::string("12"));
  preferences.set("webURL", std::string("https://web.example/a b?c=d,e"));
  // Launch options win for this run and are never written.
  EXPECT_EQ(preferences.text("stateDir"), "/tmp/elsewhere");
  EXPECT_TRUE(preferences.automation());

  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  EXPECT_EQ(settings.value("lastAccount").toString(), "ana@example.org");
  EXPECT_EQ(settings.value("pauseOnBattery").toBool(), false);
  EXPECT_EQ(settings.value("webURL").toString(), "https://web.example/a b?c=d,e");
  EXPECT_FALSE(settings.contains("stateDir"));
  EXPECT_FALSE(settings.contains("automation"));
  const Preferences again = Preferences::load(path);
  EXPECT_EQ(again.text("webURL"), "https://web.example/a b?c=d,e");
  EXPECT_FALSE(again.pauseOnBattery());
}

TEST(Preferences, AWrongTypeWarnsOnceAndReadsTheDefault) {
  std::vector<std::string> warnings;
  const Preferences preferences(SettingsFile::parse("[General]\nfirstRunMaxFiles=many\npauseOnBattery=yes\n"
                                                    "firstRunMaxBytes=12.5\n"),
                                [&](const std::string& line) { warnings.push_back(line); });
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, FirstRunGuard::standard().maxFiles);
  EXPECT_EQ(preferences.firstRunGuard().maxFiles, FirstRunGuard::standard().maxFiles);
  EXPECT_EQ(preferences.firstRunGuard().maxBytes, FirstRunGuard::standard().maxBytes);
  EXPECT_TRUE(preferences.pauseOnBattery());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "preference firstRunMaxFiles: \"many\" is not a whole number; using the default",
                          "preference firstRunMaxBytes: \"12.5\" is not a whole number; using the default",
                          "preference pauseOnBattery: \"yes\" is not true or false; using the default"}));
}

TEST(Preferences, OtherSectionsAndContinuedLinesAndEscapedKeys) {
  const SettingsFile file = SettingsFile::parse(
      "[Other]\npaused=true\n[General]\nstateDir=\"/a/b\\\\\"\\\n/c\n%U00E9t%E9=x\nlastAccount = \"  padded \" \n");
  EXPECT_FALSE(file.value("paused").has_value());
  EXPECT_EQ(file.value("stateDir")->text, "/a/b\\/c");
  EXPECT_EQ(file.value("été")->text, "x");
  EXPECT_EQ(file.value("lastAccount")->text, "  padded ");
}

// The command-line tool reads the state folder the app chose.
TEST(Preferences, TheToolReadsWhatTheAppWrote) {
  TempDir dir;
  Preferences preferences = appPreferences(dir / "config/Quorvel/Quorvel.conf", {"quorvel"});
  preferences.set("stateDir", dir / "app state");
  const auto folders = runProcess({QUORVEL_CLI_PATH, "add", dir.path()},
                                  {"HOME=" + dir.path(), "XDG_CONFIG_HOME=" + dir / "config",
                                   "QUORVEL_TOKEN_STORE=file"},
                                  dir.path());
  EXPECT_EQ(folders.status, 0) << folders.err;
  EXPECT_TRUE(std::ifstream(dir / "app state/mac-app.sqlite").good());
}

}  // namespace
}  // namespace quorvel::test
