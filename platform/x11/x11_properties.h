#pragma once
// Reading window properties and naming atoms, on xcb alone: the backend's module reaches
// them through its Xlib connection's xcb side (`xcbOf`), the light image through a
// connection of its own (platform/x11/light/), which links no Xlib. Every reader answers
// an empty or absent value when the window or the property is gone or of another format,
// and nothing at all without a connection.
//
// A property can also be asked for now and its reply taken later (`requestProperty`,
// then `longReply` or `textReply`): requests sent one after the other and answered
// together cost one round trip to the server for all of them, rather than one each.
#include <X11/X.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qh::platform::x11 {

// The root window of the connection's default screen (the one its display name names, as
// Xlib's DefaultRootWindow has it): the first unless whoever opened the connection said
// otherwise.
Window rootWindow(xcb_connection_t* connection);
void setDefaultScreen(xcb_connection_t* connection, int screen);

// The atom for `name`, created when missing; remembered per connection-less name.
Atom atom(xcb_connection_t* connection, const char* name);

// Asks for every one of `names` not yet remembered in one round trip, so that `atom`
// answers them without asking the server.
void internAtoms(xcb_connection_t* connection, const std::vector<const char*>& names);

// A property of 32-bit items (CARDINAL, WINDOW, ATOM…) as unsigned longs, as Xlib hands them.
std::vector<unsigned long> longProperty(xcb_connection_t* connection, Window window, const char* name);

// The first 32-bit item, if any.
std::optional<unsigned long> firstLong(xcb_connection_t* connection, Window window, const char* name);

// Sends the request for the whole property (up to 1 MiB) without waiting for its reply.
xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, Window window, Atom property);

// The reply to `requestProperty`: 32-bit items as `longProperty` reads them, or text
// (UTF8_STRING or STRING) split at its NUL bytes. Each cookie's reply is taken exactly once.
std::vector<unsigned long> longReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
std::vector<std::string> textReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
// As `longReply`, but nothing where the window has no such property: a property set to no
// items is an empty list.
std::optional<std::vector<unsigned long>> longListReply(xcb_connection_t* connection,
                                                        xcb_get_property_cookie_t cookie);

// The reply to any request sent through xcb, or null when the server answered with an error
// (the window was gone, for one); the error is taken and dropped here, so that it never
// reaches Xlib's error handler.
template <typename Reply>
using OwnedReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply, typename Cookie>
OwnedReply<Reply> takeReply(xcb_connection_t* connection,
                            Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  OwnedReply<Reply> answer{reply(connection, cookie, &error), &std::free};
  if (error) {
    std::free(error);
    answer.reset();
  }
  return answer;
}

}  // namespace qh::platform::x11
