#pragma once
// Modifier masks in the event flag word, as the system reports held modifiers and as
// synthesised events carry them. The watcher, the keyboard tool and the self-test share them.
#include <cstdint>

namespace qh {

inline constexpr std::uint64_t SHIFT = 0x20000;
inline constexpr std::uint64_t CTRL = 0x40000;
inline constexpr std::uint64_t ALT = 0x80000;  // the Option key
inline constexpr std::uint64_t CMD = 0x100000;
inline constexpr std::uint64_t FN = 0x800000;
// The modifiers the watcher pays attention to. Caps Lock (0x10000), the numeric-pad flag
// (0x200000) and Help (0x400000) lie outside it, so they never count as held.
inline constexpr std::uint64_t MODIFIERS = SHIFT | CTRL | ALT | CMD | FN;
// The dictation chord: Shift and Option together.
inline constexpr std::uint64_t CHORD = SHIFT | ALT;

static_assert(MODIFIERS == 0x9E0000);
static_assert(CHORD == 0xA0000);

}  // namespace qh
