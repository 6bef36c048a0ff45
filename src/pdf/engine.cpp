#include "pdf/engine.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace brisnel::pdf {

namespace fs = std::filesystem;

std::mutex& pdfium_lock() {
    static std::mutex lock;
    return lock;
}

// ------------------------------------------------------------------ engine

Engine::Engine(Engine&& other) noexcept
    : library_(std::move(other.library_)), api_(other.api_), initialised_(other.initialised_) {
    other.initialised_ = false;
    other.api_ = Api{};
}

Engine::~Engine() {
    if (initialised_) call(&Api::FPDF_DestroyLibrary);
}

Result<Engine> engine() {
    // The executable's place is needed even when the variable names the file.
    auto exe = platform::executable_path();
    if (!exe) return fail(exe.error());
    fs::path file;
    if (auto named = platform::env("BRISNEL_PDFIUM")) {
        file = platform::path_from_utf8(*named);
        // A bare name would send the loader searching the system's folders.
        if (!file.is_absolute())
            return fail(Error(kPdfiumLoad).caused_by("BRISNEL_PDFIUM は絶対パスで指定してください: " + *named));
    } else {
        file = exe->parent_path() / (std::string("pdfium") + platform::library_extension());
    }
    auto library = platform::Library::open(file);
    if (!library) return fail(Error(kPdfiumLoad).caused_by(library.error().joined()));

    Engine e;
    e.library_ = std::move(*library);
#define BRISNEL_PDFIUM_RESOLVE(name)                                                                  \
    e.api_.name = reinterpret_cast<decltype(&::name)>(e.library_.symbol(#name));                      \
    if (!e.api_.name)                                                                                 \
        return fail(Error(kPdfiumLoad).caused_by(std::string("function " #name " not found in ") + \
                                                 platform::path_to_utf8(file)));
    BRISNEL_PDFIUM_FUNCTIONS(BRISNEL_PDFIUM_RESOLVE)
#undef BRISNEL_PDFIUM_RESOLVE
    e.call(&Api::FPDF_InitLibrary);
    e.initialised_ = true;
    return e;
}

// ---------------------------------------------------------------- document

namespace {

std::string last_error_text(unsigned long code) {
    switch (code) {
        case FPDF_ERR_SUCCESS: return "PDFium reported no error";
        case FPDF_ERR_UNKNOWN: return "unknown error";
        case FPDF_ERR_FILE: return "file not found or could not be opened";
        case FPDF_ERR_FORMAT: return "file not in PDF format or corrupted";
        case FPDF_ERR_PASSWORD: return "password required or incorrect password";
        case FPDF_ERR_SECURITY: return "unsupported security scheme";
        case FPDF_ERR_PAGE: return "page not found or content error";
        default: {
            char text[48];
            std::snprintf(text, sizeof text, "PDFium error %lu", code);
            return text;
        }
    }
}

}  // namespace

// The open file the library reads blocks from while the document is open.
struct Document::File {
    platform::InputFile input;
    FPDF_FILEACCESS access{};
    static int read_block(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
        return static_cast<File*>(param)->input.read_at(position, buffer, size) ? 1 : 0;
    }
};

Document::Document(const Engine& engine) : engine_(&engine) {}

Document::Document(Document&& o) noexcept
    : engine_(o.engine_), file_(std::move(o.file_)), form_info_(std::move(o.form_info_)), doc_(o.doc_),
      form_(o.form_) {
    o.doc_ = nullptr;
    o.form_ = nullptr;
}

Document::~Document() {
    if (form_) engine_->call(&Api::FPDFDOC_ExitFormFillEnvironment, form_);
    if (doc_) engine_->call(&Api::FPDF_CloseDocument, doc_);
}

Result<Document> Document::open(const Engine& engine, const fs::path& path) {
    Document d(engine);
    d.file_ = std::make_unique<File>();
    auto input = platform::InputFile::open(path);
    if (!input) return fail(input.error());
    // PDFium counts a file's bytes in an unsigned long, which has 32 bits on
    // Windows: a longer file would be read as a shorter one.
    if (input->length() > std::numeric_limits<unsigned long>::max())
        return fail("file too long for PDFium to read (4 GiB or more)");
    d.file_->input = std::move(*input);
    d.file_->access.m_FileLen = static_cast<unsigned long>(d.file_->input.length());
    d.file_->access.m_GetBlock = &File::read_block;
    d.file_->access.m_Param = d.file_.get();

    {
        // The open and its error code are read under one hold of the lock, so
        // the code cannot belong to some other call.
        std::lock_guard<std::mutex> guard(pdfium_lock());
        d.doc_ = engine.api().FPDF_LoadCustomDocument(&d.file_->access, nullptr);
        if (!d.doc_) return fail(last_error_text(engine.api().FPDF_GetLastError()));
    }

    // Every document gets a form environment; it is kept only when the
    // document has interactive form fields, which are then drawn.
    d.form_info_ = std::make_unique<FPDF_FORMFILLINFO>();
    std::memset(d.form_info_.get(), 0, sizeof(FPDF_FORMFILLINFO));
    d.form_info_->version = 1;
    FPDF_FORMHANDLE form = engine.call(&Api::FPDFDOC_InitFormFillEnvironment, d.doc_, d.form_info_.get());
    int type = engine.call(&Api::FPDF_GetFormType, d.doc_);
    if (form && type != FORMTYPE_NONE) {
        d.form_ = form;
    } else if (form) {
        engine.call(&Api::FPDFDOC_ExitFormFillEnvironment, form);
    }
    return d;
}

int Document::page_count() const { return engine_->call(&Api::FPDF_GetPageCount, doc_); }

// -------------------------------------------------------------------- page

PdfPage::PdfPage(PdfPage&& o) noexcept
    : engine_(o.engine_), page_(o.page_), width_(o.width_), height_(o.height_), rotation_(o.rotation_),
      view_left_(o.view_left_), view_bottom_(o.view_bottom_), view_right_(o.view_right_), view_top_(o.view_top_) {
    o.page_ = nullptr;
}

PdfPage::~PdfPage() {
    if (page_) engine_->call(&Api::FPDF_ClosePage, page_);
}

Result<PdfPage> PdfPage::load(const Document& document, int index) {
    const Engine& e = document.engine();
    int count = document.page_count();
    char text[128];
    if (index < 0 || index >= count) {
        std::snprintf(text, sizeof text, "page index %d is out of range: the document has %d pages", index,
                      count < 0 ? 0 : count);
        return fail(text);
    }
    PdfPage p(document);
    {
        std::lock_guard<std::mutex> guard(pdfium_lock());
        p.page_ = e.api().FPDF_LoadPage(document.handle(), index);
        if (!p.page_) {
            // The index lies within the page count, so a library that gives
            // no reason (PDFium itself sets none for pages) still tells us
            // this much: the page tree does not lead to a readable page.
            const unsigned long code = e.api().FPDF_GetLastError();
            const std::string cause = code == FPDF_ERR_SUCCESS
                                          ? std::string("the page tree does not lead to a readable page")
                                          : last_error_text(code);
            std::snprintf(text, sizeof text, "page %d could not be loaded: %s", index, cause.c_str());
            return fail(text);
        }
    }
    p.width_ = e.call(&Api::FPDF_GetPageWidthF, p.page_);
    p.height_ = e.call(&Api::FPDF_GetPageHeightF, p.page_);
    int rotation = e.call(&Api::FPDFPage_GetRotation, p.page_);
    p.rotation_ = rotation >= 0 && rotation <= 3 ? rotation : 0;
    FS_RECTF view{};
    if (e.call(&Api::FPDF_GetPageBoundingBox, p.page_, &view)) {
        p.view_left_ = view.left;
        p.view_bottom_ = view.bottom;
        p.view_right_ = view.right;
        p.view_top_ = view.top;
    } else {
        // Without the visible area, user space is taken to start at the
        // displayed page's corner.
        bool turned = p.rotation_ % 2 == 1;
        p.view_right_ = turned ? p.height_ : p.width_;
        p.view_top_ = turned ? p.width_ : p.height_;
    }
    return p;
}

PdfPage::Box PdfPage::displayed(float left, float bottom, float right, float top) const {
    // The character boxes are in user space: y upward, with the crop box
    // anywhere and the page possibly turned by /Rotate. Rows are measured
    // on the page as displayed, so each box is carried there. For an
    // unturned page whose visible area starts at the origin this is
    // left, right and height − (bottom + top) / 2 unchanged.
    const float vl = view_left_, vb = view_bottom_, vr = view_right_, vt = view_top_;
    switch (rotation_) {
        case 1:  // quarter turn clockwise: user y runs left to right, user x downward
            return {bottom - vb, top - vb, (left + right) / 2 - vl, right - left};
        case 2:
            return {vr - right, vr - left, (bottom + top) / 2 - vb, top - bottom};
        case 3:  // quarter turn counter-clockwise: user y runs right to left, user x upward
            return {vt - top, vt - bottom, vr - (left + right) / 2, right - left};
        default:
            return {left - vl, right - vl, vt - (bottom + top) / 2, top - bottom};
    }
}

// ------------------------------------------------------------------ render

Result<Picture> render(const Engine& e, const Document& document, const PdfPage& page, std::uint32_t width,
                       std::uint32_t height) {
    char text[96];
    std::snprintf(text, sizeof text, "bitmap of %u x %u pixels could not be created", width, height);
    if (width == 0 || height == 0 || width > 20000 || height > 20000) return fail(text);
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    FPDF_BITMAP bitmap = e.call(&Api::FPDFBitmap_CreateEx, w, h, FPDFBitmap_BGRA, nullptr, 0);
    if (!bitmap) return fail(text);
    struct Drop {
        const Engine& e;
        FPDF_BITMAP b;
        ~Drop() { e.call(&Api::FPDFBitmap_Destroy, b); }
    } drop{e, bitmap};

    const int flags = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER;
    e.call(&Api::FPDFBitmap_FillRect, bitmap, 0, 0, w, h, static_cast<FPDF_DWORD>(0xFFFFFFFFu));
    e.call(&Api::FPDF_RenderPageBitmap, bitmap, page.handle(), 0, 0, w, h, 0, flags);
    if (document.form()) e.call(&Api::FPDF_FFLDraw, document.form(), bitmap, page.handle(), 0, 0, w, h, 0, flags);

    const int got_w = e.call(&Api::FPDFBitmap_GetWidth, bitmap);
    const int got_h = e.call(&Api::FPDFBitmap_GetHeight, bitmap);
    const int format = e.call(&Api::FPDFBitmap_GetFormat, bitmap);
    const int stride = e.call(&Api::FPDFBitmap_GetStride, bitmap);
    const auto* buffer = static_cast<const std::uint8_t*>(e.call(&Api::FPDFBitmap_GetBuffer, bitmap));
    if (got_w != w || got_h != h || format != FPDFBitmap_BGRA || stride < w * 4 || !buffer) {
        std::snprintf(text, sizeof text, "bitmap read-out failed (%d x %d, format %d, stride %d)", got_w, got_h,
                      format, stride);
        return fail(text);
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    picture.pixels.resize(row * static_cast<std::size_t>(h));
    {
        // The buffer belongs to the library: read it under the lock too.
        std::lock_guard<std::mutex> guard(pdfium_lock());
        for (int y = 0; y < h; ++y)
            std::memcpy(picture.pixels.data() + row * static_cast<std::size_t>(y),
                        buffer + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y), row);
    }
    return picture;
}

}  // namespace brisnel::pdf
