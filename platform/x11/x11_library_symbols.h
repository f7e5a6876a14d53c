#pragma once
// A shared library opened at run time by its soname, and the functions looked up in it.
// It stays loaded for the life of the process once every function was found; a library
// that lacks one of them is closed again and counts as absent.
#include <dlfcn.h>

#include <optional>

namespace qh::platform::x11 {

class LibrarySymbols {
 public:
  // RTLD_LOCAL: the library's names do not join the process's global scope, where they
  // could bind other libraries' lookups.
  explicit LibrarySymbols(const char* soname) : handle_(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {}
  LibrarySymbols(const LibrarySymbols&) = delete;
  LibrarySymbols& operator=(const LibrarySymbols&) = delete;
  ~LibrarySymbols() {
    if (handle_ && !complete_) dlclose(handle_);
  }

  // Sets `pointer` to the function (or variable) `name`, or to null when the library lacks it.
  template <typename Function>
  void bind(Function& pointer, const char* name) {
    pointer = handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    complete_ = complete_ && pointer;
  }

  // Whether the library loaded and had every function bound so far.
  bool complete() const { return handle_ && complete_; }

 private:
  void* handle_;
  bool complete_ = true;
};

// The table of `soname`'s functions that `bindAll` binds, loaded on the first call, once,
// whichever thread makes it; null when the library does not load or lacks one of them: a
// library is there as a whole or not at all.
template <typename Functions, void (*bindAll)(LibrarySymbols&, Functions&)>
const Functions* loadedOnce(const char* soname) {
  static const auto functions = [soname]() -> std::optional<Functions> {
    LibrarySymbols symbols(soname);
    Functions bound{};
    bindAll(symbols, bound);
    if (!symbols.complete()) return std::nullopt;
    return bound;
  }();
  return functions ? &*functions : nullptr;
}

}  // namespace qh::platform::x11
