#include "tests/chaos/proc_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

std::vector<HeldLock> heldFlocks() {
  std::vector<HeldLock> locks;
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    if (kind != "FLOCK") continue;  // "->" marks a waiter; POSIX and OFD locks are not ours
    fields >> mode >> access >> pid >> file;
    if (const auto id = parseLockedFile(file)) locks.push_back({static_cast<pid_t>(std::stol(pid)), *id});
  }
  return locks;
}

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
