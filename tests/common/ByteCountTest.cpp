// Sizes as logs, the status and the progress line write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/ByteCount.h"

namespace quorvel::test {
namespace {

TEST(ByteCount, WritesDecimalUnitsWithAPlainSpace) {
  const struct {
    int64_t bytes;
    std::string written;
  } cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {999, "999 bytes"},
      {1000, "1.0 kB"},  // decimal units: a kilobyte is 1000 bytes, not 1024
      {1023, "1.0 kB"},
      {1050, "1.1 kB"},
      {1'000'000, "1.0 MB"},
      {1'234'567, "1.2 MB"},
      {3'500'000'000, "3.5 GB"},
      {std::numeric_limits<int64_t>::max(), "9.2 EB"},
      // Negative counts (a size that shrank) keep their sign, down to the
      // smallest, whose negation does not fit an int64_t.
      {-1, "-1 byte"},
      {-1500, "-1.5 kB"},
      {std::numeric_limits<int64_t>::min(), "-9.2 EB"},
  };
  for (const auto& c : cases) {
    const std::string written = byteCount(c.bytes);
    EXPECT_EQ(written, c.written) << c.bytes;
    EXPECT_EQ(written.find("\xC2\xA0"), std::string::npos) << "a no-break space reached a log: " << c.bytes;
  }
}

}  // namespace
}  // namespace quorvel::test
