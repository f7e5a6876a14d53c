#include "platform/x11/light/x11_installed_libraries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qh::platform::x11 {
namespace {

struct Entry {
  std::int32_t flags;
  std::string soname, path;
};

void put(std::string& bytes, std::size_t at, const void* value, std::size_t size) {
  if (bytes.size() < at + size) bytes.resize(at + size);
  std::memcpy(bytes.data() + at, value, size);
}

// A loader cache in the current format: header, entries, then their strings.
std::string newCache(const std::vector<Entry>& entries) {
  std::string bytes = "glibc-ld.so.cache1.1";
  const auto count = static_cast<std::uint32_t>(entries.size());
  put(bytes, 20, &count, 4);
  bytes.resize(48 + 24 * entries.size());
  std::string strings;
  const std::size_t stringsAt = bytes.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto key = static_cast<std::uint32_t>(stringsAt + strings.size());
    strings += entries[i].soname + '\0';
    const auto value = static_cast<std::uint32_t>(stringsAt + strings.size());
    strings += entries[i].path + '\0';
    put(bytes, 48 + 24 * i, &entries[i].flags, 4);
    put(bytes, 48 + 24 * i + 4, &key, 4);
    put(bytes, 48 + 24 * i + 8, &value, 4);
  }
  return bytes + strings;
}

// The old format's header and two entries before the current one, 8-byte aligned.
std::string withOldFormatFirst(const std::string& current) {
  std::string bytes = "ld.so-1.7.0";
  const std::uint32_t count = 2;
  put(bytes, 12, &count, 4);
  bytes.resize(16 + 2 * 12);
  return bytes + current;
}

constexpr std::int32_t THIS_ARCHITECTURE = 0x0303;  // x86-64, as the tests run
const std::string PRESENT = "/bin/sh";

TEST(InstalledLibraries, TheCacheListsALibraryOfThisArchitectureAtAPathThatExists) {
  const auto cache = newCache({{0x0003, "libother.so.1", PRESENT}, {THIS_ARCHITECTURE, "libXi.so.6", PRESENT}});
  const struct {
    std::string cache;
    std::string soname;
    bool listed;
  } cases[] = {
      {cache, "libXi.so.6", true},
      {withOldFormatFirst(cache), "libXi.so.6", true},
      {cache, "libother.so.1", false},  // another architecture's
      {cache, "libXi.so", false},       // only the whole name counts
      {newCache({{THIS_ARCHITECTURE, "libXi.so.6", "/nonexistent/libXi.so.6"}}), "libXi.so.6", false},
      {cache.substr(0, 60), "libXi.so.6", false},  // entries cut short
      {std::string(cache.size(), 'x'), "libXi.so.6", false},
      {"", "libXi.so.6", false},
  };
  for (const auto& c : cases) EXPECT_EQ(listedInLoaderCache(c.cache, c.soname), c.listed) << c.soname;
}

TEST(InstalledLibraries, TheMachinesOwnLibrariesAreFoundAndAnUnknownOneIsNot) {
  EXPECT_TRUE(installedForTheLoader("libc.so.6"));
  EXPECT_FALSE(installedForTheLoader("libquillaven-never-installed.so.0"));
}

}  // namespace
}  // namespace qh::platform::x11
