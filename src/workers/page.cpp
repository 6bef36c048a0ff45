/*
 * Reads one page of a PDF or an image and sends it to standard output. page_worker picks the
 * reader through read_requested; for a PDF, read_pdf takes rows from the text layer or from
 * recognition, renders the preview unless only text is wanted, and confirms that the file did not
 * change meanwhile. write_answer then sends the length-prefixed record followed by the pixels.
 * Errors travel back as results, and the output stays untouched until the page has been read.
 */
#include "workers/page.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "pdf/engine.hpp"
#include "pdf/lines.hpp"
#include "pdf/ocr/image.hpp"
#include "pdf/ocr/page.hpp"
#include "pdf/preview.hpp"
#include "pdf/stamp.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace brisnel::workers {

namespace fs = std::filesystem;

using pdf::Api;
using pdf::Document;
using pdf::Engine;
using pdf::Glyph;
using pdf::Page;
using pdf::PdfPage;
using pdf::RenderSize;
using pdf::Row;
using pdf::Stamp;

// A code that is no scalar value, such as the lone surrogate 0xD800, is dropped before the cast to
// char32_t.
bool text_layer_skips(unsigned int code) {
    if (!is_scalar(code)) return true;
    const auto c = static_cast<char32_t>(code);
    return is_control(c) || is_white_space(c);
}

namespace {

Result<std::vector<Row>> text_rows(const Engine& e, const PdfPage& page) {
    FPDF_TEXTPAGE text = e.call(&Api::FPDFText_LoadPage, page.handle());
    if (!text) return fail("text page could not be loaded");
    // Closes the text page on every way out below, the early errors included. The page it was
    // loaded from belongs to the caller and outlives it.
    struct Close {
        const Engine& e;
        FPDF_TEXTPAGE t;
        ~Close() { e.call(&Api::FPDFText_ClosePage, t); }
    } close{e, text};

    const int count = e.call(&Api::FPDFText_CountChars, text);
    if (count < 0) return fail("characters of the text page could not be counted");
    // Tested before the reserve below, so the limit also bounds the memory asked for.
    if (count > kMaxTextChars) return fail(kTooManyChars);

    std::vector<Glyph> glyphs;
    glyphs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const unsigned int code = e.call(&Api::FPDFText_GetUnicode, text, i);
        if (text_layer_skips(code)) continue;
        float l, b, r, t;
        // The loose box is preferred. If PDFium gives none, the tight box is used, and a character
        // with neither is skipped. The tight call fills left, right, bottom, top, in that order.
        FS_RECTF loose{};
        if (e.call(&Api::FPDFText_GetLooseCharBox, text, i, &loose)) {
            l = loose.left, b = loose.bottom, r = loose.right, t = loose.top;
        } else {
            double dl, dr, db, dt;
            if (!e.call(&Api::FPDFText_GetCharBox, text, i, &dl, &dr, &db, &dt)) continue;
            l = static_cast<float>(dl), b = static_cast<float>(db), r = static_cast<float>(dr),
            t = static_cast<float>(dt);
        }
        const PdfPage::Box box = page.displayed(l, b, r, t);
        // A box that is not finite would poison the sorts and the rows.
        if (!std::isfinite(box.left) || !std::isfinite(box.right) || !std::isfinite(box.middle) ||
            !std::isfinite(box.extent))
            continue;
        Glyph g;
        g.ch = static_cast<char32_t>(code);
        g.left = box.left;
        g.right = box.right;
        g.y = box.middle;
        // Heights below 1 are raised to 1, so a flat box of 0.2 becomes 1 while 12.5 stays as it
        // is.
        g.height = box.extent > 1.0f ? box.extent : 1.0f;
        glyphs.push_back(std::move(g));
    }
    return pdf::lines(std::move(glyphs), page.height(), page.width(), false);
}

Result<std::vector<Row>> ocr_rows(const Engine& e, const Document& doc, const PdfPage& page) {
    const RenderSize size = pdf::ocr_size(page.width(), page.height());
    auto picture = pdf::render(e, doc, page, size.width, size.height);
    if (!picture) return fail(picture.error());
    return pdf::ocr::recognize(picture->pixels, picture->width, picture->height);
}

