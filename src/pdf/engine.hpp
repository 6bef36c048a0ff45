#pragma once
// PDFium, loaded at run time from one exact file, with every function the
// workers use resolved up front. Every call into the library goes through
// `Engine::call`, which holds one process-wide lock; the library is
// initialised when loaded and shut down when the `Engine` is dropped, so an
// early return after a failure shuts it down as well.
//
// Handles (document, page, text page, bitmap) are dropped before the engine
// that made them: declare the engine first.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "pdfium_interface.h"
#include "platform/platform.hpp"

namespace brisnel::pdf {

inline constexpr const char* kPdfiumLoad = "PDFium を読み込めません。ライブラリの配置と版を確認してください";
inline constexpr const char* kPdfOpen = "PDFを開けません。破損やパスワード保護を確認してください";
inline constexpr const char* kBadPageSize = "ページサイズが不正です";

#define BRISNEL_PDFIUM_FUNCTIONS(X)                                                      \
    X(FPDF_InitLibrary) X(FPDF_DestroyLibrary) X(FPDF_GetLastError)                      \
    X(FPDF_LoadCustomDocument) X(FPDF_CloseDocument) X(FPDF_GetPageCount)                \
    X(FPDFDOC_InitFormFillEnvironment) X(FPDFDOC_ExitFormFillEnvironment)                \
    X(FPDF_GetFormType) X(FPDF_LoadPage) X(FPDF_ClosePage) X(FPDF_GetPageWidthF)         \
    X(FPDF_GetPageHeightF) X(FPDFPage_GetRotation) X(FPDF_GetPageBoundingBox)            \
    X(FPDFText_LoadPage) X(FPDFText_ClosePage) X(FPDFText_CountChars)                    \
    X(FPDFText_GetUnicode) X(FPDFText_GetLooseCharBox) X(FPDFText_GetCharBox)            \
    X(FPDFBitmap_CreateEx) X(FPDFBitmap_FillRect) X(FPDFBitmap_GetWidth)                 \
    X(FPDFBitmap_GetHeight) X(FPDFBitmap_GetFormat) X(FPDFBitmap_GetBuffer)              \
    X(FPDFBitmap_GetStride) X(FPDFBitmap_Destroy) X(FPDF_RenderPageBitmap) X(FPDF_FFLDraw)

struct Api {
#define BRISNEL_PDFIUM_MEMBER(name) decltype(&::name) name = nullptr;
    BRISNEL_PDFIUM_FUNCTIONS(BRISNEL_PDFIUM_MEMBER)
#undef BRISNEL_PDFIUM_MEMBER
};

// The one lock every PDFium call of this process is made under.
std::mutex& pdfium_lock();

class Engine {
public:
    Engine(Engine&& other) noexcept;
    Engine& operator=(Engine&&) = delete;
    Engine(const Engine&) = delete;
    ~Engine();

    template <class F, class... A>
    auto call(F Api::*function, A... args) const {
        std::lock_guard<std::mutex> guard(pdfium_lock());
        return (api_.*function)(args...);
    }

    [[nodiscard]] const Api& api() const { return api_; }

private:
    friend Result<Engine> engine();
    Engine() = default;
    platform::Library library_;
    Api api_;
    bool initialised_ = false;
};

// Loads the library named by BRISNEL_PDFIUM (an absolute path), else
// "pdfium" with the system's library extension beside the executable, and
// initialises it. Nothing else is tried.
Result<Engine> engine();

// A document opened from a file without a password, with its form-fill
// environment when it has interactive form fields.
class Document {
public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) = delete;
    Document(const Document&) = delete;
    ~Document();

    // A failure carries PDFium's reason (or the system's, when the file
    // cannot be opened) and no sentence of its own.
    static Result<Document> open(const Engine& engine, const std::filesystem::path& path);

    [[nodiscard]] int page_count() const;
    [[nodiscard]] FPDF_DOCUMENT handle() const { return doc_; }
    [[nodiscard]] FPDF_FORMHANDLE form() const { return form_; }
    [[nodiscard]] const Engine& engine() const { return *engine_; }

private:
    struct File;
    explicit Document(const Engine& engine);
    const Engine* engine_;
    std::unique_ptr<File> file_;  // read by the library until the document is closed
    std::unique_ptr<FPDF_FORMFILLINFO> form_info_;
    FPDF_DOCUMENT doc_ = nullptr;
    FPDF_FORMHANDLE form_ = nullptr;
};

// A loaded page and where its user space lies on the page as displayed.
class PdfPage {
public:
    PdfPage(PdfPage&&) noexcept;
    PdfPage& operator=(PdfPage&&) = delete;
    PdfPage(const PdfPage&) = delete;
    ~PdfPage();

    // An index at or beyond the page count is refused before loading.
    static Result<PdfPage> load(const Document& document, int index);

    [[nodiscard]] FPDF_PAGE handle() const { return page_; }
    // Size in points as displayed (crop box and rotation applied).
    [[nodiscard]] float width() const { return width_; }
    [[nodiscard]] float height() const { return height_; }

    // A character box of user space (y upward) as it lies on the displayed
    // page: left and right from the displayed left edge, the vertical middle
    // measured downward from the displayed top edge, and the vertical extent.
    struct Box {
        float left, right, middle, extent;
    };
    [[nodiscard]] Box displayed(float left, float bottom, float right, float top) const;

private:
    explicit PdfPage(const Document& document) : engine_(&document.engine()) {}
    const Engine* engine_;
    FPDF_PAGE page_ = nullptr;
    float width_ = 0, height_ = 0;
    int rotation_ = 0;                      // quarter turns clockwise
    float view_left_ = 0, view_bottom_ = 0;  // the visible area in user space
    float view_right_ = 0, view_top_ = 0;
};

// An RGBA picture, rows top to bottom without padding.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// Renders the page into a bitmap of the given size: opaque white, then the
// page with annotations in RGBA byte order, then the form fields when the
// document has a form.
Result<Picture> render(const Engine& engine, const Document& document, const PdfPage& page,
                       std::uint32_t width, std::uint32_t height);

}  // namespace brisnel::pdf
