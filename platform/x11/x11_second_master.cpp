#include "platform/x11/x11_second_master.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_libraries.h"
#include "platform/x11/x11_tool_master_name.h"

// libXi and libXtst are loaded by pointerExtensionsPresent; a master, and so an open
// device, exists only where both are.
namespace qh::platform::x11 {
namespace {

bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

struct MasterDevices {
  int pointer = 0;
  int xtestPointer = 0;
  int keyboard = 0;
  int xtestKeyboard = 0;
};

// The slave of `master` named `name`, or 0.
int slaveNamed(const XIDeviceInfo* devices, int count, int use, int master, const std::string& name) {
  for (int i = 0; i < count; ++i) {
    if (devices[i].use == use && master && devices[i].attachment == master && devices[i].name == name)
      return devices[i].deviceid;
  }
  return 0;
}

// The master pointer and keyboard named after `name` and their XTEST slaves, as the server
// reports them.
MasterDevices findMaster(Display* dpy, const std::string& name) {
  MasterDevices found;
  int count = 0;
  XIDeviceInfo* devices = xinput()->queryDevice(dpy, XIAllDevices, &count);
  if (!devices) return found;
  for (int i = 0; i < count; ++i) {
    if (devices[i].use == XIMasterPointer && devices[i].name == name + " pointer") found.pointer = devices[i].deviceid;
    if (devices[i].use == XIMasterKeyboard && devices[i].name == name + " keyboard")
      found.keyboard = devices[i].deviceid;
  }
  found.xtestPointer = slaveNamed(devices, count, XISlavePointer, found.pointer, name + " XTEST pointer");
  found.xtestKeyboard = slaveNamed(devices, count, XISlaveKeyboard, found.keyboard, name + " XTEST keyboard");
  xinput()->freeDeviceInfo(devices);
  return found;
}

// The slaves go with their master; none of them is handed to the person's pointer.
void removeMaster(Display* dpy, int masterPointer) {
  XIRemoveMasterInfo removal{};
  removal.type = XIRemoveMaster;
  removal.deviceid = masterPointer;
  removal.return_mode = XIFloating;
  xinput()->changeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&removal), 1);
}

}  // namespace

bool pointerExtensionsPresent(Display* dpy) {
  // A library missing is as an extension missing.
  if (!dpy || !xinput() || !xtest()) return false;
  int opcode = 0, eventBase = 0, errorBase = 0;
  if (!XQueryExtension(dpy, "XInputExtension", &opcode, &eventBase, &errorBase)) return false;
  int major = 2, minor = 2;
  if (xinput()->queryVersion(dpy, &major, &minor) != Success) return false;
  if (major < 2 || (major == 2 && minor < 2)) return false;
  int xtestMajor = 0, xtestMinor = 0;
  return xtest()->queryExtension(dpy, &eventBase, &errorBase, &xtestMajor, &xtestMinor);
}

void removeAbandonedMasters(Display* dpy) {
  if (!xinput()) return;
  int count = 0;
  XIDeviceInfo* devices = xinput()->queryDevice(dpy, XIAllMasterDevices, &count);
  if (!devices) return;
  std::vector<int> abandoned;
  for (int i = 0; i < count; ++i) {
    if (devices[i].use != XIMasterPointer) continue;
    const auto owner = toolMasterOwner(devices[i].name);
    if (owner && !processRuns(*owner)) abandoned.push_back(devices[i].deviceid);
  }
  xinput()->freeDeviceInfo(devices);
  for (int master : abandoned) removeMaster(dpy, master);
  XSync(dpy, False);
}

std::unique_ptr<SecondMaster> SecondMaster::add(Display* dpy) {
  if (!pointerExtensionsPresent(dpy)) return nullptr;
  removeAbandonedMasters(dpy);
  const std::string name = toolMasterName(getpid());
  XIAddMasterInfo addition{};
  addition.type = XIAddMaster;
  addition.name = const_cast<char*>(name.c_str());
  addition.send_core = True;
  addition.enable = True;
  resetErrors();
  xinput()->changeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&addition), 1);
  if (errorsSinceReset(dpy)) return nullptr;
  const auto master = findMaster(dpy, name);
  if (!master.pointer) return nullptr;
  XDevice* device = master.xtestPointer ? xinput()->openDevice(dpy, static_cast<XID>(master.xtestPointer)) : nullptr;
  if (!device) {
    removeMaster(dpy, master.pointer);
    XSync(dpy, False);
    return nullptr;
  }
  XDevice* keyboardDevice = master.xtestKeyboard ? xinput()->openDevice(dpy, static_cast<XID>(master.xtestKeyboard)) : nullptr;
  auto keyboard = keyboardDevice ? std::make_unique<SecondKeyboard>(dpy, master.keyboard, keyboardDevice) : nullptr;
  return std::unique_ptr<SecondMaster>(new SecondMaster(dpy, master.pointer, device, std::move(keyboard)));
}

bool SecondMaster::moveTo(int x, int y) {
  if (!xtestPointer_) return false;
  if (at_ == std::pair{x, y}) return true;
  resetErrors();
  xinput()->warpPointer(dpy_, masterPointer_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, x, y);
  if (errorsSinceReset(dpy_)) return false;
  at_ = std::pair{x, y};
  return true;
}

bool SecondMaster::button(unsigned xButton, bool press) {
  if (!xtestPointer_) return false;
  resetErrors();
  xtest()->fakeDeviceButtonEvent(dpy_, xtestPointer_, xButton, press, nullptr, 0, CurrentTime);
  if (press) held_.insert(xButton);
  else held_.erase(xButton);
  return !errorsSinceReset(dpy_);
}

void SecondMaster::remove() {
  if (!xtestPointer_) return;
  if (keyboard_) keyboard_->close();
  // A press must not outlive the process, even where the action's own release never came.
  for (unsigned held : std::set<unsigned>(held_)) button(held, false);
  xinput()->closeDevice(dpy_, xtestPointer_);
  xtestPointer_ = nullptr;
  removeMaster(dpy_, masterPointer_);
  XSync(dpy_, False);
}

}  // namespace qh::platform::x11
