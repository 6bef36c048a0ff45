#pragma once
// The table view: the reading grid of one page as rows of cell buttons, the
// cells the OCR engine doubted, the selected cell as read, and the field
// where the user corrects it.

#include "app/ui/texture.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

// Draws the table view of `sheet` into the current window, filling what is
// left of it. Changes the sheet's selection, full-text choice and
// corrections; when `reveal` is set it scrolls the selected row into view
// and clears it. `picture` ("brisnel-background", premultiplied) is painted
// beneath the rows when there is room; an empty texture paints nothing.
//
// The caller pushes an identity made of (document index, page) around the
// call, so that the scroll position and the correction field's state belong
// to one page of one document.
void table(table::Sheet& sheet, bool& reveal, const ui::Texture& picture);

}  // namespace brisnel::app
