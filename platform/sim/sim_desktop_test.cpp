#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/input_state.h"

namespace qh::sim {
namespace {

using nlohmann::json;

Desktop::Clock::time_point msAgo(int ms) { return Desktop::Clock::now() - std::chrono::milliseconds(ms); }

TEST(SimTimeline, EntriesApplyWhenDue) {
  Desktop desktop({{"input", {{"flags", 0}, {"counters", {{"keyDown", 4294967295u}}}}},
                   {"timeline", json::array({{{"atMs", 100}, {"patch", {{"input", {{"flags", 655360}}}}}},
                                             {{"atMs", 100000}, {"patch", {{"frontmost", nullptr}}}},
                                             {{"afterPosts", 2}, {"bump", {{"keyDown", 2}, {"scrollWheel", 1}}}}})}},
                  ".", msAgo(150));
  desktop.read([](const json& s) {
    EXPECT_EQ(s["input"]["flags"], 655360);  // 150 ms since start: the first entry is due
    EXPECT_FALSE(s.contains("timeline"));
  });
  desktop.recordPost({});
  desktop.read([](const json& s) { EXPECT_EQ(s["input"]["counters"]["keyDown"], 4294967295u); });
  desktop.recordPost({});
  desktop.read([](const json& s) {
    EXPECT_EQ(s["input"]["counters"]["keyDown"], 1u);  // wrapped at 2^32
    EXPECT_EQ(s["input"]["counters"]["scrollWheel"], 1u);
    EXPECT_FALSE(s.contains("frontmost"));
  });
}

TEST(SimTimeline, FrontmostReadTriggerChangesWhatThatReadSees) {
  Desktop desktop({{"frontmost", 501},
                   {"input", {{"counters", {{"keyDown", 0}}}}},
                   {"timeline", json::array({{{"beforeFrontmostRead", 2}, {"patch", {{"frontmost", 777}}}},
                                             {{"beforeFrontmostRead", 3}, {"bump", {{"keyDown", 1}}}}})}},
                  ".", Desktop::Clock::now());
  const auto front = [&desktop] {
    desktop.countFrontmostRead();
    return desktop.read([](const json& s) { return s["frontmost"].get<int>(); });
  };
  EXPECT_EQ(front(), 501);
  desktop.recordPost({});  // posts do not count as looks
  EXPECT_EQ(front(), 777);
  desktop.read([](const json& s) { EXPECT_EQ(s["input"]["counters"]["keyDown"], 0u); });
  front();
  desktop.read([](const json& s) { EXPECT_EQ(s["input"]["counters"]["keyDown"], 1u); });
}

TEST(SimTimeline, MalformedEntriesAreNamed) {
  const struct {
    json timeline;
    std::string message;
  } cases[] = {
      {json::object(), "\"timeline\" must be an array"},
      {json::array({{{"patch", json::object()}}}), "timeline[0]: needs exactly one of \"atMs\", \"afterPosts\" and \"beforeFrontmostRead\""},
      {json::array({{{"atMs", 1}, {"afterPosts", 1}, {"signal", "TERM"}}}), "timeline[0]: needs exactly one of"},
      {json::array({{{"atMs", -1}, {"signal", "TERM"}}}), "\"atMs\" must be a number >= 0"},
      {json::array({{{"afterPosts", 0}, {"signal", "TERM"}}}), "\"afterPosts\" must be a whole number >= 1"},
      {json::array({{{"beforeFrontmostRead", 1.5}, {"signal", "TERM"}}}), "\"beforeFrontmostRead\" must be a whole number >= 1"},
      {json::array({{{"beforeFrontmostRead", 1}, {"afterPosts", 1}, {"signal", "TERM"}}}), "needs exactly one of"},
      {json::array({{{"atMs", 1}}}), "needs a \"patch\", a \"bump\" or a \"signal\""},
      {json::array({{{"atMs", 1}, {"bump", {{"keydown", 1}}}}}), "unknown counter \"keydown\""},
      {json::array({{{"atMs", 1}}, {{"atMs", 1}, {"signal", "SIGTERM"}}}), "timeline[0]"},
  };
  for (const auto& c : cases) {
    try {
      Desktop desktop({{"timeline", c.timeline}}, ".", Desktop::Clock::now());
      ADD_FAILURE() << "accepted " << c.timeline;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(SimJournal, OneLinePerEffectWithPostsCounted) {
  char dir[] = "/tmp/quillaven-journal-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    Desktop desktop({{"journal", "effects.jsonl"}}, dir, Desktop::Clock::now());
    desktop.record("activationPolicy", {{"policy", 2}});
    desktop.recordPost({{"type", "keyDown"}, {"pid", 501}});
    EXPECT_EQ(desktop.posts(), 1u);
  }
  std::ifstream file(std::string(dir) + "/effects.jsonl");
  std::string first, second, third;
  std::getline(file, first);
  std::getline(file, second);
  EXPECT_FALSE(std::getline(file, third));
  const auto a = json::parse(first), b = json::parse(second);
  EXPECT_EQ(a["effect"], "activationPolicy");
  EXPECT_EQ(a["policy"], 2);
  EXPECT_EQ(a["seq"], 1);
  EXPECT_EQ(a["helperPid"], getpid());
  EXPECT_EQ(b["effect"], "post");
  EXPECT_EQ(b["pid"], 501);  // the effect's own fields, beside the bookkeeping
  std::remove((std::string(dir) + "/effects.jsonl").c_str());
  rmdir(dir);
}

TEST(SimInputState, ReadsTheDocumentWithDefaults) {
  installDesktop(std::make_unique<Desktop>(
      json{{"input", {{"flags", 0x20000}, {"counters", {{"scrollWheel", 9}}}, {"buttons", {{"right", true}}}, {"secureInput", "yes"}}}},
      ".", Desktop::Clock::now()));
  auto& input = platform::inputState();
  EXPECT_EQ(input.flags(), 0x20000u);
  EXPECT_EQ(input.eventCount(platform::CountedEvent::scrollWheel), 9u);
  EXPECT_EQ(input.eventCount(platform::CountedEvent::keyDown), 0u);
  EXPECT_TRUE(input.buttonDown(platform::MouseButton::right));
  EXPECT_FALSE(input.buttonDown(platform::MouseButton::left));
  EXPECT_FALSE(input.secureInputEnabled());  // not a Boolean: the default
}

}  // namespace
}  // namespace qh::sim
