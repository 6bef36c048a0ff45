#pragma once
// Parts of stored records that this version carries without reading them:
// a parsed JSON value written back as compact text.

#include <string>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::app::detail {

// The value as compact JSON: numbers by their literal text, strings
// re-escaped, object members in document order (repeats included).
Result<std::string> compact_text(const json::Value& value);

}  // namespace brisnel::app::detail
