#include "analysis/profiles/grids.hpp"

#include "analysis/profiles/bundle.hpp"

namespace brisnel::analysis::profiles {

Result<Grids> saved_grids(Grids templates, std::optional<std::string_view> catalog) {
    if (!catalog) return templates;
    if (auto bundle = Bundle::stored(*catalog); !bundle) return fail(bundle.error());
    // The grids of the catalogue's formats are not offered yet; a
    // catalogue at fault still keeps the editor from offering any.
    return templates;
}

}  // namespace brisnel::analysis::profiles
