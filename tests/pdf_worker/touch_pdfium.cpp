// A stand-in for pdfium.so (pdfium.dll) in tests: forwards every function the page worker
// resolves to the real library, and, while a page is being rendered, appends
// a byte to the file that BRISNEL_TEST_REWRITE names, as another program
// rewriting the document in the middle of a read would. BRISNEL_TEST_WIDTH
// replaces the page width the library reports, for sizes no real document
// gets through. BRISNEL_TEST_NO_ERROR_CODE makes FPDF_GetLastError report
// success whatever happened, as PDFium itself does after a failed page load.

#include <cstdio>
#include <cstdlib>

#include "pdfium_interface.h"
#include "platform/platform.hpp"

namespace {

// Exports PDFium's C entry points, each of which looks up its counterpart in the real library on
// the first call and keeps that pointer in a function-local static. Most bodies come from the
// FORWARD macro and only pass their arguments on; the handwritten ones also read an environment
// variable at the time of the call, so a value set later still takes effect. One handle to the
// real library is shared by all of them. A library that does not open, or a name it lacks, ends
// the process instead of looking like a PDFium error.
const brisnel::platform::Library& real() {
    static const brisnel::platform::Library library = [] {
        auto opened = brisnel::platform::Library::open(brisnel::platform::path_from_utf8(BRISNEL_REAL_PDFIUM));
        if (!opened) {
            std::fprintf(stderr, "touch_pdfium: %s\n", opened.error().message.c_str());
            std::abort();
        }
        return std::move(*opened);
    }();
    // The static keeps the library loaded until the process exits, so the function pointers cached
    // by the callers stay valid.
    return library;
}

// Callers pass decltype(&name) as F, so the cast takes its signature from PDFium's own header and
// not from a second declaration here.
template <class F>
F resolve(const char* name) {
    auto f = reinterpret_cast<F>(real().symbol(name));
    if (!f) std::abort();
    return f;
}

}  // namespace

// Both params and args carry their own parentheses: FORWARD(void, FPDF_ClosePage, (FPDF_PAGE p),
// (p)) ends in "return real_fn (p);", which C++ allows for void too. The looked-up string is made
// from the exported name, so the two cannot differ.
#define FORWARD(ret, name, params, args)                                   \
    extern "C" FPDF_EXPORT ret FPDF_CALLCONV name params {                 \
        static auto real_fn = resolve<decltype(&name)>(#name);             \
        return real_fn args;                                               \
    }

FORWARD(void, FPDF_InitLibrary, (void), ())
FORWARD(void, FPDF_DestroyLibrary, (void), ())
extern "C" FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void) {
    static auto real_fn = resolve<decltype(&FPDF_GetLastError)>("FPDF_GetLastError");
    // Only the variable's presence counts; even an empty value switches the real code off.
    return std::getenv("BRISNEL_TEST_NO_ERROR_CODE") ? FPDF_ERR_SUCCESS : real_fn();
}
FORWARD(FPDF_DOCUMENT, FPDF_LoadCustomDocument, (FPDF_FILEACCESS * a, FPDF_BYTESTRING p), (a, p))
FORWARD(void, FPDF_CloseDocument, (FPDF_DOCUMENT d), (d))
FORWARD(int, FPDF_GetPageCount, (FPDF_DOCUMENT d), (d))
FORWARD(FPDF_FORMHANDLE, FPDFDOC_InitFormFillEnvironment, (FPDF_DOCUMENT d, FPDF_FORMFILLINFO* i), (d, i))
FORWARD(void, FPDFDOC_ExitFormFillEnvironment, (FPDF_FORMHANDLE h), (h))
FORWARD(int, FPDF_GetFormType, (FPDF_DOCUMENT d), (d))
FORWARD(FPDF_PAGE, FPDF_LoadPage, (FPDF_DOCUMENT d, int i), (d, i))
FORWARD(void, FPDF_ClosePage, (FPDF_PAGE p), (p))
FORWARD(float, FPDF_GetPageHeightF, (FPDF_PAGE p), (p))
FORWARD(int, FPDFPage_GetRotation, (FPDF_PAGE p), (p))
FORWARD(FPDF_BOOL, FPDF_GetPageBoundingBox, (FPDF_PAGE p, FS_RECTF* r), (p, r))
FORWARD(FPDF_TEXTPAGE, FPDFText_LoadPage, (FPDF_PAGE p), (p))
FORWARD(void, FPDFText_ClosePage, (FPDF_TEXTPAGE t), (t))
FORWARD(int, FPDFText_CountChars, (FPDF_TEXTPAGE t), (t))
FORWARD(unsigned int, FPDFText_GetUnicode, (FPDF_TEXTPAGE t, int i), (t, i))
FORWARD(FPDF_BOOL, FPDFText_GetLooseCharBox, (FPDF_TEXTPAGE t, int i, FS_RECTF* r), (t, i, r))
FORWARD(FPDF_BOOL, FPDFText_GetCharBox,
        (FPDF_TEXTPAGE t, int i, double* l, double* r, double* b, double* tp), (t, i, l, r, b, tp))
FORWARD(FPDF_BITMAP, FPDFBitmap_CreateEx, (int w, int h, int f, void* s, int st), (w, h, f, s, st))
FORWARD(FPDF_BOOL, FPDFBitmap_FillRect, (FPDF_BITMAP b, int l, int t, int w, int h, FPDF_DWORD c),
        (b, l, t, w, h, c))
FORWARD(int, FPDFBitmap_GetWidth, (FPDF_BITMAP b), (b))
FORWARD(int, FPDFBitmap_GetHeight, (FPDF_BITMAP b), (b))
FORWARD(int, FPDFBitmap_GetFormat, (FPDF_BITMAP b), (b))
FORWARD(void*, FPDFBitmap_GetBuffer, (FPDF_BITMAP b), (b))
FORWARD(int, FPDFBitmap_GetStride, (FPDF_BITMAP b), (b))
FORWARD(void, FPDFBitmap_Destroy, (FPDF_BITMAP b), (b))
FORWARD(void, FPDF_FFLDraw,
        (FPDF_FORMHANDLE h, FPDF_BITMAP b, FPDF_PAGE p, int x, int y, int w, int ht, int r, int fl),
        (h, b, p, x, y, w, ht, r, fl))

extern "C" FPDF_EXPORT void FPDF_CALLCONV FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int x, int y,
                                                               int w, int h, int rotate, int flags) {
    static auto f = resolve<decltype(&FPDF_RenderPageBitmap)>("FPDF_RenderPageBitmap");
    f(bitmap, page, x, y, w, h, rotate, flags);
    // The real call has returned by now, so the pixels are drawn before the file grows. Each
    // rendering adds one byte, and a file that cannot be opened is passed over.
    if (const char* target = std::getenv("BRISNEL_TEST_REWRITE")) {
        if (std::FILE* file = std::fopen(target, "ab")) {
            std::fputc('\n', file);
            std::fclose(file);
        }
    }
}

extern "C" FPDF_EXPORT float FPDF_CALLCONV FPDF_GetPageWidthF(FPDF_PAGE page) {
    static auto f = resolve<decltype(&FPDF_GetPageWidthF)>("FPDF_GetPageWidthF");
    // Only the width is replaced; the height still comes from the real page. Text that is not a
    // number reads as 0.
    if (const char* width = std::getenv("BRISNEL_TEST_WIDTH")) return std::strtof(width, nullptr);
    return f(page);
}
