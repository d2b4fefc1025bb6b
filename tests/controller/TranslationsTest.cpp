// The app's catalogs: none forgets a text of the sources or keeps one they
// lost, none drops or adds a placeholder, each plural form is the right one
// (read from the compiled catalogs through QTranslator), and the language is
// chosen from the environment as gettext chooses it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdlib>
#include <map>

#include "Announcer.h"
#include "Texts.h"
#include "Translations.h"

namespace quorvel::test {
namespace {

// The placeholders of a text, sorted: "%1", "%Ln"…
QStringList placeholders(const QString& text) {
  QStringList found;
  static const QRegularExpression mark("%(L?n|[1-9])");
  for (auto it = mark.globalMatch(text); it.hasNext();) found << it.next().captured();
  found.sort();
  return found;
}

// What is wrong with one catalog, brought up to date with the sources by
// lupdate as `update_translations` does it, but into a copy (the one in the
// repository stays as it is), one line each.
QStringList catalogProblems(const QString& tag) {
  QTemporaryDir scratch;
  const QString copy = scratch.filePath("quorvel_" + tag + ".ts");
  if (!QFile::copy(QString(QUORVEL_TRANSLATIONS_DIR "/quorvel_") + tag + ".ts", copy)) return {tag + ": no catalog"};
  // Without -no-obsolete: a text the sources lost stays, marked, and is named.
  QStringList arguments{"-locations", "none", "-silent"};
  if (tag == "en") arguments << "-pluralonly";
  arguments << QUORVEL_APP_SOURCES "/controller" << QUORVEL_APP_SOURCES "/shell" << "-ts" << copy;
  QProcess lupdate;
  lupdate.start(QUORVEL_LUPDATE_PATH, arguments);
  if (!lupdate.waitForFinished(60000) || lupdate.exitCode() != 0) {
    return {tag + ": lupdate failed: " + QString::fromLocal8Bit(lupdate.readAllStandardError())};
  }
  QFile file(copy);
  if (!file.open(QIODevice::ReadOnly)) return {tag + ": the updated catalog cannot be read"};
  QStringList problems;
  QXmlStreamReader xml(&file);
  QString source;
  const auto check = [&](const QString& translation) {
    if (placeholders(translation) != placeholders(source)) {
      problems << tag + ": «" + translation + "» has other placeholders than «" + source + "»";
    }
    for (const QString& kept : {QString("Quorvel"), QString("quorvel-sync")}) {
      if (source.contains(kept) && !translation.contains(kept)) problems << tag + ": «" + translation + "» lost " + kept;
    }
  };
  bool numerus = false;  // the message has plural forms: its translation is in numerusform elements
  bool finished = true;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"message") {
      numerus = xml.attributes().value("numerus") == u"yes";
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      // lupdate marks a new text "unfinished", one the sources lost "vanished" or "obsolete".
      const QString type = xml.attributes().value("type").toString();
      finished = type.isEmpty();
      if (!finished) problems << tag + ": «" + source + "» is " + type;
      if (finished && !numerus) check(xml.readElementText());
    } else if (xml.name() == u"numerusform" && finished) {
      check(xml.readElementText());
    }
  }
  if (xml.hasError()) problems << tag + ": " + xml.errorString();
  return problems;
}

TEST(Catalogs, NoneForgetsATextNorDropsAPlaceholder) {
  QStringList problems;
  for (const QString& tag : Translations::tags()) problems << catalogProblems(tag);
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString()
                                  << "\n(cmake --build build --target update_translations, then translate)";
}

TEST(Catalogs, EveryLanguageIsCompiledIntoTheApp) {
  for (const QString& tag : Translations::tags()) {
    EXPECT_TRUE(QFile::exists(":/i18n/quorvel_" + tag + ".qm")) << tag.toStdString();
  }
}

TEST(Catalogs, PluralFormsByCount) {
  const struct {
    const char* tag;
    int64_t count;
    const char* text;
  } cases[] = {
      {"en", 1, "1 more folder is waiting for your OK."},
      {"en", 2, "2 more folders are waiting for your OK."},
      {"en", 22, "22 more folders are waiting for your OK."},
      {"pl", 1, "Jeszcze 1 folder czeka na twoją zgodę."},
      {"pl", 2, "Jeszcze 2 foldery czekają na twoją zgodę."},
      {"pl", 5, "Jeszcze 5 folderów czeka na twoją zgodę."},
      {"pl", 12, "Jeszcze 12 folderów czeka na twoją zgodę."},
      {"pl", 22, "Jeszcze 22 foldery czekają na twoją zgodę."},
      {"ru", 1, "Ещё 1 папка ждёт вашего согласия."},
      {"ru", 2, "Ещё 2 папки ждут вашего согласия."},
      {"ru", 5, "Ещё 5 папок ждут вашего согласия."},
      {"ru", 11, "Ещё 11 папок ждут вашего согласия."},
      {"ru", 21, "Ещё 21 папка ждёт вашего согласия."},
      {"ru", 22, "Ещё 22 папки ждут вашего согласия."},
  };
  for (const auto& c : cases) {
    Translations::install(Translations::of(c.tag));
    EXPECT_EQ(Texts::moreFoldersWaiting(c.count).toStdString(), c.text) << c.tag << " " << c.count;
  }
  Translations::install(Translations::of("en"));
  EXPECT_EQ(Texts::photosSent(1), "1 photo sent.");
  EXPECT_EQ(Texts::downloading(1), "Downloading 1 file from the cloud…");
  EXPECT_EQ(Texts::confirmBody("~/Movies/Drone", 1, "6.2 GB"),
            "~/Movies/Drone holds 1 photo or video (6.2 GB). Nothing is sent until you choose.");
  EXPECT_EQ(Texts::confirmBody("~/x", 12480, "41 GB"),
            "~/x holds 12,480 photos and videos (41 GB). Nothing is sent until you choose.")
      << "counts are grouped as the language groups them";
}