// Compares a fresh stamp of the file with the one taken before it was opened; a difference means
// that the page may mix two states of the file.
Status changed_check(const Stamp& first, const fs::path& path) {
    auto second = pdf::stamp(path);
    if (!second) return fail(second.error());
    if (!(*second == first)) return fail(pdf::kChangedWhileReading);
    return {};
}

// Everything PDFium holds is released when this returns: the page, the
// document and, last, the library itself, also when it fails.
Result<Page> read_pdf(const pdf::PageRequest& request) {
    const fs::path& path = request.document;
    // The engine is declared before the document and the page because locals are destroyed in
    // reverse order, and both still need the library while closing.
    auto e = pdf::engine();
    if (!e) return fail(e.error());
    auto first = pdf::stamp(path);
    if (!first) return fail(first.error());
    auto doc = Document::open(*e, path);
    if (!doc) return fail(doc.error().context(pdf::kPdfOpen));
    auto page = PdfPage::load(*doc, request.page);
    if (!page) return fail(page.error());
    const float w = page->width(), h = page->height();
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) return fail(pdf::kBadPageSize);

    Page out;
    const int count = doc->page_count();
    // Clamped before the narrowing cast: 70000 pages are reported as 65535, where the bare cast
    // would give 4464.
    out.count = static_cast<std::uint16_t>(count > 65535 ? 65535 : count);
    out.source = *first;
    if (request.rows) {
        Result<std::vector<Row>> rows = request.ocr ? ocr_rows(*e, *doc, *page) : text_rows(*e, *page);
        // A text layer that yields no rows, as on a scanned page, falls back to recognition. A
        // text layer that fails to read does not: its error is returned.
        if (rows && rows->empty() && !request.ocr) rows = ocr_rows(*e, *doc, *page);
        if (!rows) return fail(rows.error());
        out.rows = std::move(*rows);
    }
    // Text-only requests stop here, with size and pixels left at their defaults, but still after
    // the change check.
    if (request.text_only) {
        if (auto s = changed_check(*first, path); !s) return fail(s.error());
        return out;
    }
    const RenderSize size = pdf::preview_size(w, h);
    auto picture = pdf::render(*e, *doc, *page, size.width, size.height);
    if (!picture) return fail(picture.error());
    if (auto s = changed_check(*first, path); !s) return fail(s.error());
    out.size = {picture->width, picture->height};
    out.pixels = std::move(picture->pixels);
    // Comes last because it works on the page with its rows, size and pixels already filled in.
    pdf::align_preview(out);
    return out;
}

}  // namespace

Result<std::string> answer_head(const Page& page) {
    auto text = pdf::page_json(page);
    if (!text) return fail(text.error());
    if (text->size() > 0xFFFFFFFFu) return fail("page record too long for the answer");
    const auto n = static_cast<std::uint32_t>(text->size());
    std::string head;
    head.reserve(4 + text->size());
    // Lowest byte first: a length of 300, which is 0x12C, is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) head += static_cast<char>((n >> (8 * i)) & 0xFF);
    head += *text;
    return head;
}

// The head is built before the first write, so a record that cannot be encoded leaves the output
// empty.
Status write_answer(const Page& page) {
    auto head = answer_head(page);
    if (!head) return fail(head.error());
    if (auto s = platform::write_standard_output(*head); !s) return s;
    return platform::write_standard_output(
        std::string_view(reinterpret_cast<const char*>(page.pixels.data()), page.pixels.size()));
}

Result<Page> read_requested(const pdf::PageRequest& request) {
    return pdf::ocr::is_image(request.document) ? pdf::ocr::image_page(request) : read_pdf(request);
}

Status page_worker(const pdf::PageRequest& request) {
    // Must precede the writes: on POSIX systems, writing to a pipe whose reader has gone would
    // otherwise end the process by signal instead of returning an error.
    platform::ignore_sigpipe();
    Result<Page> read = read_requested(request);
    if (!read) return fail(read.error());
    return write_answer(*read);
}

}  // namespace brisnel::workers
