#pragma once
// Reading window properties and naming atoms. Every reader answers an empty or absent
// value when the window or the property is gone or of another format.
//
// A property can also be asked for now and its reply taken later (`requestProperty`,
// then `longReply` or `textReply`): requests sent one after the other and answered
// together cost one round trip to the server for all of them, rather than one each.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qh::platform::x11 {

// The atom for `name`, created when missing; remembered per connection-less name.
Atom atom(Display* dpy, const char* name);

// Asks for every one of `names` not yet remembered in one round trip, so that `atom`
// answers them without asking the server.
void internAtoms(Display* dpy, const std::vector<const char*>& names);

// A property of 32-bit items (CARDINAL, WINDOW, ATOM…) as unsigned longs, as Xlib hands them.
std::vector<unsigned long> longProperty(Display* dpy, Window window, const char* name);

// The first 32-bit item, if any.
std::optional<unsigned long> firstLong(Display* dpy, Window window, const char* name);

// Sends the request for the whole property (up to 1 MiB) without waiting for its reply.
xcb_get_property_cookie_t requestProperty(Display* dpy, Window window, Atom property);

// The reply to `requestProperty`: 32-bit items as `longProperty` reads them, or text
// (UTF8_STRING or STRING) split at its NUL bytes. Each cookie's reply is taken exactly once.
std::vector<unsigned long> longReply(Display* dpy, xcb_get_property_cookie_t cookie);
std::vector<std::string> textReply(Display* dpy, xcb_get_property_cookie_t cookie);
// As `longReply`, but nothing where the window has no such property: a property set to no
// items is an empty list.
std::optional<std::vector<unsigned long>> longListReply(Display* dpy, xcb_get_property_cookie_t cookie);

// The reply to any request sent through xcb, or null when the server answered with an error
// (the window was gone, for one); the error is taken and dropped here, so that it never
// reaches Xlib's error handler.
template <typename Reply>
using OwnedReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply, typename Cookie>
OwnedReply<Reply> takeReply(Display* dpy, Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                            Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  OwnedReply<Reply> answer{reply(XGetXCBConnection(dpy), cookie, &error), &std::free};
  if (error) {
    std::free(error);
    answer.reset();
  }
  return answer;
}

}  // namespace qh::platform::x11
