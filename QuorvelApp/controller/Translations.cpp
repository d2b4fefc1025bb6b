#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <memory>

#include "Log.h"

namespace quorvel {

namespace {

// "de_AT.UTF-8@euro" → "de_AT"; "C" and "POSIX" name no language.
QString localeName(QString entry) {
  entry = entry.section('.', 0, 0).section('@', 0, 0).trimmed();
  return entry == "C" || entry == "POSIX" ? QString() : entry;
}

// The catalog of a locale name, or "" when none speaks its language.
QString catalogOf(const QString& name) {
  const QLocale locale(name);
  if (name.isEmpty() || locale.language() == QLocale::C) return {};
  switch (locale.language()) {
    case QLocale::Portuguese: return "pt_BR";
    case QLocale::Chinese:
      // Traditional Chinese reads Simplified poorly: the next entry, or English.
      return locale.script() == QLocale::TraditionalChineseScript ? QString() : "zh_CN";
    default: break;
  }
  const QString language = name.section('_', 0, 0).section('-', 0, 0).toLower();
  return Translations::tags().contains(language) ? language : QString();
}

// The translators installed on the application now (none before install()).
struct Installed {
  std::unique_ptr<QTranslator> app;
  std::unique_ptr<QTranslator> qt;
};

Installed& installed() {
  static Installed translators;
  return translators;
}

void replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
  if (slot) QCoreApplication::removeTranslator(slot.get());
  slot = std::move(next);
  if (slot) QCoreApplication::installTranslator(slot.get());
}

std::unique_ptr<QTranslator> appCatalog(const QString& tag) {
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(":/i18n/quorvel_" + tag + ".qm")) return translator;
  Log::info("! no catalog for the language " + tag.toStdString() + ": the app speaks English");
  return nullptr;
}

}  // namespace

const QStringList& Translations::tags() {
  static const QStringList all{"en", "de", "fr", "es", "it", "pt_BR", "nl", "pl", "ru", "uk", "ja", "zh_CN", "ar"};
  return all;
}

Translations::Choice Translations::choose(const std::function<const char*(const char*)>& variable) {
  const auto value = [&](const char* name) {
    const char* text = variable(name);
    return QString::fromLocal8Bit(text ? text : "");
  };
  QStringList entries = value("LANGUAGE").split(':', Qt::SkipEmptyParts);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (value(name).isEmpty()) continue;
    entries.append(value(name));
    break;
  }
  for (const QString& entry : entries) {
    const QString name = localeName(entry);
    const QString tag = catalogOf(name);
    if (tag.isEmpty()) continue;
    // "pt" and "zh" alone: the region of their catalog.
    const bool region = name.contains('_') || name.contains('-');
    return {tag, region ? QLocale(name) : of(tag).locale};
  }
  return of("en");
}

Translations::Choice Translations::fromEnvironment() {
  return choose([](const char* name) { return std::getenv(name); });
}

Translations::Choice Translations::of(const QString& tag) {
  return {tag, tag == "en" ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(tag)};
}

void Translations::install(const Choice& choice) {
  QLocale::setDefault(choice.locale);
  replace(installed().app, appCatalog(choice.tag));
  auto qt = std::make_unique<QTranslator>();
  const bool found = qt->load("qtbase_" + choice.tag, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  replace(installed().qt, found ? std::move(qt) : nullptr);
}

QString Translations::early(const char* source) {
  const Choice choice = fromEnvironment();
  QTranslator translator;
  if (!translator.load(":/i18n/quorvel_" + choice.tag + ".qm")) return QString::fromUtf8(source);
  const QString translated = translator.translate("Texts", source);
  return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

}  // namespace quorvel
