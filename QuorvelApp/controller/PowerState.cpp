/*
 * Answers whether power is low by reading one-line attribute files and asking D-Bus for the active
 * profile. Each battery passes through a chain of checks: type and scope, status, then charge, and
 * one low battery is enough. Whatever cannot be read counts as not low, so a missing attribute or
 * service never holds sending back. Nothing is kept between calls.
 */
#include "PowerState.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/Text.h"

namespace quorvel::PowerState {

namespace {

std::optional<std::string> attribute(const std::filesystem::path& source, const char* name) {
  std::ifstream file(source / name);
  std::string value;
  // An empty file fails here just as a missing one does; a lone newline gives an empty string
  // instead.
  if (!std::getline(file, value)) return std::nullopt;
  return trimmed(value);
}

std::optional<long long> number(const std::filesystem::path& source, const char* name) {
  const auto text = attribute(source, name);
  if (!text) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be a number: "85" passes, while "85%" or an empty text gives none.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// (current, maximum) in whatever unit the battery reports.
std::optional<std::pair<long long, long long>> capacity(const std::filesystem::path& source) {
  // Both values must come from the same pair, since energy and charge have different units and a
  // mixed ratio would mean nothing.
  for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
    const auto current = number(source, now);
    const auto maximum = number(source, full);
    if (current && maximum) return std::pair{*current, *maximum};
  }
  if (const auto percent = number(source, "capacity")) return std::pair{*percent, 100LL};
  return std::nullopt;
}

// A battery the computer runs on: a mouse's, keyboard's or headset's battery
// reports the scope "Device" and never pauses sending.
bool isSystemBattery(const std::filesystem::path& source) {
  if (attribute(source, "type") != "Battery") return false;
  const auto scope = attribute(source, "scope");
  // A battery without a scope attribute counts as the computer's own.
  return !scope || *scope == "System";
}

bool isLowBattery(const std::filesystem::path& source) {
  if (!isSystemBattery(source) || attribute(source, "status") != "Discharging") return false;
  const auto reading = capacity(source);
  // A full value of zero would divide by zero below.
  if (!reading || reading->second <= 0) return false;
  // Integer division drops the fraction: 199 of 1000 gives 19 and is low, 200 of 1000 gives 20 and
  // is not.
  return reading->first * 100 / reading->second <= 19;
}

}  // namespace

bool batteryIsLow(const std::string& powerSupplyRoot) {
  std::error_code error;
  // With the error code, a root that cannot be opened gives no entries instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(powerSupplyRoot, error)) {
    if (isLowBattery(entry.path())) return true;
  }
  return false;
}

bool powerSaverProfile() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  // The daemon's newer name first, then the one Debian 12 ships.
  const std::pair<const char*, const char*> names[] = {
      {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
      {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
  };
  for (const auto& [service, path] : names) {
    QDBusInterface properties(service, path, "org.freedesktop.DBus.Properties", bus);
    // The call blocks its thread, so each name may hold it for half a second at most.
    properties.setTimeout(500);
    const QDBusReply<QDBusVariant> reply = properties.call("Get", QString(service), QString("ActiveProfile"));
    // The first service that answers decides, even when its profile is another one.
    if (reply.isValid()) return reply.value().variant().toString() == "power-saver";
  }
  return false;
}

bool isLow(const std::string& powerSupplyRoot, bool powerSaver) {
  return powerSaver || batteryIsLow(powerSupplyRoot);
}

}  // namespace quorvel::PowerState
