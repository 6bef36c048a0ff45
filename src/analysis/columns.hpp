#pragma once
// The per-column lists that a layout's rule and a reading profile's format
// both keep, written and read the same way in either: header texts and
// common items as arrays of strings, and the ignored flags and conditions,
// which are left out of the JSON while they are empty.

#include <string>
#include <vector>

#include "analysis/hints/hint.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis {

void write_text_list(json::Writer& out, const std::vector<std::string>& texts);

// "ignored" and then "hints", each only when not empty.
void write_ignored_and_hints(json::Writer& out, const std::vector<bool>& ignored,
                             const std::vector<hints::Hint>& hints);

Result<std::vector<std::string>> text_list(const json::Value& value);
Result<std::vector<bool>> flag_list(const json::Value& value);
Result<std::vector<hints::Hint>> hint_list(const json::Value& value);

}  // namespace brisnel::analysis
