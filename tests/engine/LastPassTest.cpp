#include "engine/LastPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace quorvel {
namespace {

// The record of the last pass is read back from a state file, which anyone
// who could write the file may have written: a count that is no whole number
// within range makes the record unreadable (said in the log), never a count.
TEST(LastPass, ARecordWithACountOutOfRangeIsIgnoredAndSaidSo) {
  test::TempDir dir;
  StateStore store(dir / "state.sqlite");
  SyncReport report;
  report.sent = 3;
  report.scanned.skipped[".CR2"].count = 2;
  LastPass::saveDone(store, report, 1000);
  const nlohmann::json good = nlohmann::json::parse(*store.meta("lastPass"));

  std::vector<std::string> lines;
  const LogFunction log = [&](const std::string& line) { lines.push_back(line); };
  ASSERT_TRUE(LastPass::load(store, log).has_value());
  EXPECT_EQ(LastPass::load(store, log)->report.sent, 3);

  const struct {
    const char* name;
    nlohmann::json::json_pointer field;
    nlohmann::json value;
  } cases[] = {
      {"past every integer", nlohmann::json::json_pointer("/sent"), 1e300},
      {"just past int64", nlohmann::json::json_pointer("/sentBytes"), 9223372036854775808.0},
      {"beyond int64 as an integer", nlohmann::json::json_pointer("/files"), 18446744073709551615ULL},
      {"a fraction", nlohmann::json::json_pointer("/refused"), 1.5},
      {"a skipped kind's count", nlohmann::json::json_pointer("/skipped/.CR2"), -1e300},
      {"the files left out", nlohmann::json::json_pointer("/leftOut"), 1e19},
      {"the system folders passed over", nlohmann::json::json_pointer("/systemFolders"), 2.5},
  };
  for (const auto& c : cases) {
    nlohmann::json record = good;
    record[c.field] = c.value;
    store.setMeta("lastPass", record.dump());
    lines.clear();
    EXPECT_FALSE(LastPass::load(store, log).has_value()) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find("the record of the last pass cannot be read"), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace quorvel
