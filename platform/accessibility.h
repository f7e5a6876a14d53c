#pragma once
// The accessibility API: elements of other apps' interfaces, their attributes and actions.
// Calls answer with the system's error numbers, and attribute values are loosely typed,
// so that every check of a value's presence and type is the caller's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace qh::platform {

// Error numbers of the accessibility API.
enum class AXError : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notImplemented = -25208,
  apiDisabled = -25211,
  noValue = -25212,
};

// A reference to one element: the system-wide element, an application's element, or an
// element inside an application's interface.
struct AXElement {
  enum class Kind { systemWide, application, element };
  Kind kind = Kind::element;
  std::int32_t pid = 0;  // the application's process (application elements)
  std::string id;        // the backend's name for the element (interface elements)
  bool operator==(const AXElement&) const = default;
};

// An attribute value: nothing, an element, a point or a size (the API's boxed values), a
// string, a Boolean, a number, or a list of them.
struct AXValue {
  enum class Kind { none, element, point, size, string, boolean, number, list };
  Kind kind = Kind::none;
  AXElement element;
  Point point;
  Size size;
  std::string string;
  bool boolean = false;
  double number = 0;
  std::vector<AXValue> list;

  static AXValue ofString(std::string text) {
    AXValue v;
    v.kind = Kind::string;
    v.string = std::move(text);
    return v;
  }
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  virtual AXElement systemWideElement() = 0;
  virtual AXElement applicationElement(std::int32_t pid) = 0;
  // How long calls to the element's app may wait for an answer.
  virtual AXError setMessagingTimeout(const AXElement& element, float seconds) = 0;
  virtual AXError copyAttributeValue(const AXElement& element, std::string_view attribute, AXValue& value) = 0;
  // The element at a point: anywhere on screen for the system-wide element, only among
  // the app's own windows for an application element.
  virtual AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) = 0;
  virtual AXError getPid(const AXElement& element, std::int32_t& pid) = 0;
  virtual AXError copyActionNames(const AXElement& element, AXValue& names) = 0;
  virtual AXError performAction(const AXElement& element, std::string_view action) = 0;
  virtual AXError isAttributeSettable(const AXElement& element, std::string_view attribute, bool& settable) = 0;
  virtual AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) = 0;
};

Accessibility& accessibility();

}  // namespace qh::platform
