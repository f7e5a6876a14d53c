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

// The kernel's lock table. The kernel may hand out /proc/locks in several reads (even a
// table of a few kilobytes) and lets the locks change between them, so a table read in
// pieces can show a lock twice or two moments at once: only a `whole` table is one moment.
struct LockTable {
  std::vector<HeldLock> held;  // every granted flock (waiters are left out)
  bool whole = true;           // read in a single read()
  std::string text;            // as read, for reports
};

// Tries a few times for a table in one read; `whole` says whether it got one.
LockTable readLockTable();

// Every granted flock in the system.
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
