#include "platform/x11/x11_server_extensions.h"

// The requests' wire forms come from the extensions' protocol headers, and the versions this
// tool announces are those their libraries announce, so the server hears what it heard
// when the libraries asked.
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/composite.h>
#include <X11/extensions/compositeproto.h>
#include <X11/extensions/xtestproto.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <initializer_list>

#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

// xcb's names of the extensions; xcb remembers per connection what the server said of each.
xcb_extension_t xinputExtension{"XInputExtension", 0};
xcb_extension_t xtestExtension{"XTEST", 0};
xcb_extension_t compositeExtension{"Composite", 0};
xcb_extension_t damageExtension{"DAMAGE", 0};

// The connection's xcb side, or null without a connection. All four extensions are asked
// about without waiting: the first check's wait answers both checks'.
xcb_connection_t* askingAboutExtensions(xcb_connection_t* connection) {
  if (!connection) return nullptr;
  for (xcb_extension_t* extension : {&xinputExtension, &xtestExtension, &compositeExtension, &damageExtension}) {
    xcb_prefetch_extension_data(connection, extension);
  }
  return connection;
}

bool present(xcb_connection_t* connection, xcb_extension_t& extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, &extension);
  return data && data->present;
}

bool bothPresent(xcb_connection_t* connection, xcb_extension_t& one, xcb_extension_t& other) {
  return connection && present(connection, one) && present(connection, other);
}

// Sends `request`, an extension's request in its wire form whose first four bytes (the
// opcodes and the length) xcb fills in; its reply or error is waited for with `reply`.
template <typename Request>
unsigned sendRequest(xcb_connection_t* connection, xcb_extension_t& extension, std::uint8_t minorOpcode,
                     Request& request) {
  static_assert(sizeof(Request) % 4 == 0, "a request is a whole number of 4-byte units");
  iovec parts[3]{};  // xcb uses the two before the request's own
  parts[2] = {&request, sizeof request};
  const xcb_protocol_request_t protocol{1, &extension, minorOpcode, 0};
  return xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

// The reply to the request `sequence`, or null when the server answered with an error.
template <typename Reply>
OwnedReply<Reply> reply(xcb_connection_t* connection, unsigned sequence) {
  xcb_generic_error_t* error = nullptr;
  OwnedReply<Reply> answer{static_cast<Reply*>(xcb_wait_for_reply(connection, sequence, &error)), &std::free};
  if (error) {
    std::free(error);
    answer.reset();
  }
  return answer;
}

bool atLeast(unsigned major, unsigned minor, unsigned wantedMajor, unsigned wantedMinor) {
  return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

}  // namespace

bool serverOffersPointerInput(xcb_connection_t* server) {
  xcb_connection_t* connection = askingAboutExtensions(server);
  if (!bothPresent(connection, xinputExtension, xtestExtension)) return false;
  xXIQueryVersionReq xinput{};
  xinput.major_version = 2;
  xinput.minor_version = 2;
  xXTestGetVersionReq xtest{};
  xtest.majorVersion = XTestMajorVersion;
  xtest.minorVersion = XTestMinorVersion;
  const unsigned xinputSequence = sendRequest(connection, xinputExtension, X_XIQueryVersion, xinput);
  const unsigned xtestSequence = sendRequest(connection, xtestExtension, X_XTestGetVersion, xtest);
  const auto xinputVersion = reply<xXIQueryVersionReply>(connection, xinputSequence);
  const auto xtestVersion = reply<xXTestGetVersionReply>(connection, xtestSequence);
  return xinputVersion && atLeast(xinputVersion->major_version, xinputVersion->minor_version, 2, 2) && xtestVersion;
}

bool serverOffersWindowCapture(xcb_connection_t* server) {
  xcb_connection_t* connection = askingAboutExtensions(server);
  if (!bothPresent(connection, compositeExtension, damageExtension)) return false;
  xCompositeQueryVersionReq composite{};
  composite.majorVersion = COMPOSITE_MAJOR;
  composite.minorVersion = COMPOSITE_MINOR;
  const auto version =
      reply<xCompositeQueryVersionReply>(connection, sendRequest(connection, compositeExtension,
                                                                 X_CompositeQueryVersion, composite));
  return version && atLeast(version->majorVersion, version->minorVersion, 0, 2);
}

}  // namespace qh::platform::x11
