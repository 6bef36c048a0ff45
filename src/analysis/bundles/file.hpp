#pragma once
// Writing a bundle file: indented JSON under a name ending ".brisnel.json",
// at most 4 MiB, through a temporary file in the target folder that takes
// the chosen name only while no file has it. An existing file is never
// replaced or truncated.

#include <filesystem>

#include "analysis/profiles/bundle.hpp"
#include "core/error.hpp"

namespace brisnel::analysis::bundles {

inline constexpr const char* kBundleSuffix = ".brisnel.json";
inline constexpr const char* kProposedName = "settings.brisnel.json";

// The chosen path with ".brisnel.json" appended unless it ends so already,
// letter case ignored: report.json becomes report.json.brisnel.json.
std::filesystem::path with_bundle_suffix(const std::filesystem::path& chosen);

// Writes the checked bundle to `target` as given (the suffix already
// added). A target without a folder, a bundle above 4 MiB and a name
// already taken are refused; nothing is left behind on any failure.
Status write_bundle_file(const std::filesystem::path& target, const profiles::Bundle& bundle);

}  // namespace brisnel::analysis::bundles
