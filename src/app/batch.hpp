#pragma once
// The batch check (一括確認): one line per open document with its reading
// progress and corrections, and the way to open it side by side.

#include <cstddef>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/doc.hpp"

namespace brisnel::app {

// The header row: the list icon, "一括確認", the number of documents, a
// separator and the note on how the list works.
void batch_header(std::size_t documents);

// The list of all documents in a vertical scroll area filling the rest of
// the window. "再試行" clears a document's error. Choosing a document (its
// name or its "左右比較" button) makes it current, shows it side by side
// with its analysis view off, asks the table to reveal its selection and
// empties the status; this happens once its line is drawn. Returns whether
// a document shows a spinner (the caller asks for frames to turn it).
bool batch_list(std::vector<Doc>& docs, std::size_t& current, ViewMode& view, std::string& status, bool& reveal);

}  // namespace brisnel::app
