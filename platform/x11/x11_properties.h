#pragma once
// Reading window properties and naming atoms. Every reader answers an empty or absent
// value when the window or the property is gone or of another format.
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace qh::platform::x11 {

// The atom for `name`, created when missing; remembered per connection-less name.
Atom atom(Display* dpy, const char* name);

// A property of 32-bit items (CARDINAL, WINDOW, ATOM…) as unsigned longs, as Xlib hands them.
std::vector<unsigned long> longProperty(Display* dpy, Window window, const char* name);

// A text property (UTF8_STRING or STRING) split at its NUL bytes; empty when absent.
std::vector<std::string> textProperty(Display* dpy, Window window, const char* name);

// The first 32-bit item, if any.
std::optional<unsigned long> firstLong(Display* dpy, Window window, const char* name);

}  // namespace qh::platform::x11
