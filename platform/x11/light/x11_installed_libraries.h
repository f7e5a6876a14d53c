#pragma once
// Whether a shared library is installed where the dynamic loader finds it without being
// told where to look: in the loader's system directories, or listed for this machine's
// architecture in its cache (/etc/ld.so.cache, which ldconfig writes from the configured
// directories). The light image is linked statically and can load nothing; this is how its
// status tells that the full image will be able to load the input libraries. A search the
// environment changes (LD_LIBRARY_PATH, LD_PRELOAD) is not followed: the light image hands
// status to the full image then (app/images/).
#include <string_view>

namespace qh::platform::x11 {

bool installedForTheLoader(std::string_view soname);

// Whether `cache`, the bytes of a loader cache, lists `soname` for this machine's
// architecture at a path that exists.
bool listedInLoaderCache(std::string_view cache, std::string_view soname);

}  // namespace qh::platform::x11
