#pragma once
// Translations: the language the app speaks. It is chosen from the
// environment in gettext's order — each entry of LANGUAGE's colon list, then
// the first of LC_ALL, LC_MESSAGES and LANG that is set — as the first entry
// with a catalog of its own (pt_BR for Portuguese, zh_CN for Simplified
// Chinese), English otherwise. The app's catalogs are compiled into it
// (":/i18n/quorvel_TAG.qm"); Qt's own for its standard dialogs come from Qt's
// translations folder, where the system has them. Not thread-safe: used by
// the main thread, at start (and by tests between cases).

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel {

class Translations {
 public:
  struct Choice {
    QString tag;     // the catalog: "en", "de", "pt_BR", "zh_CN"…
    QLocale locale;  // numbers, dates and the text's direction: the entry's own region where it names one
    bool operator==(const Choice&) const = default;
  };

  // The languages with a catalog, English first.
  static const QStringList& tags();

  // The choice for an environment (`variable` reads a variable; nullptr or "" when unset).
  static Choice choose(const std::function<const char*(const char*)>& variable);
  // The choice for this process's environment.
  static Choice fromEnvironment();
  // The choice of one catalog by its tag, in its language's main region.
  static Choice of(const QString& tag);

  // Installs the app's catalog of `choice` and Qt's own (replacing those
  // installed before) on the running QCoreApplication, and makes its locale
  // the default. A catalog that does not load is logged and English stays.
  static void install(const Choice& choice);

  // `source` (a text of the context "Texts", marked with QT_TRANSLATE_NOOP)
  // in the environment's language, before any QCoreApplication exists.
  static QString early(const char* source);
};

}  // namespace quorvel
