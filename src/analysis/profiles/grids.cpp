#include "analysis/profiles/grids.hpp"

#include "analysis/profiles/bundle.hpp"

namespace brisnel::analysis::profiles {

Result<Grids> saved_grids(Grids templates, std::optional<std::string_view> catalog) {
    if (!catalog) return templates;
    if (auto bundle = Bundle::stored(*catalog); !bundle) return fail(bundle.error());
    // Profiles are carried as their texts, unread, so they add no grids.
    return templates;
}

}  // namespace brisnel::analysis::profiles
