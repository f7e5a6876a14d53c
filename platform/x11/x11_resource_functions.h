#pragma once
// libxcb-res: the X-Resource extension, its identity (a variable of the library's, which
// xcb's extension requests take) and the one request the backend sends. The module opens
// the library itself, on the first window that names no process
// (x11_extension_libraries.cpp); the light image links it (platform/x11/light/).
#include <xcb/res.h>

namespace qh::platform::x11 {

struct ResourceFunctions {
  xcb_extension_t* id;
  decltype(&xcb_res_query_client_ids) queryClientIds;
  decltype(&xcb_res_query_client_ids_reply) queryClientIdsReply;
  decltype(&xcb_res_query_client_ids_ids_iterator) idsIterator;
  decltype(&xcb_res_client_id_value_next) valueNext;
  decltype(&xcb_res_client_id_value_value) valueValue;
};
// Null when the library cannot be had.
const ResourceFunctions* resources();

}  // namespace qh::platform::x11
