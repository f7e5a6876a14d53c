#include "platform/x11/bus/x11_atspi_text.h"

#include <strings.h>

#include "platform/x11/bus/x11_atspi_bus.h"
#include "platform/x11/bus/x11_atspi_tree.h"

namespace qh::platform::x11 {
namespace {

struct Range {
  gint start = 0, end = 0;
};

// The first selection, else the empty range at the caret (the end when there is no caret).
std::optional<Range> insertionRange(AtspiText* text) {
  GError* error = nullptr;
  const gint selections = atspi_text_get_n_selections(text, &error);
  if (!atspiSucceeded(error)) return std::nullopt;
  if (selections > 0) {
    AtspiRange* range = atspi_text_get_selection(text, 0, &error);
    if (!atspiSucceeded(error) || !range) return std::nullopt;
    const Range selected{range->start_offset, range->end_offset};
    g_free(range);
    if (selected.start < selected.end) return selected;
  }
  gint caret = atspi_text_get_caret_offset(text, &error);
  if (!atspiSucceeded(error)) return std::nullopt;
  if (caret < 0) {
    caret = atspi_text_get_character_count(text, &error);
    if (!atspiSucceeded(error)) return std::nullopt;
  }
  return Range{caret, caret};
}

// The length insert_text expects: GTK 3 counts bytes, other toolkits characters (GTK 4
// ignores it).
gint insertLength(AtspiAccessible* object, const std::string& text) {
  GError* error = nullptr;
  AtspiAccessible* app = atspi_accessible_get_application(object, &error);
  gchar* toolkit = app && atspiSucceeded(error) ? atspi_accessible_get_toolkit_name(app, &error) : nullptr;
  atspiSucceeded(error);
  const bool countsBytes = toolkit && (strncasecmp(toolkit, "gtk", 3) == 0 || strcasecmp(toolkit, "GAIL") == 0);
  g_free(toolkit);
  if (app) g_object_unref(app);
  return countsBytes ? static_cast<gint>(text.size()) : static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
}

AXError replaceRange(AtspiAccessible* object, AtspiEditableText* editable, Range range, const std::string& text) {
  GError* error = nullptr;
  if (range.start < range.end && (!atspi_editable_text_delete_text(editable, range.start, range.end, &error) ||
                                  !atspiSucceeded(error))) {
    atspiSucceeded(error);
    return AXError::cannotComplete;
  }
  const gboolean inserted =
      atspi_editable_text_insert_text(editable, range.start, text.c_str(), insertLength(object, text), &error);
  return atspiSucceeded(error) && inserted ? AXError::success : AXError::cannotComplete;
}

}  // namespace

bool atspiTakesText(AtspiAccessible* object) {
  if (!atspiHasState(object, ATSPI_STATE_EDITABLE)) return false;
  AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object);
  if (!editable) return false;
  g_object_unref(editable);
  return true;
}

AXError atspiReplaceSelection(AtspiAccessible* object, const std::string& text) {
  AtspiText* readable = atspi_accessible_get_text_iface(object);
  AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object);
  AXError result = AXError::attributeUnsupported;
  if (readable && editable) {
    const auto range = insertionRange(readable);
    result = range ? replaceRange(object, editable, *range, text) : AXError::cannotComplete;
  }
  if (readable) g_object_unref(readable);
  if (editable) g_object_unref(editable);
  return result;
}

}  // namespace qh::platform::x11
