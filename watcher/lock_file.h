#pragma once
// The single-owner lock file: one watcher per path holds an exclusive flock on it and
// records itself in it; the others wait in standby and take over when the lock is free.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qh {

// The watcher's label, written into the lock file and the lock events.
void setLockLabel(std::string label);
const std::string& lockLabel();

// The directory of a lock path: the path without its last component ("" for a bare name).
std::string lockDirectory(const std::string& path);

// Opens (creating) the lock file, its directory first; a path that is a symlink or names
// anything but a regular file is an open failure. Never returns on an open failure:
// it reports "open-lock" and ends the process with status 2.
int openLockFile(const std::string& path);

// The descriptor carrying the lock; writes "owner", or "standby" and later "owner".
// Blocks as long as another process holds the lock. The lock it returns is on the file
// at the path when it was taken: a file removed or replaced meanwhile is given up and the
// one now at the path is locked instead.
int acquireOwnership(const std::string& path);

// The descriptor of the file now at the path, locked and recorded, when its lock could be
// taken at once; absent when another process holds it.
std::optional<int> renewOwnership(const std::string& path);

// The most of the lock file's content a standby reads: far more than any owner line.
inline constexpr std::size_t MAX_OWNER_CONTENT_BYTES = 64 * 1024;

// The lock file's content parsed as JSON (an object or an array), else null; null too when
// the content is longer than MAX_OWNER_CONTENT_BYTES.
nlohmann::json currentOwner(const std::string& path);

// Replaces the file's content with this process's owner line.
void noteOwnership(int fd);

std::optional<std::uint64_t> inode(int fd);
std::optional<std::uint64_t> inode(const std::string& path);

}  // namespace qh
