#include "capture/capture_candidates.h"

namespace qh {
namespace {

bool isCandidate(const platform::ShareableWindow& window, std::int32_t pid, std::string_view bundleId,
                 const Rect& display) {
  const auto& owner = window.owningApplication;
  return owner && owner->pid == pid && owner->bundleId == bundleId && window.windowLayer == 0 &&
         window.onScreen && window.frame.width > 0 && window.frame.height > 0 &&
         window.frame.intersects(display);
}

}  // namespace

std::vector<platform::ShareableWindow> captureCandidates(const std::vector<platform::ShareableWindow>& windows,
                                                         std::int32_t pid, std::string_view bundleId,
                                                         const Rect& display) {
  std::vector<platform::ShareableWindow> candidates;
  for (const auto& window : windows) {
    if (isCandidate(window, pid, bundleId, display)) candidates.push_back(window);
  }
  return candidates;
}

}  // namespace qh
