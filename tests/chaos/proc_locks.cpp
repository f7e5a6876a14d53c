#include "tests/chaos/proc_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fstream>
#include <sstream>

namespace qh::chaos {
namespace {

// "fe:00:10952893": major and minor in hex, the inode in decimal.
std::optional<FileId> parseLockedFile(const std::string& text) {
  unsigned major = 0, minor = 0;
  unsigned long long inode = 0;
  if (std::sscanf(text.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) return std::nullopt;
  return FileId{makedev(major, minor), inode};
}

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* entry = readdir(d)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(d);
  return names;
}

// Absent when the descriptor was closed meanwhile.
std::optional<bool> closeOnExecIn(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  std::string key;
  while (in >> key) {
    if (key == "flags:") {
      std::string octal;
      in >> octal;
      return (std::stoul(octal, nullptr, 8) & O_CLOEXEC) != 0;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileId> fileAt(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

namespace {

LockTable readLockTableOnce() {
  LockTable table;
  const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return table;
  int reads = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ++reads;
    table.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  table.whole = reads <= 1;
  std::istringstream lines(table.text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    if (kind != "FLOCK") continue;  // "->" marks a waiter; POSIX and OFD locks are not ours
    fields >> mode >> access >> pid >> file;
    if (const auto id = parseLockedFile(file)) table.held.push_back({static_cast<pid_t>(std::stol(pid)), *id});
  }
  return table;
}

}  // namespace

LockTable readLockTable() {
  // Even a table of two or three kilobytes sometimes comes in two reads; another try
  // usually gets it whole.
  LockTable table;
  for (int attempt = 0; attempt < 20; ++attempt) {
    table = readLockTableOnce();
    if (table.whole) break;
  }
  return table;
}

std::vector<HeldLock> heldFlocks() { return readLockTable().held; }

std::vector<pid_t> holdersOf(const std::vector<HeldLock>& locks, const FileId& file) {
  std::vector<pid_t> pids;
  for (const auto& lock : locks) {
    if (lock.file == file) pids.push_back(lock.pid);
  }
  return pids;
}

std::vector<FileId> filesLockedBy(const std::vector<HeldLock>& locks, pid_t pid) {
  std::vector<FileId> files;
  for (const auto& lock : locks) {
    if (lock.pid == pid) files.push_back(lock.file);
  }
  return files;
}

std::vector<OpenDescriptor> openFiles(pid_t pid) {
  std::vector<OpenDescriptor> open;
  const std::string base = "/proc/" + std::to_string(pid);
  for (const auto& name : entriesOf(base + "/fd")) {
    struct stat info {};
    // stat follows the link to the open file, also to one no longer at any path.
    if (stat((base + "/fd/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto closeOnExec = closeOnExecIn(base + "/fdinfo/" + name);
    // A descriptor closed (and perhaps reused) between the two reads says nothing.
    if (!closeOnExec) continue;
    open.push_back({std::stoi(name), FileId{info.st_dev, info.st_ino}, *closeOnExec});
  }
  return open;
}

std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& tid : entriesOf(base)) {
    std::ifstream in(base + "/" + tid + "/children");
    pid_t child = 0;
    while (in >> child) children.push_back(child);
  }
  return children;
}

}  // namespace qh::chaos
