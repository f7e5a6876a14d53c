#pragma once
// What the kernel says about file locks and descriptors, read from /proc: who holds a
// flock on which file, and which descriptors of a process point at a file.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qh::chaos {

// A file's identity as /proc/locks names it: device and inode.
struct FileId {
  std::uint64_t device = 0;  // st_dev
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileAt(const std::string& path);

struct HeldLock {
  pid_t pid = 0;
  FileId file;
};

// Every granted flock in the system (waiters are left out).
std::vector<HeldLock> heldFlocks();

// The processes holding a flock on `file`.
std::vector<pid_t> holdersOf(const std::vector<HeldLock>& locks, const FileId& file);

// The files `pid` holds a flock on.
std::vector<FileId> filesLockedBy(const std::vector<HeldLock>& locks, pid_t pid);

struct OpenDescriptor {
  int fd = -1;
  FileId file;
  bool closeOnExec = false;
};

// The descriptors of `pid` that are open on regular files (an ended process has none);
// one closed while it is being read is left out.
std::vector<OpenDescriptor> openFiles(pid_t pid);

// The direct children of `pid`, from every one of its threads.
std::vector<pid_t> childrenOf(pid_t pid);

}  // namespace qh::chaos
