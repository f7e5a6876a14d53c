// The tool as two images: the light executable runs every mode but the overlay and the
// keyboard, which it hands to the full image by exec, found from its own location only.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "tests/harness.h"

namespace qh::test {
namespace {

namespace fs = std::filesystem;

const std::string KEY_REQUEST = R"({"type":"key","targetBundleId":"com.example.notes","key":"s","using":["command down"]})";

std::string symbolsOf(const std::string& path) {
  std::string text;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("nm -C '" + path + "'").c_str(), "r"), pclose);
  char chunk[65536];
  for (std::size_t n; pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) text.append(chunk, n);
  return text;
}

// Whatever a light mode comes to use, ICU and cairo must stay out of the light image: their
// tables would be relocated at every start of every mode.
TEST(FullImage, TheLightImageHasNeitherIcuNorCairo) {
  const auto light = symbolsOf(QH_BINARY), full = symbolsOf(QH_FULL_IMAGE);
  for (const char* library : {"icu_", " cairo_create", " FT_Init_FreeType", " pixman_"}) {
    EXPECT_NE(full.find(library), std::string::npos) << library << " (the check would find nothing)";
    EXPECT_EQ(light.find(library), std::string::npos) << library;
  }
}

// Where the executable lies decides where the full image is looked for: beside it, or in
// <prefix>/lib/quillaven-helper/ when it is <prefix>/bin/quillaven-helper. Without it the
// overlay and the keyboard end with status 70 and a message naming the path; the other
// modes never need it.
TEST(FullImage, OverlayAndKeyboardRunInTheFullImageFoundFromTheExecutablesPlace) {
  Sandbox box;
  fs::create_directories(box.path("alone"));
  fs::create_directories(box.path("prefix/bin"));
  fs::create_directories(box.path("prefix/lib/quillaven-helper"));
  fs::copy_file(QH_BINARY, box.path("alone/quillaven-helper"));
  fs::copy_file(QH_BINARY, box.path("prefix/bin/quillaven-helper"));
  fs::copy_file(QH_FULL_IMAGE, box.path("prefix/lib/quillaven-helper/quillaven-helper-full"));

  const auto keyboard = [](const std::string& program) {
    return run({.args = {"--computer-input"}, .input = KEY_REQUEST, .program = program});
  };
  EXPECT_EQ(lastLine(keyboard(QH_BINARY))["ok"], true);
  EXPECT_EQ(lastLine(keyboard(box.path("prefix/bin/quillaven-helper")))["ok"], true);

  const auto missing = box.path("alone/quillaven-helper-full");
  for (const char* mode : {"--computer-input", "--computer-pointer-overlay"}) {
    const auto result = run({.args = {mode}, .input = KEY_REQUEST, .program = box.path("alone/quillaven-helper")});
    EXPECT_EQ(result.status, 70) << mode;
    EXPECT_EQ(result.out, "") << mode;
    EXPECT_NE(result.err.find("the full image " + missing + " did not start"), std::string::npos) << result.err;
  }
  const auto status = run({.args = {"--computer-status"}, .program = box.path("alone/quillaven-helper")});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(lastLine(status)["ok"], true);
  const auto launched = run({.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 3"}, .program = box.path("alone/quillaven-helper")});
  EXPECT_EQ(launched.status, 3);
}

}  // namespace
}  // namespace qh::test
