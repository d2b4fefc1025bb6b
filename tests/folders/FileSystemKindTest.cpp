#include <gtest/gtest.h>

#include "folders/FileSystemKind.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(FileSystemKind, NetworkAndFuseTypesArePolledLocalOnesWatched) {
  const struct {
    const char* type;
    bool polled;
  } cases[] = {
      {"nfs", true},        {"nfs4", true},      {"cifs", true},   {"smb3", true},       {"9p", true},
      {"ceph", true},       {"fuse.sshfs", true}, {"fuse.bindfs", true}, {"fuse.rclone", true}, {"fuse", true},
      {"glusterfs", true},  {"virtiofs", true},  {"fuseblk", false}, {"ext4", false},  {"btrfs", false},
      {"xfs", false},       {"tmpfs", false},    {"vfat", false},  {"overlay", false}, {"fusectl", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSystemKind::named(c.type).polled(), c.polled) << c.type;
}

TEST(FileSystemKind, StatfsTypesStandInWithoutAMountTable) {
  EXPECT_TRUE(FileSystemKind::ofMagic(0x6969).polled()) << "NFS";
  EXPECT_TRUE(FileSystemKind::ofMagic(static_cast<long>(0xFF534D42)).polled()) << "CIFS";
  EXPECT_TRUE(FileSystemKind::ofMagic(0x65735546).polled()) << "FUSE";
  EXPECT_FALSE(FileSystemKind::ofMagic(0xEF53).polled()) << "ext4";
  EXPECT_FALSE(FileSystemKind::ofMagic(0x01021994).polled()) << "tmpfs";
}

TEST(FileSystemKind, ReadsMountInfoLines) {
  const auto nfs = FileSystemKind::parseMountInfo(
      "36 35 0:52 / /mnt/my\\040photos rw,relatime shared:12 master:1 - nfs4 nas:/photos rw,vers=4.2");
  ASSERT_TRUE(nfs);
  EXPECT_EQ(nfs->mountPoint, "/mnt/my photos");
  EXPECT_EQ(nfs->type, "nfs4");
  const auto plain = FileSystemKind::parseMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->mountPoint, "/");
  EXPECT_EQ(plain->type, "ext4");
  EXPECT_EQ(FileSystemKind::parseMountInfo("36 35 0:52 / /mnt rw shared:12 nfs4"), std::nullopt) << "no separator";
  EXPECT_EQ(FileSystemKind::parseMountInfo(""), std::nullopt);
  EXPECT_EQ(FileSystemKind::parseMountInfo("36 35 0:52 / /mnt rw -"), std::nullopt) << "no type after it";
}

TEST(FileSystemKind, TellsTheFileSystemOfAPathAndItsMountPoints) {
  EXPECT_EQ(FileSystemKind::of("/proc/self").type(), "proc");
  EXPECT_FALSE(FileSystemKind::of("/proc").polled());
  EXPECT_TRUE(FileSystemKind::isMountPoint("/proc"));
  EXPECT_TRUE(FileSystemKind::isMountPoint("/"));
  test::TempDir dir;
  EXPECT_FALSE(FileSystemKind::isMountPoint(dir.path()));
  EXPECT_FALSE(FileSystemKind::isMountPoint(dir / "not there"));
}

}  // namespace
}  // namespace quorvel
