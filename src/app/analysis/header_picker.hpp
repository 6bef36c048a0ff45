#pragma once
// The line of the layout group editor that tells how the selected layout's
// header row was found on its first page, and the pop-up that compares it
// with the rows around it, chooses another row as that page's header or
// gives the page back to the automatic detection.

#include <string>

#include "analysis/report.hpp"
#include "analysis/rules.hpp"

namespace brisnel::app::analysis {

// "手動" when that page has header rows chosen by hand, else "境界補正" when
// the layout carries column boundaries, "下段を採用" when the row above the
// header was left out as a title, else "自動".
const char* header_mode(const brisnel::analysis::LayoutGroup& group, const brisnel::analysis::Manual& manual);

// Draws the line and, while it is open, the pop-up. True in the frame the
// user chose a row or gave the page back; only the chosen header rows of the
// group's first page are written.
bool header_picker(const brisnel::analysis::LayoutGroup& group, brisnel::analysis::Manual& manual);

}  // namespace brisnel::app::analysis
