#include "platform/x11/light/x11_installed_libraries.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace qh::platform::x11 {
namespace {

// The loader's own directories, searched after the cache (ld.so --help lists them).
constexpr const char* SYSTEM_DIRECTORIES[] = {"/lib/" QH_LIBRARY_ARCHITECTURE, "/usr/lib/" QH_LIBRARY_ARCHITECTURE,
                                              "/lib", "/usr/lib"};

// The cache's format since glibc 2.32 (alone, or after the old one): a header, the
// entries, then their strings; offsets count from the header's start.
constexpr std::string_view OLD_MAGIC = "ld.so-1.7.0";
constexpr std::string_view NEW_MAGIC = "glibc-ld.so.cache1.1";
constexpr std::size_t OLD_HEADER = 16, OLD_ENTRY = 12, NEW_HEADER = 48, NEW_ENTRY = 24;

// The flags of an entry for a library of this machine's C library and architecture.
#if defined(__x86_64__)
constexpr std::int32_t THIS_ARCHITECTURE = 0x0303;
#elif defined(__aarch64__)
constexpr std::int32_t THIS_ARCHITECTURE = 0x0a03;
#else
constexpr std::int32_t THIS_ARCHITECTURE = -1;  // the cache is not read
#endif

template <typename T>
T readAt(std::string_view bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The NUL-terminated string at `offset`, or an empty one outside the cache.
std::string_view stringAt(std::string_view cache, std::uint32_t offset) {
  if (offset >= cache.size()) return {};
  const std::string_view rest = cache.substr(offset);
  return rest.substr(0, rest.find('\0'));
}

// Where the new format starts: at 0, or after the old format's entries, 8-byte aligned.
std::string_view newFormat(std::string_view cache) {
  if (cache.starts_with(OLD_MAGIC) && cache.size() >= OLD_HEADER) {
    const std::size_t start = (OLD_HEADER + readAt<std::uint32_t>(cache, 12) * OLD_ENTRY + 7) & ~std::size_t{7};
    cache = start < cache.size() ? cache.substr(start) : std::string_view{};
  }
  if (!cache.starts_with(NEW_MAGIC) || cache.size() < NEW_HEADER) return {};
  return cache;
}

bool fileThere(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool inSystemDirectory(std::string_view soname) {
  for (const char* directory : SYSTEM_DIRECTORIES) {
    if (fileThere(std::string(directory) + "/" + std::string(soname))) return true;
  }
  return false;
}

bool inLoaderCache(std::string_view soname) {
  const int fd = open("/etc/ld.so.cache", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  void* mapped = MAP_FAILED;
  if (fstat(fd, &info) == 0 && info.st_size > 0) {
    mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (mapped == MAP_FAILED) return false;
  const std::string_view cache(static_cast<const char*>(mapped), static_cast<std::size_t>(info.st_size));
  const bool listed = listedInLoaderCache(cache, soname);
  munmap(mapped, cache.size());
  return listed;
}

}  // namespace

bool listedInLoaderCache(std::string_view cache, std::string_view soname) {
  const std::string_view table = newFormat(cache);
  if (table.empty() || THIS_ARCHITECTURE < 0) return false;
  const std::uint32_t count = readAt<std::uint32_t>(table, 20);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = NEW_HEADER + std::size_t{i} * NEW_ENTRY;
    if (entry + NEW_ENTRY > table.size()) return false;
    if (readAt<std::int32_t>(table, entry) != THIS_ARCHITECTURE) continue;
    if (stringAt(table, readAt<std::uint32_t>(table, entry + 4)) != soname) continue;
    if (fileThere(std::string(stringAt(table, readAt<std::uint32_t>(table, entry + 8))))) return true;
  }
  return false;
}

bool installedForTheLoader(std::string_view soname) { return inSystemDirectory(soname) || inLoaderCache(soname); }

}  // namespace qh::platform::x11
