#include "platform/x11/x11_library_symbols.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qh::platform::x11 {
namespace {

TEST(X11LibrarySymbols, ALibraryWithEveryFunctionIsComplete) {
  LibrarySymbols library("libc.so.6");
  decltype(&std::strlen) length = nullptr;
  library.bind(length, "strlen");
  ASSERT_TRUE(library.complete());
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
}

TEST(X11LibrarySymbols, AMissingFunctionOrLibraryMakesItAbsent) {
  decltype(&std::strlen) length = nullptr;
  decltype(&std::strlen) missing = &std::strlen;
  LibrarySymbols lacking("libc.so.6");
  lacking.bind(missing, "qh_no_such_function");
  lacking.bind(length, "strlen");
  EXPECT_FALSE(lacking.complete());
  EXPECT_EQ(missing, nullptr);

  LibrarySymbols absent("libqh-no-such-library.so.0");
  absent.bind(length, "strlen");
  EXPECT_FALSE(absent.complete());
  EXPECT_EQ(length, nullptr);
}

}  // namespace
}  // namespace qh::platform::x11
