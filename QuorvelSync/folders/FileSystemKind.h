#pragma once
// FileSystemKind: what the mount table says of the file system that holds a
// folder, and whether inotify on this computer sees every change made in it.
// On a network or FUSE file system (NFS, CIFS/SMB, sshfs and other FUSE
// mounts, 9p, ceph...) it sees only the changes made through this
// computer's own mount, so such a folder is also polled. FUSE file systems
// on a local disk ("fuseblk": NTFS, exFAT) are changed only through their
// mount and are watched like any other.
//
// Stateless; every function reads the system anew and may be called from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class FileSystemKind {
 public:
  // One line of the mount table (/proc/self/mountinfo).
  struct Mount {
    std::string mountPoint;  // unescaped
    std::string type;        // "ext4", "nfs4", "fuse.sshfs"
  };

  // The kind of the file system holding `path`: the mount table's entry of
  // the longest mount point above it (symbolic links resolved), or, when the
  // table cannot be read, statfs's type. "unknown" (watched) when neither works.
  static FileSystemKind of(const std::string& path);
  // By the mount table's type name.
  static FileSystemKind named(std::string type);
  // By statfs's f_type, when there is no mount table to ask.
  static FileSystemKind ofMagic(long magic);

  const std::string& type() const { return type_; }
  // Where the file system is mounted; empty when the mount table could not say.
  const std::string& mountPoint() const { return mountPoint_; }
  // Whether changes made elsewhere reach this computer without inotify seeing them.
  bool polled() const { return polled_; }

  // Whether `path` is a mount point now: the mount table lists it, or its
  // device differs from its parent's. False for a path that is not there.
  static bool isMountPoint(const std::string& path);
  // Parses one line of /proc/self/mountinfo; none when it is malformed.
  static std::optional<Mount> parseMountInfo(std::string_view line);

 private:
  FileSystemKind(std::string type, bool polled, std::string mountPoint = {})
      : type_(std::move(type)), mountPoint_(std::move(mountPoint)), polled_(polled) {}

  std::string type_;
  std::string mountPoint_;
  bool polled_ = false;
};

}  // namespace quorvel
