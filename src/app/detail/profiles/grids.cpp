#include "app/detail/profiles/grids.hpp"

#include "app/detail/profiles/bundle.hpp"

namespace brisnel::app::detail::profiles {

Result<std::vector<std::pair<std::string, table::Bounds>>> saved_grids(store::Store& store) {
    auto grids = store.templates();
    if (!grids) return fail(grids.error());
    auto catalog = store.catalog();
    if (!catalog) return fail(catalog.error());
    if (!*catalog) return grids;
    auto bundle = Bundle::read((*catalog)->second);
    if (!bundle) return fail(bundle.error());
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    // The grids of reading profiles join once profiles are read in full.
    return grids;
}

}  // namespace brisnel::app::detail::profiles
