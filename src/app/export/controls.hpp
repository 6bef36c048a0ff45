#pragma once
// The editing controls of the export options, shared by the export window
// and the output profile editor.

#include "export/options.hpp"

namespace brisnel::app::export_ {

// The controls in the caller's current row, left to right: a drop-down of
// the kind (135 points), then, unless the kind is now xlsx, a drop-down of
// the encoding (165 points) and the checkbox "改行を CRLF にする" bound to
// `crlf`. Neither drop-down has a caption; each keeps one identity of its
// own. Changes take effect at once. Needs the GUI toolkit's current frame.
void controls(brisnel::export_::Options& options, bool& crlf);

}  // namespace brisnel::app::export_
