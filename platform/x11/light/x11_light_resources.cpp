// X-Resource in the light image: libxcb-res is linked in, so its table is always there
// (the module opens the library instead: x11_extension_libraries.cpp).
#include "platform/x11/x11_resource_functions.h"

namespace qh::platform::x11 {

const ResourceFunctions* resources() {
  static const ResourceFunctions linked{&xcb_res_id,
                                        &xcb_res_query_client_ids,
                                        &xcb_res_query_client_ids_reply,
                                        &xcb_res_query_client_ids_ids_iterator,
                                        &xcb_res_client_id_value_next,
                                        &xcb_res_client_id_value_value};
  return &linked;
}

}  // namespace qh::platform::x11
