#include "folders/FileSystemKind.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Mount types whose files other machines change. FUSE types are all polled
// but those named in kLocalFuse; "fuse.X" and "fuseblk" are matched apart.
constexpr std::array<std::string_view, 21> kPolledTypes{
    "nfs",   "nfs4",     "cifs",   "smb3",  "smbfs",     "9p",   "ceph", "afs",    "coda",    "ncpfs", "glusterfs",
    "gfs2",  "ocfs2",    "lustre", "davfs", "virtiofs",  "fuse", "sshfs", "orangefs", "beegfs", "gpfs"};
constexpr std::array<std::string_view, 1> kLocalFuse{"fuseblk"};

// statfs's f_type of the same file systems, for when the mount table cannot be read.
struct Magic {
  long value;
  std::string_view type;
};
constexpr std::array<Magic, 13> kPolledMagic{{{0x6969, "nfs"},
                                              {0x517B, "smbfs"},
                                              {static_cast<long>(0xFF534D42), "cifs"},
                                              {static_cast<long>(0xFE534D42), "smb3"},
                                              {0x65735546, "fuse"},
                                              {0x01021997, "9p"},
                                              {0x00C36400, "ceph"},
                                              {0x5346414F, "afs"},
                                              {0x6B414653, "afs"},
                                              {0x73757245, "coda"},
                                              {0x564C, "ncpfs"},
                                              {0x01161970, "gfs2"},
                                              {0x0BD00BD0, "lustre"}}};

bool isPolledType(std::string_view type) {
  for (const auto local : kLocalFuse) {
    if (type == local) return false;
  }
  if (type.starts_with("fuse.") || type.starts_with("fuse3.")) return true;
  for (const auto polled : kPolledTypes) {
    if (type == polled) return true;
  }
  return false;
}

// The mount table escapes space, tab, newline and backslash as \ooo.
std::string unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<FileSystemKind::Mount> mountTable() {
  std::vector<FileSystemKind::Mount> mounts;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    if (auto mount = FileSystemKind::parseMountInfo(line)) mounts.push_back(std::move(*mount));
  }
  return mounts;
}

std::string resolved(const std::string& path) {
  std::error_code error;
  auto real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

bool isUnder(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  return path == mountPoint || (path.starts_with(mountPoint) && path[mountPoint.size()] == '/');
}

}  // namespace

std::optional<FileSystemKind::Mount> FileSystemKind::parseMountInfo(std::string_view line) {
  // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the
  // mount point is the fifth field, the type the first after the lone "-".
  std::vector<std::string_view> fields;
  for (size_t at = 0; at < line.size();) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() < 7) return std::nullopt;
  for (size_t i = 6; i + 1 < fields.size(); ++i) {
    if (fields[i] == "-") return Mount{unescape(fields[4]), std::string(fields[i + 1])};
  }
  return std::nullopt;
}

FileSystemKind FileSystemKind::named(std::string type) {
  const bool polled = isPolledType(type);
  return {std::move(type), polled};
}

FileSystemKind FileSystemKind::ofMagic(long magic) {
  for (const auto& known : kPolledMagic) {
    if (known.value == magic) return {std::string(known.type), true};
  }
  return {"local", false};
}

FileSystemKind FileSystemKind::of(const std::string& path) {
  const std::string real = resolved(path);
  const Mount* best = nullptr;
  const auto mounts = mountTable();
  // The last of equal mount points is the one on top.
  for (const auto& mount : mounts) {
    if (isUnder(real, mount.mountPoint) && (!best || mount.mountPoint.size() >= best->mountPoint.size())) {
      best = &mount;
    }
  }
  if (best) {
    FileSystemKind kind = named(best->type);
    kind.mountPoint_ = best->mountPoint;
    return kind;
  }
  struct statfs info {};
  if (::statfs(real.c_str(), &info) == 0) return ofMagic(static_cast<long>(info.f_type));
  return {"unknown", false};
}

bool FileSystemKind::isMountPoint(const std::string& path) {
  const std::string real = resolved(path);
  struct stat self {};
  struct stat parent {};
  if (::stat(real.c_str(), &self) != 0) return false;
  if (real == "/") return true;
  for (const auto& mount : mountTable()) {
    if (mount.mountPoint == real) return true;
  }
  const std::string above = std::filesystem::path(real).parent_path().string();
  return ::stat(above.c_str(), &parent) == 0 && parent.st_dev != self.st_dev;
}

}  // namespace quorvel
