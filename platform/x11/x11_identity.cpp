#include "platform/x11/x11_identity.h"

#include <climits>
#include <map>

#include "platform/program_name.h"
#include "platform/x11/x11_resource_functions.h"
#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

std::optional<std::string> nonEmpty(std::optional<std::string> name) {
  if (name && name->empty()) return std::nullopt;
  return name;
}

std::optional<std::string> textAt(const std::vector<std::string>& parts, std::size_t index) {
  if (index >= parts.size()) return std::nullopt;
  return parts[index];
}

std::optional<std::int32_t> validPid(unsigned long value) {
  if (value == 0 || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The part of an id that names its client: every id a client makes shares it, and the
// X-Resource extension names the client by it.
std::uint32_t clientBase(xcb_connection_t* connection, Window window) {
  return static_cast<std::uint32_t>(window) & ~xcb_get_setup(connection)->resource_id_mask;
}

// The process of each of the windows' clients that the server knows, by client base. The
// server knows it for a client connected through a local socket only; without the
// X-Resource library, as without the extension, it knows none.
std::map<std::uint32_t, std::int32_t> clientProcesses(xcb_connection_t* connection, const std::vector<UnownedWindow>& windows) {
  const ResourceFunctions* res = resources();
  if (!res) return {};
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, res->id);
  if (!extension || !extension->present) return {};
  std::vector<xcb_res_client_id_spec_t> specs;
  for (const auto& unowned : windows) {
    specs.push_back({clientBase(connection, unowned.window), XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
  }
  // A server with an extension older than 1.2 answers the request with an error: no process.
  const auto request = res->queryClientIds(connection, static_cast<std::uint32_t>(specs.size()), specs.data());
  const auto reply = takeReply(connection, res->queryClientIdsReply, request);
  std::map<std::uint32_t, std::int32_t> processes;
  if (!reply) return processes;
  for (auto it = res->idsIterator(reply.get()); it.rem; res->valueNext(&it)) {
    const xcb_res_client_id_value_t* value = it.data;
    if (value->spec.mask != XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID || value->length != 4) continue;
    if (const auto pid = validPid(*res->valueValue(value))) processes[value->spec.client] = *pid;
  }
  return processes;
}

}  // namespace

std::optional<std::string> chooseApplicationId(const std::optional<std::string>& gtkApplicationId,
                                               const std::optional<std::string>& windowClass,
                                               const std::optional<std::string>& programName) {
  if (auto id = nonEmpty(gtkApplicationId)) return id;
  if (auto id = nonEmpty(windowClass)) return id;
  return nonEmpty(programName);
}

OwnerRequests requestOwner(xcb_connection_t* connection, Window window) {
  // Sent with the properties, so that its reply is there should a window name no process.
  if (const ResourceFunctions* res = resources()) xcb_prefetch_extension_data(connection, res->id);
  return {requestProperty(connection, window, atom(connection, "_NET_WM_PID")),
          requestProperty(connection, window, atom(connection, "_GTK_APPLICATION_ID")),
          requestProperty(connection, window, atom(connection, "WM_CLASS"))};
}

WindowOwner ownerFromReplies(xcb_connection_t* connection, const OwnerRequests& requests) {
  WindowOwner owner;
  const auto pid = longReply(connection, requests.pid);
  if (!pid.empty()) owner.pid = validPid(pid.front());
  const auto gtk = textAt(textReply(connection, requests.gtkApplicationId), 0);
  const auto windowClass = textAt(textReply(connection, requests.windowClass), 1);
  // The program's name only when the window names none: reading it costs system calls.
  const bool named = nonEmpty(gtk) || nonEmpty(windowClass);
  const auto program = owner.pid && !named ? programName(*owner.pid) : std::nullopt;
  owner.applicationId = chooseApplicationId(gtk, windowClass, program);
  return owner;
}

void addClientProcesses(xcb_connection_t* connection, const std::vector<UnownedWindow>& windows) {
  if (windows.empty()) return;
  const auto processes = clientProcesses(connection, windows);
  for (const auto& unowned : windows) {
    const auto found = processes.find(clientBase(connection, unowned.window));
    if (found == processes.end()) continue;
    WindowOwner& owner = *unowned.owner;
    owner.pid = found->second;
    if (!owner.applicationId) owner.applicationId = nonEmpty(programName(found->second));
  }
}

WindowOwner windowOwner(xcb_connection_t* connection, Window window) {
  WindowOwner owner = ownerFromReplies(connection, requestOwner(connection, window));
  if (!owner.pid) addClientProcesses(connection, {{window, &owner}});
  return owner;
}

}  // namespace qh::platform::x11
