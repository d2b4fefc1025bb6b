/*
 * Builds a small power supply tree in a temporary folder for each case and compares
 * PowerState::isLow() with the expected answer. The power saver state is passed in as a plain
 * flag, so the cases do not depend on the computer running them.
 */
#include <gtest/gtest.h>

#include "PowerState.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

// The limit is strict: 19 of 100 is low, 20 of 100 is not, and 4000 of 5000 is 80 %. A maximum of
// 0 or an unreadable number counts as not low, and the power saver alone is enough for low.
TEST(PowerState, LowMeansOnBatteryBelowTwentyPercentOrPowerSaver) {
  const struct {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // of BAT0
    bool powerSaver;
    bool low;
  } cases[] = {
      {"19 %", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "19"}, {"energy_full", "100"}}, false, true},
      {"20 %", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "20"}, {"energy_full", "100"}}, false, false},
      {"4000/5000", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "4000"}, {"charge_full", "5000"}}, false, false},
      {"maximum 0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "1"}, {"energy_full", "0"}}, false, false},
      {"percentage only", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "12"}}, false, true},
      {"charging", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "5"}}, false, false},
      {"not a number", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "low"}}, false, false},
      {"system scope", {{"type", "Battery"}, {"scope", "System"}, {"status", "Discharging"}, {"capacity", "12"}}, false, true},
      {"a wireless mouse", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "5"}}, false, false},
      {"mains", {{"type", "Mains"}, {"online", "1"}}, false, false},
      {"power saver on mains", {{"type", "Mains"}, {"online", "1"}}, true, true},
      {"no supplies at all", {}, false, false},
  };
  for (const auto& c : cases) {
    // A new root for each case keeps files of the case before out of it.
    TempDir root;
    // The folder is BAT0 even for mains, so the type file has to decide, not the folder's name.
    for (const auto& [name, value] : c.files) writeFile(root / ("BAT0/" + name), value + "\n");
    EXPECT_EQ(PowerState::isLow(root.path(), c.powerSaver), c.low) << c.name;
  }
  // A missing folder is not an error: it reads as not low.
  EXPECT_FALSE(PowerState::isLow("/nonexistent/power_supply", false));
  EXPECT_FALSE(PowerState::powerSaverProfile());  // no system bus here
}

}  // namespace
}  // namespace quorvel::test
