#include "platform/x11/light/x11_light_connection.h"

#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

xcb_connection_t* connect() {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  if (!xcb_connection_has_error(connection)) {
    setDefaultScreen(connection, screen);
    return connection;
  }
  xcb_disconnect(connection);
  return nullptr;
}

}  // namespace

xcb_connection_t* lightConnection() {
  static xcb_connection_t* const shared = connect();
  return shared;
}

}  // namespace qh::platform::x11
