/*
 * Opens engine, document and page in turn and renders one bitmap; the locals are destroyed in
 * reverse, page first.
 */
#include "pdf/render.hpp"

#include <cmath>

#include "pdf/preview.hpp"

namespace brisnel::pdf {

Result<Picture> render_for_ocr(const std::filesystem::path& document, std::uint16_t index) {
    auto e = engine();
    if (!e) return fail(e.error());
    auto doc = Document::open(*e, document);
    if (!doc) return fail(doc.error());
    auto page = PdfPage::load(*doc, index);
    if (!page) return fail(page.error());
    const float w = page->width(), h = page->height();
    // Negating the whole test also catches NaN, and keeps unusable sizes out of ocr_size.
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) return fail(kBadPageSize);
    const RenderSize size = ocr_size(w, h);
    return render(*e, *doc, *page, size.width, size.height);
}

}  // namespace brisnel::pdf
