/*
 * Builds small lists of file rows and checks which of them can be found by whole path. Rows are
 * added, then sealed, then looked up; their sizes differ, so a lookup that gave a neighbour's row
 * would show.
 */
#include "folders/KnownFiles.h"

#include <gtest/gtest.h>

#include <map>

namespace quorvel {
namespace {

std::map<std::string, int64_t> listed(const KnownFiles& known) {
  std::map<std::string, int64_t> rows;
  known.forEach([&](const std::string& path, const KnownFiles::File& file) { rows[path] = file.size; });
  return rows;
}

TEST(KnownFiles, FindsEachRowByItsWholePath) {
  KnownFiles known("/p");
  known.add("/p/b/x.jpg", 2, 2, true);
  known.add("/p/a.jpg", 1, 1, true);
  known.add("/elsewhere/a.jpg", 9, 9, true);  // a row of this folder outside it: only listed
  known.add("/p/a.jpgx", 3, 3, false);
  known.seal();
  // The misses are near neighbours of real rows: a folder with files under it, a name one letter
  // short, and /pa.jpg, which starts with /p but lacks the slash.
  const struct {
    std::string path;
    int64_t size;  // 0: not found
  } cases[] = {
      {"/p/a.jpg", 1}, {"/p/a.jpgx", 3}, {"/p/b/x.jpg", 2}, {"/p/b", 0},
      {"/p/a.jp", 0},  {"/elsewhere/a.jpg", 0}, {"/pa.jpg", 0}, {"/p", 0},
  };
  for (const auto& c : cases) {
    const KnownFiles::File* file = known.find(c.path);
    EXPECT_EQ(file ? file->size : 0, c.size) << c.path;
  }
  // Marked through one lookup and read through another, so find() must point at the stored row and
  // not at a copy.
  known.find("/p/a.jpg")->visited = true;
  EXPECT_TRUE(known.find("/p/a.jpg")->visited);
  EXPECT_EQ(listed(known), (std::map<std::string, int64_t>{
                               {"/p/a.jpg", 1}, {"/p/a.jpgx", 3}, {"/p/b/x.jpg", 2}, {"/elsewhere/a.jpg", 9}}));
}

TEST(KnownFiles, TheRootFolderHoldsEveryPath) {
  // This folder's path already ends with the slash that elsewhere has to follow it.
  KnownFiles known("/");
  known.add("/x.jpg", 1, 1, true);
  known.add("/d/y.jpg", 2, 2, true);
  known.seal();
  ASSERT_TRUE(known.find("/d/y.jpg"));
  EXPECT_EQ(known.find("/x.jpg")->size, 1);
  EXPECT_EQ(listed(known), (std::map<std::string, int64_t>{{"/x.jpg", 1}, {"/d/y.jpg", 2}}));
}

}  // namespace
}  // namespace quorvel
