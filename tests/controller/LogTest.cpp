// The log file: stamped lines in call order, one rotation step, and nothing lost but the file's copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Log.h"
#include "support/AccessGuard.h"
#include "support/TempDir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Points the process's log at `path` for one test, and back where it was after
// it: the controller tests that follow read the log of the test run.
class LogFileFor {
 public:
  explicit LogFileFor(const std::string& path) : previous_(Log::useFile(path)) {}
  ~LogFileFor() {
    Log::flush();
    Log::useFile(previous_);
  }
  LogFileFor(const LogFileFor&) = delete;
  LogFileFor& operator=(const LogFileFor&) = delete;

 private:
  std::string previous_;
};

TEST(Log, LinesAreStampedAndInCallOrder) {
  TempDir dir;
  const std::string file = dir / "logs/Quorvel/Quorvel.log";
  const LogFileFor logging(file);
  for (int i = 0; i < 200; ++i) Log::info("line " + std::to_string(i));
  Log::info("two\nlines");
  Log::flush();
  std::istringstream text(contents(file));
  std::string line;
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)  line (\d+))");
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(std::getline(text, line));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, stamped)) << line;
    EXPECT_EQ(match[2], std::to_string(i));
  }
  // A line feed from outside (a file name) cannot start a line of its own.
  ASSERT_TRUE(std::getline(text, line));
  EXPECT_TRUE(line.ends_with("  two\\x0Alines")) << line;
  EXPECT_FALSE(std::getline(text, line));
  EXPECT_EQ(fs::status(dir / "logs/Quorvel").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Log, RotatesOnceAboveFiveMillionBytes) {
  const struct {
    uintmax_t size;
    bool rotates;
  } cases[] = {{5'000'000, false}, {5'000'001, true}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir / "Quorvel.log";
    const std::string rotated = dir / "Quorvel.1.log";
    std::ofstream(rotated) << "older\n";
    std::ofstream(file) << std::string(c.size, 'x');
    Log::append(file, "next");
    if (c.rotates) {
      EXPECT_EQ(fs::file_size(rotated), c.size);
      EXPECT_TRUE(contents(file).ends_with("  next\n"));
      EXPECT_LT(fs::file_size(file), 100u);
    } else {
      EXPECT_EQ(contents(rotated), "older\n");
      EXPECT_GT(fs::file_size(file), c.size);
    }
  }
  EXPECT_EQ(Log::rotatedName("/a/Quorvel.log"), "/a/Quorvel.1.log");
}

TEST(Log, AnUnwritableFolderLosesOnlyTheFileLine) {
  TempDir dir;
  fs::create_directories(dir / "locked");
  const std::string file = dir / "locked/Quorvel.log";
  {
    AccessGuard guard;
    ::chmod((dir / "locked").c_str(), 0500);
    Log::append(file, "lost");
    ::chmod((dir / "locked").c_str(), 0700);
  }
  EXPECT_FALSE(fs::exists(file));
  const LogFileFor logging(file);
  Log::info("kept");  // returns at once and never throws
  Log::flush();
  EXPECT_TRUE(contents(file).ends_with("  kept\n"));
}

}  // namespace
}  // namespace quorvel::test
