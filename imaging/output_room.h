#pragma once
// Room for a compressor's worst case, which is rarely reached: deflate's bound is about the
// input's size, while a window's picture shrinks ten- to thirty-fold.
//
// From the heap such room costs more than it looks. The capture keeps its heap in huge
// pages, and the first byte written into a fresh 2 MB stretch brings all of it in, zeroed
// by the kernel; the blocks allocated after the room then land on fresh stretches of their
// own. Mapped on its own in small pages, the room costs only the pages actually written.
#include <cstddef>

namespace qh {

class OutputRoom {
 public:
  // Room for `bytes` bytes, left unset; empty (false) when the system has no memory for it.
  explicit OutputRoom(std::size_t bytes);
  ~OutputRoom();
  OutputRoom(const OutputRoom&) = delete;
  OutputRoom& operator=(const OutputRoom&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace qh
