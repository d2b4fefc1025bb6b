// The name the library's list of devices shows for this computer.
#include <gtest/gtest.h>
#include <unistd.h>

#include "setup/DeviceName.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

std::string hostName() {
  // The array starts out zeroed and gethostname is given one byte less than its size, so the text
  // still ends in a zero when a long name is cut short.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

TEST(DeviceName, ThePrettyHostNameAsMachineInfoWritesItElseTheHostName) {
  const std::string host = hostName();
  // The last four rows expect the host name itself. If it were empty, they would also pass for a
  // function that found no name at all.
  ASSERT_FALSE(host.empty());
  const struct {
    std::string name;
    std::string machineInfo;
    std::string deviceName;
  } cases[] = {
      {"double quotes", "PRETTY_HOSTNAME=\"Ana's laptop\"\n", "Ana's laptop"},
      {"single quotes", "PRETTY_HOSTNAME='Sala \"TV\"'\n", "Sala \"TV\""},
      {"no quotes", "PRETTY_HOSTNAME=Study\n", "Study"},
      // hostnamectl puts a backslash before each " \ ` and $ inside double quotes.
      {"escapes in double quotes", R"(PRETTY_HOSTNAME="Sala \"TV\" \$5 \`x\` a\\b")" "\n", R"(Sala "TV" $5 `x` a\b)"},
      {"a backslash before anything else", R"(PRETTY_HOSTNAME="a\b")" "\n", R"(a\b)"},
      {"among other keys", "ICON_NAME=computer-laptop\nCHASSIS=laptop\nPRETTY_HOSTNAME=\"Ana’s ThinkPad\"\n",
       "Ana’s ThinkPad"},
      {"quotes that do not pair", "PRETTY_HOSTNAME=\"Study'\n", "\"Study'"},
      {"a key that only ends the same", "NOT_PRETTY_HOSTNAME=Study\n", host},
      {"an empty name", "PRETTY_HOSTNAME=\n", host},
      {"empty quotes", "PRETTY_HOSTNAME=\"\"\n", host},
      {"no pretty name", "CHASSIS=desktop\n", host},
  };
  for (const auto& c : cases) {
    // Each row gets a folder of its own, so no row can read the machine-info of the one before.
    test::TempDir dir;
    test::writeFile(dir / "machine-info", c.machineInfo);
    EXPECT_EQ(deviceName(dir / "machine-info"), c.deviceName) << c.name;
  }
}

TEST(DeviceName, WithoutMachineInfoTheHostName) {
  test::TempDir dir;
  // Nothing creates this path, so the file cannot be opened at all, unlike the rows above where it
  // exists without a usable name.
  EXPECT_EQ(deviceName(dir / "missing"), hostName());
}

}  // namespace
}  // namespace quorvel
