#include "platform/x11/x11_extension_libraries.h"

#include "platform/x11/x11_library_symbols.h"

namespace qh::platform::x11 {
namespace {

void bindComposite(LibrarySymbols& library, CompositeFunctions& composite) {
  library.bind(composite.redirectWindow, "XCompositeRedirectWindow");
  library.bind(composite.unredirectWindow, "XCompositeUnredirectWindow");
}

void bindDamage(LibrarySymbols& library, DamageFunctions& damage) {
  library.bind(damage.queryExtension, "XDamageQueryExtension");
  library.bind(damage.create, "XDamageCreate");
  library.bind(damage.subtract, "XDamageSubtract");
  library.bind(damage.destroy, "XDamageDestroy");
}

void bindFixes(LibrarySymbols& library, FixesFunctions& fixes) {
  library.bind(fixes.queryExtension, "XFixesQueryExtension");
  library.bind(fixes.selectSelectionInput, "XFixesSelectSelectionInput");
  library.bind(fixes.createRegion, "XFixesCreateRegion");
  library.bind(fixes.setWindowShapeRegion, "XFixesSetWindowShapeRegion");
  library.bind(fixes.destroyRegion, "XFixesDestroyRegion");
}

void bindShape(LibrarySymbols& library, ShapeFunctions& shape) {
  library.bind(shape.combineMask, "XShapeCombineMask");
  library.bind(shape.combineRectangles, "XShapeCombineRectangles");
}

void bindResources(LibrarySymbols& library, ResourceFunctions& resources) {
  library.bind(resources.id, "xcb_res_id");
  library.bind(resources.queryClientIds, "xcb_res_query_client_ids");
  library.bind(resources.queryClientIdsReply, "xcb_res_query_client_ids_reply");
  library.bind(resources.idsIterator, "xcb_res_query_client_ids_ids_iterator");
  library.bind(resources.valueNext, "xcb_res_client_id_value_next");
  library.bind(resources.valueValue, "xcb_res_client_id_value_value");
}

}  // namespace

const CompositeFunctions* composite() { return loadedOnce<CompositeFunctions, bindComposite>("libXcomposite.so.1"); }

const DamageFunctions* damage() { return loadedOnce<DamageFunctions, bindDamage>("libXdamage.so.1"); }

const FixesFunctions* fixes() { return loadedOnce<FixesFunctions, bindFixes>("libXfixes.so.3"); }

const ShapeFunctions* shape() { return loadedOnce<ShapeFunctions, bindShape>("libXext.so.6"); }

const ResourceFunctions* resources() { return loadedOnce<ResourceFunctions, bindResources>("libxcb-res.so.0"); }

}  // namespace qh::platform::x11
