#pragma once
// What the system is and what this process may do: its version and the privacy
// permissions to post events and to record the screen.

namespace qh::platform {

struct SystemVersion {
  int major = 0, minor = 0, patch = 0;
  bool atLeast(int wantMajor, int wantMinor = 0, int wantPatch = 0) const {
    if (major != wantMajor) return major > wantMajor;
    if (minor != wantMinor) return minor > wantMinor;
    return patch >= wantPatch;
  }
};

class System {
 public:
  virtual ~System() = default;
  virtual SystemVersion version() = 0;
  // Whether this process may post input events (granted under Accessibility).
  virtual bool preflightPostEventAccess() = 0;
  // Whether this process may record the screen.
  virtual bool preflightScreenCaptureAccess() = 0;
  // Asks for screen-recording permission (the system's own request, before macOS 15).
  virtual bool requestScreenCaptureAccess() = 0;
};

System& system();

}  // namespace qh::platform
