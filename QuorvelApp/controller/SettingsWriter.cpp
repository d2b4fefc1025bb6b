/*
 * Connects the preferences to the settings file: values are read once at the start, and each later
 * change goes through a writer that opens the file, stores one value and closes it again.
 */
#include "SettingsWriter.h"

#include <QSettings>
#include <QString>

#include "Log.h"

namespace quorvel {

Preferences::Writer settingsWriter(const std::string& path) {
  return [path](const std::string& key, const Preferences::Value& value) {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    const QString name = QString::fromStdString(key);
    std::visit(
        [&](const auto& v) {
          using Type = std::decay_t<decltype(v)>;
          // QSettings stores a QVariant, which takes neither std::string nor, where int64_t is
          // long, that type directly.
          if constexpr (std::is_same_v<Type, std::string>) settings.setValue(name, QString::fromStdString(v));
          else if constexpr (std::is_same_v<Type, int64_t>) settings.setValue(name, qint64(v));
          else settings.setValue(name, v);
        },
        value);
    // Writes at once, so that the status below already reflects a failed save.
    settings.sync();
    if (settings.status() != QSettings::NoError) Log::info("! preference " + key + " not saved in " + path);
  };
}

Preferences appPreferences(const std::string& path, const std::vector<std::string>& arguments) {
  Preferences preferences = Preferences::load(path, Log::function());
  for (const auto& [key, value] : Preferences::launchOptions(arguments)) preferences.override(key, value);
  // Set last, so loading and laying over the launch options cannot reach this writer.
  preferences.setWriter(settingsWriter(path));
  return preferences;
}

}  // namespace quorvel
