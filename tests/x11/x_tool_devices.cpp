#include "tests/x11/x_tool_devices.h"

#include <X11/extensions/XInput2.h>

#include <string_view>

namespace qh::test {

int toolDeviceCount(Display* dpy) {
  int count = 0, tools = 0;
  XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) tools += std::string_view(devices[i].name).starts_with("quillaven-helper");
  XIFreeDeviceInfo(devices);
  return tools;
}

}  // namespace qh::test
