/*
 * Runs page images through the OCR engine and assembles the page record of an image document.
 * image_page decodes the file, recognises it if rows are wanted, makes the preview, and turns it
 * by the skew the rows carry. A stamp taken before and after the work rejects a file that changed
 * meanwhile.
 */
#include "pdf/ocr/page.hpp"

#include "pdf/ocr/image.hpp"
#include "pdf/ocr/invoke.hpp"
#include "pdf/ocr/recognize.hpp"
#include "pdf/preview.hpp"
#include "pdf/stamp.hpp"

namespace brisnel::pdf::ocr {

Result<std::vector<Row>> recognize(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
    auto output = invoke(pixels, width, height, {});
    if (!output) return fail(output.error());
    return parse_page_output(*output, width, height);
}

Result<Page> image_page(const PageRequest& request) {
    const std::filesystem::path& path = request.document;
    if (request.page != 0) return fail("画像は1ページです");
    auto first = stamp(path);
    if (!first) return fail(first.error());
    auto image = load_image(path);
    if (!image) return fail(image.error());

    Page page;
    page.count = 1;
    page.source = *first;
    // Recognition needs the full-size pixels, so it must come before the preview, which takes the
    // image over by move.
    if (request.rows) {
        auto read = recognize(image->pixels, image->width, image->height);
        if (!read) return fail(read.error());
        page.rows = std::move(*read);
    }
    if (!request.text_only) {
        Image preview = preview_of(std::move(*image));
        page.size = {preview.width, preview.height};
        page.pixels = std::move(preview.pixels);
    }
    auto second = stamp(path);
    if (!second) return fail(second.error());
    if (!(*second == *first)) return fail(kChangedWhileReading);
    align_preview(page);
    return page;
}

}  // namespace brisnel::pdf::ocr
