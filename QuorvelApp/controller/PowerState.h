#pragma once
// PowerState: whether the power is low enough to pause sending — the
// power-saver profile is on (power-profiles-daemon), or the computer runs on
// a battery below 20 percent. Batteries are read from sysfs
// (/sys/class/power_supply, a parameter so that tests use fixture folders):
// type "Battery", status "Discharging"; capacity from energy_now/energy_full,
// else charge_now/charge_full, else the capacity percentage.

#include <string>

namespace quorvel::PowerState {

inline constexpr const char* sysfsRoot = "/sys/class/power_supply";

bool isLow(const std::string& powerSupplyRoot, bool powerSaver);
// Whether any battery under `powerSupplyRoot` runs the computer and is below 20 percent.
bool batteryIsLow(const std::string& powerSupplyRoot);
// The active power profile is "power-saver" (system bus; no bus or no daemon: false).
bool powerSaverProfile();

}  // namespace quorvel::PowerState
