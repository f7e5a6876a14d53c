#pragma once
// The signals that would end the process from outside at any moment, by their default
// action. A tool that holds something in another app while it acts (a pressed mouse
// button, a key) takes them over, so that it can give back what it holds before it ends.
#include <functional>

namespace qh {

// Catches those signals on the main run loop from now on (see RunLoop::watchSignal): each
// delivery queues `handler` with the signal's number. SIGTERM, the host's way to stop a
// tool, is always caught. Any other only while its disposition is still the default: one
// the process was started with ignored (SIGHUP under nohup, SIGINT in a background job) or
// that something in it already handles would not have ended it, and is left as it is.
void catchEndingSignals(const std::function<void(int signo)>& handler);

}  // namespace qh