TEST(Catalogs, NumbersSizesAndDaysInTheLanguage) {
  Translations::install(Translations::of("de"));
  EXPECT_EQ(Texts::photosSent(12480), "12.480 Fotos gesendet.");
  EXPECT_EQ(Texts::byteSize(41'000'000'000), "41,0\u00A0GB");
  EXPECT_EQ(Announcer::dayName("2025-03-03"), "Montag, 3. März 2025");
  Translations::install(Translations::of("fr"));
  EXPECT_EQ(Announcer::dayName("2025-03-03"), "lundi 3 mars 2025");
  Translations::install(Translations::of("en"));
  EXPECT_EQ(Announcer::dayName("2025-03-03"), "Monday, March 3, 2025");
}

TEST(Catalogs, PathsKeepTheirOrderInArabic) {
  Translations::install(Translations::of("ar"));
  const QString watching = Texts::watching("~/Pictures");
  Translations::install(Translations::of("en"));
  EXPECT_TRUE(watching.contains(QString(QChar(0x202A)) + "~/Pictures" + QChar(0x202C))) << watching.toStdString();
  EXPECT_EQ(Texts::watching("~/Pictures"), "Watching ~/Pictures.") << "left to right, a path is left as it is";
}

TEST(Catalogs, TheLanguageIsChosenAsGettextChoosesIt) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    Environment environment;
    const char* tag;
    const char* locale;
  } cases[] = {
      {{}, "en", "en_US"},
      {{{"LANG", "C.UTF-8"}}, "en", "en_US"},
      {{{"LANG", "de_AT.UTF-8@euro"}}, "de", "de_AT"},
      {{{"LANG", "en_GB.UTF-8"}}, "en", "en_GB"},
      {{{"LANG", "sv_SE.UTF-8"}}, "en", "en_US"},
      {{{"LANGUAGE", "de"}}, "de", "de_DE"},
      {{{"LANGUAGE", "sv:fr:de"}, {"LANG", "en_US.UTF-8"}}, "fr", "fr_FR"},
      {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, "en", "en_US"},
      {{{"LANGUAGE", "sv"}, {"LANG", "ja_JP.UTF-8"}}, "ja", "ja_JP"},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "ru", "ru_RU"},
      {{{"LC_MESSAGES", "uk_UA.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "uk", "uk_UA"},
      {{{"LC_ALL", ""}, {"LANG", "nl_BE.UTF-8"}}, "nl", "nl_BE"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR", "pt_PT"},
      {{{"LANGUAGE", "pt"}}, "pt_BR", "pt_BR"},
      {{{"LANGUAGE", "zh"}}, "zh_CN", "zh_CN"},
      {{{"LANG", "zh_TW.UTF-8"}}, "en", "en_US"},
      {{{"LANGUAGE", "zh_TW:zh_CN"}}, "zh_CN", "zh_CN"},
      {{{"LANG", "ar_SA.UTF-8"}}, "ar", "ar_SA"},
  };
  for (const auto& c : cases) {
    const auto choice = Translations::choose([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    std::string described;
    for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
    EXPECT_EQ(choice.tag.toStdString(), c.tag) << described;
    EXPECT_EQ(choice.locale.name().toStdString(), c.locale) << described;
  }
  EXPECT_EQ(Translations::of("ar").locale.textDirection(), Qt::RightToLeft);
}

TEST(Catalogs, TheNoDisplayLineIsTranslatedBeforeQtStarts) {
  setenv("LANGUAGE", "de", 1);
  const QString early = Translations::early(Texts::needsDesktopText);
  unsetenv("LANGUAGE");
  EXPECT_EQ(early, "Quorvel braucht eine grafische Oberfläche; auf einem Server verwenden Sie quorvel-sync");
  EXPECT_EQ(Translations::early(Texts::needsDesktopText), Texts::needsDesktopText);
}

}  // namespace
}  // namespace quorvel::test

int main(int argc, char** argv) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
  setenv("LANG", "en_US.UTF-8", 1);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
