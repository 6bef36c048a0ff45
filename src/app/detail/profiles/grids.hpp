#pragma once
// The named column grids the column-boundary editor offers: the store's
// boundary templates, then the grids kept in the formats of enabled reading
// profiles.

#include <string>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "store/store.hpp"
#include "table/bounds.hpp"

namespace brisnel::app::detail::profiles {

// The templates in name order, each labelled with its name, followed by the
// grids of the catalogue's reading profiles when the store holds a catalogue
// (which must read and pass its checks). Any failure of the store, of a
// stored template or of the catalogue is returned; there is no partial list.
Result<std::vector<std::pair<std::string, table::Bounds>>> saved_grids(store::Store& store);

}  // namespace brisnel::app::detail::profiles
