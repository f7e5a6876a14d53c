#pragma once
// A picture in memory: 8-bit red, green, blue and alpha per pixel, rows top to bottom with
// no padding between them. Alpha is straight (not premultiplied); 255 is opaque.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qh {

// Allocates like std::allocator, but an element made without a value is left as the memory
// holds it instead of being zeroed. A capture's picture is megabytes that its producer
// writes whole: zeroing it first cost a pass over all of it, on one thread, before the
// parallel work could start. Elements made with a value (a fill, a copy) get that value.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A picture's bytes. Sizing one without a value (constructor with a count, resize) leaves
// the new bytes undefined: only for code that writes every one of them next.
using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// Pixel bytes compare with a plain byte vector by their contents.
inline bool operator==(const PixelBytes& a, const std::vector<std::uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

struct Image {
  int width = 0, height = 0;
  PixelBytes rgba;  // width × height × 4 bytes

  // Every pixel zero: transparent black.
  static Image blank(int width, int height) { return {width, height, PixelBytes(byteCount(width, height), 0)}; }
  // Every byte undefined until written: for producers that write every pixel themselves.
  static Image forOverwrite(int width, int height) { return {width, height, PixelBytes(byteCount(width, height))}; }

  static std::size_t byteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4; }
  std::uint8_t* row(int y) { return rgba.data() + static_cast<std::size_t>(y) * rowBytes(); }
  const std::uint8_t* row(int y) const { return rgba.data() + static_cast<std::size_t>(y) * rowBytes(); }
};

}  // namespace qh
