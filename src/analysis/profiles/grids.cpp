/*
 * Builds the grid choices by appending to the caller's templates, which come back unchanged when
 * there is no catalogue.
 */
#include "analysis/profiles/grids.hpp"

#include "analysis/profiles/bundle.hpp"

namespace brisnel::analysis::profiles {

Result<Grids> saved_grids(Grids templates, std::optional<std::string_view> catalog) {
    if (!catalog) return templates;
    auto bundle = Bundle::stored(*catalog);
    if (!bundle) return fail(bundle.error());
    Grids grids = std::move(templates);
    for (const Profile& profile : bundle->profiles) {
        const Formats* formats = profile.formats();
        if (!profile.enabled || !formats) continue;
        // Labels are not compared, so formats with the same profile line and label each get an
        // entry.
        for (const Format& format : *formats)
            if (format.boundary) grids.emplace_back(profile_line(profile) + " ・ " + format.label, *format.boundary);
    }
    return grids;
}

}  // namespace brisnel::analysis::profiles
