#include "platform/x11/x11_xkb_handles.h"

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace qh::platform::x11 {

XkbContext quietXkbContext() {
  const auto* xkb = xkbCommon();
  if (!xkb) return nullptr;
  XkbContext context(xkb->contextNew(XKB_CONTEXT_NO_FLAGS));
  // A missing compose file for the person's locale is expected; the fallbacks cover it.
  if (context) xkb->contextSetLogLevel(context.get(), XKB_LOG_LEVEL_CRITICAL);
  if (context) xkb->contextSetLogFn(context.get(), [](xkb_context*, xkb_log_level, const char*, va_list) {});
  return context;
}

namespace {

std::string environmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

XkbComposeTable composeTableForEnvironment(xkb_context* context) {
  std::vector<std::string> locales;
  if (auto own = environmentLocale(); !own.empty()) locales.push_back(std::move(own));
  locales.emplace_back("en_US.UTF-8");
  locales.emplace_back("C");
  for (const auto& locale : locales) {
    XkbComposeTable table(
        xkbCommon()->composeTableNewFromLocale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (table) return table;
  }
  return nullptr;
}

}  // namespace qh::platform::x11
