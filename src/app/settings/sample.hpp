#pragma once
// The sample dialog "見本CSVから出力設定を作成": a sample file of a target
// system shown column by column with the common item proposed for each,
// read again at once when the user picks another encoding or delimiter,
// and turned into a new output profile for the editor.

#include <span>
#include <variant>
#include <vector>

#include "analysis/profiles/profile.hpp"
#include "analysis/samples/sample.hpp"
#include "core/error.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Column;
using brisnel::analysis::profiles::Profile;

// What one frame of the dialog ends in: it stays open, it closes, or it
// closes with a new output profile for the editor.
struct Stay {
    bool operator==(const Stay&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
using Shown = std::variant<Stay, Close, Profile>;

struct Sample : brisnel::analysis::samples::Sample {
    // Draws one frame into the current window against the catalogue's
    // profiles. Fails only when no id can be made for the new profile; the
    // dialog then stays open.
    Result<Shown> show(std::span<const Profile> profiles);

    // One output column per first-row cell: its text as the title while the
    // first row is a header, else "列1", "列2" …; fed by the proposed common
    // item, or by a field not named yet; none required.
    [[nodiscard]] std::vector<Column> profile() const;

    // The new output profile "取込用" over those columns, the sample's file
    // kind, encoding, header choice and line ends, under a new id.
    [[nodiscard]] Result<Profile> output_profile() const;
};

}  // namespace brisnel::app::settings
