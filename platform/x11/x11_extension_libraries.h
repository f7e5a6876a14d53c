#pragma once
// The extension libraries that only some modes call, loaded at run time on the first call
// that needs one, as the input libraries are (x11_input_libraries.h): Composite and Damage
// (a capture uncovering a covered window), XFixes and the shape extension of libXext (the
// overlay's window), X-Resource (the process of a window that names none). Status and a
// point request call none of them: the module is not linked against them, so those modes
// do not map them. Whether the server has an extension is asked in the core protocol
// instead (x11_server_extensions.h).
// Each library is a table of pointers typed after its own header's declarations; one that
// does not load, or lacks one of them, is absent as a whole, and its callers act as on a
// server without the extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include "platform/x11/x11_resource_functions.h"

namespace qh::platform::x11 {

// libXcomposite.
struct CompositeFunctions {
  decltype(&XCompositeRedirectWindow) redirectWindow;
  decltype(&XCompositeUnredirectWindow) unredirectWindow;
};
const CompositeFunctions* composite();

// libXdamage.
struct DamageFunctions {
  decltype(&XDamageQueryExtension) queryExtension;
  decltype(&XDamageCreate) create;
  decltype(&XDamageSubtract) subtract;
  decltype(&XDamageDestroy) destroy;
};
const DamageFunctions* damage();

// libXfixes.
struct FixesFunctions {
  decltype(&XFixesQueryExtension) queryExtension;
  decltype(&XFixesSelectSelectionInput) selectSelectionInput;
  decltype(&XFixesCreateRegion) createRegion;
  decltype(&XFixesSetWindowShapeRegion) setWindowShapeRegion;
  decltype(&XFixesDestroyRegion) destroyRegion;
};
const FixesFunctions* fixes();

// libXext: the shape extension.
struct ShapeFunctions {
  decltype(&XShapeCombineMask) combineMask;
  decltype(&XShapeCombineRectangles) combineRectangles;
};
const ShapeFunctions* shape();


}  // namespace qh::platform::x11
