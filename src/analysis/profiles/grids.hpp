#pragma once
// The named column grids the column-boundary editor offers: the store's
// boundary templates, then the grids kept in the formats of enabled reading
// profiles.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "table/bounds.hpp"

namespace brisnel::analysis::profiles {

using Grids = std::vector<std::pair<std::string, table::Bounds>>;

// The templates as the store lists them (in name order, each labelled with
// its name), followed by the grids of the catalogue's reading profiles when
// there is a catalogue (`catalog`, its stored text), which must read and
// pass its checks: for each enabled reading profile in catalogue order, each
// of its formats that has a grid, in order, labelled "{profile line} ・
// {format label}". A catalogue at fault is returned as the error; there is
// no partial list.
Result<Grids> saved_grids(Grids templates, std::optional<std::string_view> catalog);

}  // namespace brisnel::analysis::profiles
