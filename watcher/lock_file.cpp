#include "watcher/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/emit.h"
#include "base/json_text.h"
#include "watcher/owner_content.h"

namespace qh {
namespace {

constexpr int STATUS_LOCK_FAILURE = 2;

std::string& labelStorage() {
  static std::string label = "quillaven";
  return label;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates `dir` and its missing parents with permissions 0700; an existing directory is
// fine. Returns a description of the failure, if any.
std::optional<std::string> createDirectories(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  struct stat info {};
  if (stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::nullopt;
    return dir + ": " + std::strerror(ENOTDIR);
  }
  if (errno != ENOENT) return dir + ": " + std::strerror(errno);
  if (auto failure = createDirectories(lockDirectory(dir))) return failure;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return dir + ": " + std::strerror(errno);
  chmod(dir.c_str(), 0700);  // the mode given to mkdir is narrowed by the umask
  return std::nullopt;
}

// The lock file at `path`, created if missing, or -1 with errno set. The owner truncates
// and rewrites it, so the path must name a regular file of its own: a symlink (planted in
// a shared directory, or the user's own) is never followed, which would overwrite its
// target or create a file where it points; a FIFO or device is refused (EINVAL) without
// waiting on it.
int openRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

nlohmann::json ownerLine() {
  return {{"pid", static_cast<long long>(getpid())}, {"label", lockLabel()}};
}

// The lock file's content, when it is at most `limit` bytes: an owner line is short, and
// a standby line carries the content, so a huge file must not become a huge line.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
      if (data.size() <= limit) continue;
    } else if (n < 0 && errno == EINTR) {
      continue;
    }
    close(fd);
    if (n == 0) return data;
    return std::nullopt;
  }
}

}  // namespace

void setLockLabel(std::string label) { labelStorage() = std::move(label); }
const std::string& lockLabel() { return labelStorage(); }

std::string lockDirectory(const std::string& path) {
  const std::string trimmed = withoutTrailingSlashes(path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return withoutTrailingSlashes(trimmed.substr(0, slash));
}

int openLockFile(const std::string& path) {
  if (auto failure = createDirectories(lockDirectory(path))) {
    emit({{"type", "error"}, {"reason", "lock-directory"}, {"detail", *failure}});
  }
  const int fd = openRegularFile(path);
  if (fd < 0) {
    emitAndEnd({{"type", "error"}, {"reason", "open-lock"}, {"errno", errno}, {"lock", path}},
               STATUS_LOCK_FAILURE);
  }
  return fd;
}

namespace {
void waitForLock(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    emitAndEnd({{"type", "error"}, {"reason", "flock"}, {"errno", errno}}, STATUS_LOCK_FAILURE);
  }
}
}  // namespace

int acquireOwnership(const std::string& path) {
  bool announced = false;
  for (;;) {
    const int fd = openLockFile(path);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (!announced) {
        auto standby = ownerLine();
        standby["type"] = "standby";
        standby["owner"] = currentOwner(path);
        emit(standby);
        announced = true;
      }
      waitForLock(fd);
    }
    // The file may have been removed or replaced while this process opened it or waited
    // for it; a lock on a file no longer at the path excludes nobody, so it starts over
    // on the file that is there now (quietly: it is still the same standby).
    if (inode(fd) == inode(path)) {
      noteOwnership(fd);
      auto owner = ownerLine();
      owner["type"] = "owner";
      emit(owner);
      return fd;
    }
    close(fd);
  }
}

std::optional<int> renewOwnership(const std::string& path) {
  const int fd = openLockFile(path);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return std::nullopt;
  }
  noteOwnership(fd);
  return fd;
}

nlohmann::json currentOwner(const std::string& path) {
  const auto text = readSmallFile(path, MAX_OWNER_CONTENT_BYTES);
  if (!text) return nullptr;
  return ownerFromContent(*text);
}

void noteOwnership(int fd) {
  (void)!ftruncate(fd, 0);
  std::string line = jsonText(ownerLine()).value_or("{}");
  line.push_back('\n');
  (void)!pwrite(fd, line.data(), line.size(), 0);
}

std::optional<std::uint64_t> inode(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_ino);
}

std::optional<std::uint64_t> inode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_ino);
}

}  // namespace qh
