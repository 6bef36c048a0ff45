// pdfium.so (pdfium.dll) seen the way the page worker sees it: loaded at run
// time and called through PDFium's C declarations, on the generated
// fixtures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "pdfium_interface.h"
#include "platform/platform.hpp"

namespace {

// Resolves PDFium's functions by name into one shared table and runs every test between the
// library's initialisation and its destruction. Documents come mostly from memory through a
// callback that counts its reads, and the fixture closes whatever was opened through its helpers.
// Text tests compare characters and boxes with JSON expectations stored beside the PDF files,
// while rendering tests copy or read bitmaps and check single pixels. Pages are closed before
// their documents, and documents before the bytes that serve them; a test that bypasses the
// helpers has to keep that order itself.
const std::string fixtures = BRISNEL_PDF_FIXTURES;

// The list is expanded twice, once to declare a pointer for each name and once to resolve it, so a
// function added here gets both.
#define PDFIUM_FUNCTIONS(X)                                                   \
    X(FPDF_InitLibrary) X(FPDF_InitLibraryWithConfig) X(FPDF_DestroyLibrary)  \
    X(FPDF_GetLastError) X(FPDF_LoadCustomDocument) X(FPDF_LoadDocument)      \
    X(FPDF_CloseDocument) X(FPDF_GetPageCount) X(FPDF_LoadPage)               \
    X(FPDF_ClosePage) X(FPDF_GetPageWidthF) X(FPDF_GetPageHeightF)            \
    X(FPDF_GetPageWidth) X(FPDF_GetPageHeight) X(FPDFPage_GetRotation)        \
    X(FPDFPage_GetCropBox) X(FPDFPage_GetMediaBox) X(FPDF_GetPageBoundingBox) \
    X(FPDF_PageToDevice) X(FPDF_DeviceToPage) X(FPDFText_LoadPage)            \
    X(FPDFText_ClosePage) X(FPDFText_CountChars) X(FPDFText_GetUnicode)       \
    X(FPDFText_GetFontSize) X(FPDFText_GetCharBox)                            \
    X(FPDFText_GetLooseCharBox) X(FPDFText_GetCharOrigin) X(FPDFBitmap_Create) \
    X(FPDFBitmap_CreateEx) X(FPDFBitmap_GetFormat) X(FPDFBitmap_FillRect)     \
    X(FPDFBitmap_GetBuffer) X(FPDFBitmap_GetWidth) X(FPDFBitmap_GetHeight)    \
    X(FPDFBitmap_GetStride) X(FPDFBitmap_Destroy) X(FPDF_RenderPageBitmap)    \
    X(FPDFDOC_InitFormFillEnvironment) X(FPDFDOC_ExitFormFillEnvironment)     \
    X(FPDF_GetFormType) X(FPDF_FFLDraw)

// Holds one pointer per listed function under the function's own name, so that calls read like
// plain PDFium code: lib().FPDF_LoadPage(doc, 0).
struct Library {
    brisnel::platform::Library handle;
    // Empty when everything was found; otherwise the error from opening the library, or the names
    // it does not export.
    std::string missing;
// The leading :: picks PDFium's global declaration, because the member being declared has the same
// name.
#define DECLARE(name) decltype(&::name) name = nullptr;
    PDFIUM_FUNCTIONS(DECLARE)
#undef DECLARE

    Library() {
        auto opened = brisnel::platform::Library::open(brisnel::platform::path_from_utf8(BRISNEL_PDFIUM_SO));
        if (!opened) {
            missing = opened.error().message;
            return;
        }
        handle = std::move(*opened);
// Here the bare name is the member, so decltype gives the pointer type to cast to. Missing names
// are collected, each followed by a space, so one failure lists them all.
#define RESOLVE(name)                                                    \
    name = reinterpret_cast<decltype(name)>(handle.symbol(#name));       \
    if (!name) missing += #name " ";
        PDFIUM_FUNCTIONS(RESOLVE)
#undef RESOLVE
    }
};

// The library is opened on the first call and then kept. A failed load is not tried again, so each
// later test sees the same message.
Library& lib() {
    static Library library;
    return library;
}

// Binary mode keeps Windows from translating line ends, which would shift the offsets inside a
// PDF. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The worker's way in: the file handed over block by block.
struct Source {
    // Whoever replaces these bytes after construction must also set access.m_FileLen, which was
    // taken from the first size.
    std::string bytes;
    FPDF_FILEACCESS access{};
    // Counters for the tests: all block requests, refused ones included; the largest size asked
    // for; and the requests that did not fit in the file.
    unsigned long reads = 0, largest = 0, past_end = 0;
    // Makes every request fail, as a file that has become unreadable would.
    bool fail = false;

    explicit Source(const std::string& name) : bytes(read_file(fixtures + "/" + name)) {
        access.m_FileLen = bytes.size();
        access.m_GetBlock = &Source::get_block;
        // The callback finds its object through this address, so a Source must stay where it was
        // built while a document uses it.
        access.m_Param = this;
    }
    // Static, because PDFium takes a plain C function pointer. Returns 1 when the whole block was
    // copied and 0 otherwise; a block is never filled in part.
    static int get_block(void* param, unsigned long position, unsigned char* buf,
                         unsigned long size) {
        auto* self = static_cast<Source*>(param);
        self->reads++;
        self->largest = std::max(self->largest, size);
        if (self->fail) return 0;
        // Testing the position first keeps the subtraction from wrapping, and no sum is formed
        // that could overflow. With 100 bytes, position 90 and size 20, only 10 bytes remain, so
        // the request is refused.
        if (position > self->bytes.size() || size > self->bytes.size() - position) {
            self->past_end++;
            return 0;
        }
        std::memcpy(buf, self->bytes.data() + position, size);
        return 1;
    }
};

class Pdfium : public ::testing::Test {
protected:
    void SetUp() override {
        // The failure message is the text collected while the library was loaded, so it names what
        // could not be found.
        ASSERT_TRUE(lib().missing.empty()) << lib().missing;
        lib().FPDF_InitLibrary();
    }
    void TearDown() override {
        // The order matters: a page belongs to its document, and a document may still ask its
        // Source for blocks until it is closed.
        for (auto* p : pages_) lib().FPDF_ClosePage(p);
        for (auto* d : docs_) lib().FPDF_CloseDocument(d);
        for (auto& s : sources_) delete s;
        lib().FPDF_DestroyLibrary();
    }
    // The Source is stored before loading, so a test can read its counters through sources_.back()
    // even when no document results. Each one is allocated separately because the vector may move
    // its elements as it grows, while PDFium keeps the address of access.
    FPDF_DOCUMENT open(const std::string& name, const char* password = nullptr) {
        sources_.push_back(new Source(name));
        FPDF_DOCUMENT doc = lib().FPDF_LoadCustomDocument(&sources_.back()->access, password);
        if (doc) docs_.push_back(doc);
        return doc;
    }
    // TearDown closes the page, so a caller must not. A null result is handed back without being
    // recorded.
    FPDF_PAGE page(FPDF_DOCUMENT doc, int index) {
        FPDF_PAGE p = lib().FPDF_LoadPage(doc, index);
        if (p) pages_.push_back(p);
        return p;
    }
    // Every page of a four-page fixture against the expectations beside it.
    void check_document(const std::string& name);
    std::vector<FPDF_DOCUMENT> docs_;
    std::vector<FPDF_PAGE> pages_;
    std::vector<Source*> sources_;
};

// ---- Expectations written beside each fixture ------------------------------

struct Char {
    char32_t ch;
    double left, right;
};
// A piece of text drawn in one go. Positions are in user space, where y grows upwards, and runs
// with equal row numbers stand on the same line.
struct Run {
    std::u32string text;
    double size, x, baseline, right;
    int row;
    std::vector<Char> chars;
};
struct Expected {
    double width, height;
    int rotate;
    std::vector<Run> runs;
};

// Decodes UTF-8 and expects complete, well-formed sequences. The lead byte gives the length n, and
// 0x7f >> n keeps its payload bits. For 請, bytes E8 AB 8B, n is 3 and the value grows from 8 to
// 0x22B to 0x8ACB.
std::u32string utf32(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t v = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n; k++) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(v);
        i += n;
    }
    return out;
}

// A missing key gives a shared default value instead of failing, so a nested lookup needs no
// checks. With a repeated key the first one wins.
const brisnel::json::Value& member(const brisnel::json::Value& v, const char* key) {
    for (auto& [k, value] : v.members)
        if (k == key) return value;
    static brisnel::json::Value null;
    return null;
}
// The parsed value keeps a number as text, which is converted here; std::stod throws when the text
// holds no number.
double number(const brisnel::json::Value& v, const char* key) { return std::stod(member(v, key).text); }

std::vector<Expected> expected(const std::string& name) {
    auto parsed = brisnel::json::parse(read_file(fixtures + "/" + name + ".json"));
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and an empty list returned, which then fails the caller's page count.
    EXPECT_TRUE(parsed.has_value());
    std::vector<Expected> pages;
    if (!parsed) return pages;
    for (auto& p : member(*parsed, "pages").items) {
        Expected e{number(p, "width"), number(p, "height"),
                   static_cast<int>(number(p, "rotate")), {}};
        for (auto& r : member(p, "runs").items) {
            Run run{utf32(member(r, "text").text), number(r, "size"), number(r, "x"),
                    number(r, "baseline"), number(r, "right"), static_cast<int>(number(r, "row")), {}};
            // Only the first code point of each "ch" is kept, so the string must not be empty.
            for (auto& c : member(r, "chars").items)
                run.chars.push_back({utf32(member(c, "ch").text)[0], number(c, "left"), number(c, "right")});
            e.runs.push_back(std::move(run));
        }
        pages.push_back(std::move(e));
    }
    return pages;
}

// The text PDFium gives for the runs: a line break between rows and a space
// between two cells of a row that a gap separates.
std::u32string expected_text(const Expected& page) {
    std::u32string out;
    for (std::size_t i = 0; i < page.runs.size(); i++) {
        const Run& r = page.runs[i];
        if (i > 0) {
            // A gap counts as a space when it is wider than a quarter of the font size. At size 10
            // the limit is 2.5 points: after a run ending at 100, one starting at 103 gets a space
            // and one at 102 does not. The runs must therefore be in reading order.
            const Run& prev = page.runs[i - 1];
            if (prev.row != r.row)
                out += U"\r\n";
            else if (r.x - prev.right > 0.25 * r.size)
                out += U" ";
        }
        out += r.text;
    }
    return out;
}

// Takes the characters by index, so the separators PDFium inserts between runs are part of the
// result.
std::u32string text_of(FPDF_TEXTPAGE text) {
    std::u32string out;
    int n = lib().FPDFText_CountChars(text);
    for (int i = 0; i < n; i++) out.push_back(lib().FPDFText_GetUnicode(text, i));
    return out;
}

// Turns text into UTF-8 for failure messages. Carriage returns and line feeds are spelled out, so
// a missing or doubled break can be seen.
std::string printable(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c == U'\r') out += "\\r";
        else if (c == U'\n') out += "\\n";
        else if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xc0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3f)); }
        else { out += static_cast<char>(0xe0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3f)); out += static_cast<char>(0x80 | (c & 0x3f)); }
    }
    return out;
}

// ---- Opening documents ------------------------------------------------------

// "user-password.pdf", 3 -> "user_password_3"
std::string case_name(const char* file, std::size_t n) {
    // GoogleTest accepts only letters, digits and underscores in these names and wants each to be
    // unique. The number provides that, since one file may fill several rows. The cast is needed
    // because isalnum is undefined for negative char values.
    std::string name;
    for (const char* p = file; *p && *p != '.'; p++) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(n);
}

TEST_F(Pdfium, OpensThroughTheBlockReaderWithoutReadingPastTheEnd) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(lib().FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_SUCCESS));
    EXPECT_EQ(lib().FPDF_GetPageCount(doc), 4);
    // At least one read shows that the document really came through the callback.
    EXPECT_GT(sources_.back()->reads, 0u);
    EXPECT_EQ(sources_.back()->past_end, 0u);
}

TEST_F(Pdfium, LargeFilesAreReadInBlocksNotWhole) {
    // Many pages make a file larger than one block.
    Source big("chars-100000.pdf");
    std::string padded = big.bytes;
    // Trailing comment bytes after %%EOF keep the file valid and large.
    padded += std::string(300000, '\n');
    big.bytes = padded;
    // Without the new length PDFium would take the file to end where the padding starts.
    big.access.m_FileLen = padded.size();
    // The Source is a local here, so the test bypasses open() and closes page and document itself,
    // before big goes out of scope.
    FPDF_DOCUMENT doc = lib().FPDF_LoadCustomDocument(&big.access, nullptr);
    ASSERT_NE(doc, nullptr);
    FPDF_PAGE p = lib().FPDF_LoadPage(doc, 0);
    ASSERT_NE(p, nullptr);
    // No single request may cover the whole file, which is what reading in blocks means here.
    EXPECT_LT(big.largest, padded.size());
    EXPECT_EQ(big.past_end, 0u);
    lib().FPDF_ClosePage(p);
    lib().FPDF_CloseDocument(doc);
}

struct OpenCase {
    const char* file;
    const char* password;
    unsigned long error;  // FPDF_ERR_SUCCESS when the document opens
    int pages;
};

// GoogleTest calls this when it prints a parameter; without it a failure would show the struct's
// raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.file << (c.password ? " with a password" : ""); }

// Joins the fixture's library handling with a table of parameters, so each row runs as a test with
// its own initialised library.
class OpenTable : public Pdfium, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTable, OpensOrReportsWhy) {
    const OpenCase& c = GetParam();
    FPDF_DOCUMENT doc = open(c.file, c.password);
    // Read straight after loading, because the code describes the latest operation and a further
    // call could replace it.
    EXPECT_EQ(lib().FPDF_GetLastError(), c.error);
    if (c.error == FPDF_ERR_SUCCESS) {
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(lib().FPDF_GetPageCount(doc), c.pages);
    } else {
        EXPECT_EQ(doc, nullptr);
    }
}

// An owner password alone does not stop a file from opening, while a user password does. A missing
// and a wrong password give the same error, and either of the two right ones opens the file. The
// page count is not looked at in rows that expect an error.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OpenTable,
    ::testing::Values(OpenCase{"owner-password.pdf", nullptr, FPDF_ERR_SUCCESS, 4},
                      OpenCase{"user-password.pdf", nullptr, FPDF_ERR_PASSWORD, 0},
                      OpenCase{"user-password.pdf", "wrong", FPDF_ERR_PASSWORD, 0},
                      OpenCase{"user-password.pdf", "user-secret", FPDF_ERR_SUCCESS, 4},
                      OpenCase{"user-password.pdf", "owner-secret", FPDF_ERR_SUCCESS, 4},
                      OpenCase{"truncated.pdf", nullptr, FPDF_ERR_FORMAT, 0},
                      OpenCase{"not-a-pdf.pdf", nullptr, FPDF_ERR_FORMAT, 0}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return case_name(info.param.file, info.index); });

TEST_F(Pdfium, AFailingBlockReaderGivesNoDocument) {
    Source s("text.pdf");
    s.fail = true;
    EXPECT_EQ(lib().FPDF_LoadCustomDocument(&s.access, nullptr), nullptr);
    // Any error will do; the test does not fix which code a failed read gives.
    EXPECT_NE(lib().FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_SUCCESS));
}

// Damaged input makes MuPDF complain; none of it may reach standard error.
TEST_F(Pdfium, SaysNothingOnStandardError) {
    ::testing::internal::CaptureStderr();
    // The capture is already running, so messages from parsing each of these files are caught.
    for (const char* name : {"truncated.pdf", "not-a-pdf.pdf", "user-password.pdf"})
        EXPECT_EQ(open(name), nullptr);
    // A file with its cross-reference table cut off opens by repair.
    Source cut("text.pdf");
    cut.bytes.resize(cut.bytes.rfind("xref"));
    cut.access.m_FileLen = cut.bytes.size();
    FPDF_DOCUMENT doc = lib().FPDF_LoadCustomDocument(&cut.access, nullptr);
    // Whether the repair succeeds is not asserted. Each handle is used and closed only if it
    // exists, so the one firm demand is the silence checked at the end.
    if (doc) {
        FPDF_PAGE p = lib().FPDF_LoadPage(doc, 0);
        if (p) {
            FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(p);
            if (text) lib().FPDFText_ClosePage(text);
            lib().FPDF_ClosePage(p);
        }
        lib().FPDF_CloseDocument(doc);
    }
    // Reading the captured text also ends the capture. It comes after the closing calls so that
    // their output would count too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(Pdfium, LoadsByPathToo) {
    FPDF_DOCUMENT doc = lib().FPDF_LoadDocument((fixtures + "/text.pdf").c_str(), nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(lib().FPDF_GetPageCount(doc), 4);
    // This document did not come from open(), so nothing else closes it.
    lib().FPDF_CloseDocument(doc);
    EXPECT_EQ(lib().FPDF_LoadDocument((fixtures + "/missing.pdf").c_str(), nullptr), nullptr);
    // A file that is not there has its own code, distinct from FPDF_ERR_FORMAT for one that cannot
    // be parsed.
    EXPECT_EQ(lib().FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
}

TEST_F(Pdfium, PagesOutsideTheDocumentAreRefused) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    // The four pages have indexes 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(lib().FPDF_LoadPage(doc, 4), nullptr);
    EXPECT_EQ(lib().FPDF_LoadPage(doc, -1), nullptr);
}

// ---- Page geometry ----------------------------------------------------------

struct SizeCase {
    const char* file;
    int index;
    float width, height;
    // Counted in quarter turns clockwise: 1 is 90 degrees and 3 is 270.
    int rotation;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.file << " page " << c.index; }

class SizeTable : public Pdfium, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTable, SizeIsAsDisplayed) {
    const SizeCase& c = GetParam();
    FPDF_DOCUMENT doc = open(c.file);
    ASSERT_NE(doc, nullptr);
    FPDF_PAGE p = page(doc, c.index);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(lib().FPDF_GetPageWidthF(p), c.width);
    EXPECT_FLOAT_EQ(lib().FPDF_GetPageHeightF(p), c.height);
    // The expected float is widened to double, which is exact for the whole numbers in the table.
    EXPECT_DOUBLE_EQ(lib().FPDF_GetPageWidth(p), c.width);
    EXPECT_DOUBLE_EQ(lib().FPDF_GetPageHeight(p), c.height);
    EXPECT_EQ(lib().FPDFPage_GetRotation(p), c.rotation);
}

// Width and height are those after cropping and turning. Page 1 of rotated.pdf is 595 by 842
// turned once, so it shows as 842 by 595. Page 2 is cropped to 545 - 50 = 495 by 792 - 80 = 712,
// and page 3 shows the same size turned on its side.
INSTANTIATE_TEST_SUITE_P(Fixtures, SizeTable,
                         ::testing::Values(SizeCase{"sizes.pdf", 0, 1000, 100, 0},
                                           SizeCase{"sizes.pdf", 1, 100, 1000, 0},
                                           SizeCase{"sizes.pdf", 2, 595, 842, 0},
                                           SizeCase{"rotated.pdf", 0, 595, 842, 0},
                                           SizeCase{"rotated.pdf", 1, 842, 595, 1},
                                           SizeCase{"rotated.pdf", 2, 495, 712, 0},
                                           SizeCase{"rotated.pdf", 3, 712, 495, 3}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // The page index serves as the number here, giving names such as
                             // rotated_3; they stay unique because no file and page pair occurs
                             // twice.
                             return case_name(info.param.file, info.param.index);
                         });

TEST_F(Pdfium, CropBoxIsReportedInUserSpace) {
    FPDF_DOCUMENT doc = open("rotated.pdf");
    ASSERT_NE(doc, nullptr);
    float l, b, r, t;
    FPDF_PAGE plain = page(doc, 0);
    // A page without a crop box of its own reports failure, not the media box, which has to be
    // asked for separately.
    EXPECT_FALSE(lib().FPDFPage_GetCropBox(plain, &l, &b, &r, &t));
    ASSERT_TRUE(lib().FPDFPage_GetMediaBox(plain, &l, &b, &r, &t));
    EXPECT_EQ(std::vector<float>({l, b, r, t}), std::vector<float>({0, 0, 595, 842}));
    FPDF_PAGE cropped = page(doc, 2);
    ASSERT_TRUE(lib().FPDFPage_GetCropBox(cropped, &l, &b, &r, &t));
    EXPECT_EQ(std::vector<float>({l, b, r, t}), std::vector<float>({50, 80, 545, 792}));
    // The bounding box of a cropped page is the crop box, in the same unrotated coordinates.
    FS_RECTF box;
    ASSERT_TRUE(lib().FPDF_GetPageBoundingBox(cropped, &box));
    EXPECT_FLOAT_EQ(box.left, 50);
    EXPECT_FLOAT_EQ(box.bottom, 80);
    EXPECT_FLOAT_EQ(box.right, 545);
    EXPECT_FLOAT_EQ(box.top, 792);
}

// A user-space point and where a reader sees it on the displayed page.
TEST_F(Pdfium, PageToDeviceFollowsRotationAndCropBox) {
    FPDF_DOCUMENT doc = open("rotated.pdf");
    ASSERT_NE(doc, nullptr);
    // Holds the expected mapping as two functions of the user-space point. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        int index;
        int (*x)(double, double);
        int (*y)(double, double);
    };
    // Device y grows downwards, hence 842 - y on the plain page. On page 1 the axes swap, so (72,
    // 770) shows at (770, 72). Page 3 is cropped and turned the other way: the same point lands at
    // 792 - 770 = 22 and 545 - 72 = 473.
    const Case cases[] = {
        {0, [](double x, double) { return int(std::lround(x)); }, [](double, double y) { return int(std::lround(842 - y)); }},
        {1, [](double, double y) { return int(std::lround(y)); }, [](double x, double) { return int(std::lround(x)); }},
        {2, [](double x, double) { return int(std::lround(x - 50)); }, [](double, double y) { return int(std::lround(792 - y)); }},
        {3, [](double, double y) { return int(std::lround(792 - y)); }, [](double x, double) { return int(std::lround(545 - x)); }},
    };
    // The last point has fractions to exercise the rounding: on page 0 it becomes (300, 420),
    // since 842 - 421.6 is 420.4.
    const double points[][2] = {{72, 770}, {400, 100}, {300.4, 421.6}};
    for (const Case& c : cases) {
        FPDF_PAGE p = page(doc, c.index);
        ASSERT_NE(p, nullptr);
        // One pixel per point, so the expected values need no scaling.
        int w = int(lib().FPDF_GetPageWidthF(p)), h = int(lib().FPDF_GetPageHeightF(p));
        for (auto& pt : points) {
            int dx = 0, dy = 0;
            ASSERT_TRUE(lib().FPDF_PageToDevice(p, 0, 0, w, h, 0, pt[0], pt[1], &dx, &dy));
            EXPECT_EQ(dx, c.x(pt[0], pt[1])) << "page " << c.index;
            EXPECT_EQ(dy, c.y(pt[0], pt[1])) << "page " << c.index;
            double ux = 0, uy = 0;
            ASSERT_TRUE(lib().FPDF_DeviceToPage(p, 0, 0, w, h, 0, dx, dy, &ux, &uy));
            // Rounding to a whole pixel loses up to half a point, so the way back can only be this
            // exact.
            EXPECT_NEAR(ux, pt[0], 0.51);
            EXPECT_NEAR(uy, pt[1], 0.51);
        }
    }
}

// ---- Text -------------------------------------------------------------------

// Every character of the runs is found in order, with PDFium's generated
// separators between, and its boxes lie where the run was drawn.
void check_text(FPDF_PAGE p, const Expected& e) {
    FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(p);
    ASSERT_NE(text, nullptr);
    std::u32string got = text_of(text);
    EXPECT_EQ(printable(got), printable(expected_text(e)));
    // The index runs on across all runs and is never reset, so characters in the wrong order are
    // reported as missing.
    int index = 0;
    int n = lib().FPDFText_CountChars(text);
    for (const Run& run : e.runs) {
        for (const Char& c : run.chars) {
            while (index < n && lib().FPDFText_GetUnicode(text, index) != c.ch) index++;
            ASSERT_LT(index, n) << "missing " << printable(std::u32string(1, c.ch));
            FS_RECTF loose;
            ASSERT_TRUE(lib().FPDFText_GetLooseCharBox(text, index, &loose));
            double l, r, b, t;
            // The order of the results is left, right, bottom, top, unlike the left, bottom,
            // right, top of the crop box call.
            ASSERT_TRUE(lib().FPDFText_GetCharBox(text, index, &l, &r, &b, &t));
            std::string what = printable(run.text) + " / " + printable(std::u32string(1, c.ch));
            // The tolerances scale with the font size: at 10 points an edge may be off by half a
            // point.
            EXPECT_NEAR(loose.left, c.left, 0.05 * run.size) << what;
            EXPECT_NEAR(loose.right, c.right, 0.05 * run.size) << what;
            // The loose box is as tall as the font size whatever the glyph, and the next two
            // checks make it straddle the baseline.
            EXPECT_NEAR(loose.top - loose.bottom, run.size, 0.02 * run.size) << what;
            EXPECT_LT(loose.bottom, run.baseline) << what;
            EXPECT_GT(loose.top, run.baseline + 0.5 * run.size) << what;
            EXPECT_NEAR(lib().FPDFText_GetFontSize(text, index), run.size, 0.01) << what;
            // A space draws nothing, so its tight box has no height worth checking.
            if (c.ch != U' ') {
                // The tight box is the glyph's own: inside the em, never a
                // line-height quad.
                EXPECT_GT(t - b, 0.05 * run.size) << what;
                EXPECT_LE(t - b, 1.05 * run.size) << what;
                // Leaves room below the baseline for descenders: 3 points at size 10.
                EXPECT_GE(b, run.baseline - 0.3 * run.size) << what;
                EXPECT_LE(t, run.baseline + 1.0 * run.size) << what;
                EXPECT_GE(l, c.left - 0.2 * run.size) << what;
                EXPECT_LE(r, c.right + 0.2 * run.size) << what;
            }
            // Steps past the match, so the second of two equal letters has to be found as a
            // character of its own.
            index++;
        }
    }
    lib().FPDFText_ClosePage(text);
}

void Pdfium::check_document(const std::string& name) {
    FPDF_DOCUMENT doc = open(name + ".pdf");
    ASSERT_NE(doc, nullptr);
    auto pages = expected(name);
    ASSERT_EQ(pages.size(), 4u);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE("page " + std::to_string(i));
        FPDF_PAGE p = page(doc, i);
        ASSERT_NE(p, nullptr);
        // A fatal failure inside check_text returns only from that function, so the remaining
        // pages are still checked, and the trace tells which page failed.
        check_text(p, pages[i]);
    }
}

TEST_F(Pdfium, TextPagesGiveCharactersAndBoxesInUserSpace) {
    check_document("text");
}

TEST_F(Pdfium, JapaneseGlyphBoxesAreAsTallAsTheGlyphs) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(page(doc, 0));
    ASSERT_NE(text, nullptr);
    // 請 of the 20-point title: a full-height ideograph.
    ASSERT_EQ(lib().FPDFText_GetUnicode(text, 1), static_cast<unsigned>(U'請'));
    double l, r, b, t;
    ASSERT_TRUE(lib().FPDFText_GetCharBox(text, 1, &l, &r, &b, &t));
    // The glyph should fill most of its 20-point em square without being taller than it, apart
    // from half a point of slack.
    EXPECT_GT(t - b, 15.0);
    EXPECT_LT(t - b, 20.5);
    FS_RECTF loose;
    ASSERT_TRUE(lib().FPDFText_GetLooseCharBox(text, 1, &loose));
    EXPECT_NEAR(loose.top - loose.bottom, 20.0, 0.2);
    lib().FPDFText_ClosePage(text);
}

TEST_F(Pdfium, RotatedAndCroppedPagesKeepUserSpaceBoxes) {
    check_document("rotated");
}

TEST_F(Pdfium, CountsAHundredThousandCharactersAndOneMore) {
    // The two files lie on either side of a round count, so a limit at 100000 characters would
    // show in the second.
    for (auto [file, count] : {std::pair{"chars-100000.pdf", 100000}, std::pair{"chars-100001.pdf", 100001}}) {
        FPDF_DOCUMENT doc = open(file);
        ASSERT_NE(doc, nullptr) << file;
        FPDF_PAGE p = page(doc, 0);
        ASSERT_NE(p, nullptr);
        FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(p);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(lib().FPDFText_CountChars(text), count) << file;
        // Line breaks count as characters too: the first row takes indexes 0 to 249, and the
        // generated carriage return and line feed follow.
        EXPECT_EQ(lib().FPDFText_GetUnicode(text, 250), 13u);
        EXPECT_EQ(lib().FPDFText_GetUnicode(text, 251), 10u);
        lib().FPDFText_ClosePage(text);
    }
}

TEST_F(Pdfium, BadIndexesGiveNothing) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    // Page 2 has no text, so the text page exists but index 0 is already out of range.
    FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(page(doc, 2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(lib().FPDFText_CountChars(text), 0);
    FS_RECTF box;
    double l, r, b, t;
    EXPECT_FALSE(lib().FPDFText_GetLooseCharBox(text, 0, &box));
    EXPECT_FALSE(lib().FPDFText_GetCharBox(text, -1, &l, &r, &b, &t));
    EXPECT_EQ(lib().FPDFText_GetUnicode(text, 5), 0u);
    lib().FPDFText_ClosePage(text);
}

// ---- Rendering ----------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    // Rows follow one another without padding. The bytes are in RGBA order only when the picture
    // was rendered with FPDF_REVERSE_BYTE_ORDER; otherwise blue comes first.
    std::vector<unsigned char> rgba;
    // The point must lie inside the picture. At width 595, pixel (10, 2) starts at byte (2 * 595 +
    // 10) * 4 = 4800.
    const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// The worker's rendering: opaque white, then the page, then the form widgets.
Picture render(FPDF_PAGE p, int width, int height, FPDF_FORMHANDLE form, int flags) {
    Picture pic;
    // With a null buffer and stride 0, PDFium allocates the pixels itself and chooses the stride.
    FPDF_BITMAP bitmap = lib().FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    if (!bitmap) return pic;
    EXPECT_EQ(lib().FPDFBitmap_GetFormat(bitmap), FPDFBitmap_BGRA);
    // Must come before the page, which draws only its own marks. White has four equal bytes, so
    // the byte order does not matter yet.
    lib().FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
    lib().FPDF_RenderPageBitmap(bitmap, p, 0, 0, width, height, 0, flags);
    if (form) lib().FPDF_FFLDraw(form, bitmap, p, 0, 0, width, height, 0, flags);
    pic.width = lib().FPDFBitmap_GetWidth(bitmap);
    pic.height = lib().FPDFBitmap_GetHeight(bitmap);
    int stride = lib().FPDFBitmap_GetStride(bitmap);
    EXPECT_GE(stride, width * 4);
    auto* buffer = static_cast<const unsigned char*>(lib().FPDFBitmap_GetBuffer(bitmap));
    // A stride may be larger than the four bytes per pixel need, so rows are copied one at a time
    // without their padding. The copy has to be finished before the bitmap, which owns the buffer,
    // is destroyed.
    for (int y = 0; y < pic.height; y++)
        pic.rgba.insert(pic.rgba.end(), buffer + std::size_t(y) * stride, buffer + std::size_t(y) * stride + width * 4);
    lib().FPDFBitmap_Destroy(bitmap);
    return pic;
}

TEST_F(Pdfium, RendersGlyphsDarkOnOpaqueWhite) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    FPDF_PAGE p = page(doc, 0);
    FPDF_TEXTPAGE text = lib().FPDFText_LoadPage(p);
    double l, r, b, t;
    ASSERT_TRUE(lib().FPDFText_GetCharBox(text, 1, &l, &r, &b, &t));  // 請
    lib().FPDFText_ClosePage(text);
    const int w = 1190, h = 1684;  // two pixels a point
    Picture pic = render(p, w, h, nullptr, FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER);
    ASSERT_EQ(pic.width, w);
    ASSERT_EQ(pic.height, h);
    EXPECT_EQ(std::vector<unsigned char>(pic.at(5, 5), pic.at(5, 5) + 4), std::vector<unsigned char>({255, 255, 255, 255}));
    int x0, y0, x1, y1;
    // The top left corner comes from l and t and the bottom right from r and b, so y0 is smaller
    // than y1 although user-space y grows upwards.
    ASSERT_TRUE(lib().FPDF_PageToDevice(p, 0, 0, w, h, 0, l, t, &x0, &y0));
    ASSERT_TRUE(lib().FPDF_PageToDevice(p, 0, 0, w, h, 0, r, b, &x1, &y1));
    int darkest = 255, dark_pixels = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            // The first channel is enough to tell dark glyphs from the white background.
            darkest = std::min<int>(darkest, pic.at(x, y)[0]);
            dark_pixels += pic.at(x, y)[0] < 128;
            EXPECT_EQ(pic.at(x, y)[3], 255);
        }
    EXPECT_LT(darkest, 40);
    // Asks for more than a tenth of the box to be dark, so a few stray pixels do not pass for a
    // glyph.
    EXPECT_GT(dark_pixels, (x1 - x0) * (y1 - y0) / 10);
}

TEST_F(Pdfium, ATransparentBitmapKeepsItsClearBackground) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    FPDF_PAGE p = page(doc, 0);
    // The last argument asks for an alpha channel, which is why the format below is BGRA.
    FPDF_BITMAP bitmap = lib().FPDFBitmap_Create(595, 842, 1);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(lib().FPDFBitmap_GetFormat(bitmap), FPDFBitmap_BGRA);
    lib().FPDFBitmap_FillRect(bitmap, 0, 0, 595, 842, 0x00000000);
    lib().FPDF_RenderPageBitmap(bitmap, p, 0, 0, 595, 842, 0, FPDF_REVERSE_BYTE_ORDER);
    auto* px = static_cast<const unsigned char*>(lib().FPDFBitmap_GetBuffer(bitmap));
    int stride = lib().FPDFBitmap_GetStride(bitmap);
    // Byte 40 of a row is where pixel 10 starts, and the 3 selects its alpha, so this is the pixel
    // at (10, 10).
    EXPECT_EQ(px[10 * stride + 40 + 3], 0);  // margin: still clear
    int opaque = 0;
    // Turns user-space heights 768 to 787 into rows 55 to 73, counted from the top. A pixel counts
    // when it is fully opaque and nearly black.
    for (int y = 842 - 787; y < 842 - 768; y++)  // the title's glyphs
        for (int x = 72; x < 152; x++) opaque += px[y * stride + 4 * x + 3] == 255 && px[y * stride + 4 * x] < 60;
    EXPECT_GT(opaque, 40);
    lib().FPDFBitmap_Destroy(bitmap);
}

TEST_F(Pdfium, FormWidgetsAreDrawnByFFLDrawInTheAskedByteOrder) {
    FPDF_DOCUMENT doc = open("form.pdf");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(lib().FPDF_GetFormType(doc), FORMTYPE_ACRO_FORM);
    FPDF_FORMFILLINFO info;
    // Clears every callback pointer as well, so the structure holds no stray addresses; only the
    // version is then filled in.
    std::memset(&info, 0, sizeof info);
    info.version = 1;
    FPDF_FORMHANDLE form = lib().FPDFDOC_InitFormFillEnvironment(doc, &info);
    ASSERT_NE(form, nullptr);
    FPDF_PAGE p = page(doc, 0);
    const int w = 595, h = 842;
    // Inside the field, right of its text: the field's fill colour 51, 102, 204.
    int fx, fy;
    ASSERT_TRUE(lib().FPDF_PageToDevice(p, 0, 0, w, h, 0, 330, 702, &fx, &fy));
    Picture page_only = render(p, w, h, nullptr, FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER);
    EXPECT_EQ(page_only.at(fx, fy)[2], 255) << "widgets are not part of the page rendering";
    Picture rgba = render(p, w, h, form, FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER);
    // The same pixel is read in both byte orders: red 51 comes first here and blue 204 first in
    // the last rendering. Green stays in the middle either way.
    EXPECT_NEAR(rgba.at(fx, fy)[0], 51, 3);
    EXPECT_NEAR(rgba.at(fx, fy)[1], 102, 3);
    EXPECT_NEAR(rgba.at(fx, fy)[2], 204, 3);
    EXPECT_EQ(rgba.at(fx, fy)[3], 255);
    Picture bgra = render(p, w, h, form, FPDF_ANNOT);
    EXPECT_NEAR(bgra.at(fx, fy)[0], 204, 3);
    EXPECT_NEAR(bgra.at(fx, fy)[2], 51, 3);
    // The form environment refers to the document, so it has to end before TearDown closes that.
    lib().FPDFDOC_ExitFormFillEnvironment(form);
}

TEST_F(Pdfium, FormEnvironmentNeedsAKnownVersion) {
    FPDF_DOCUMENT doc = open("text.pdf");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(lib().FPDF_GetFormType(doc), FORMTYPE_NONE);
    FPDF_FORMFILLINFO info;
    std::memset(&info, 0, sizeof info);
    // The cleared structure has version 0, which is refused; setting the version to 2 is all that
    // changes before the second attempt.
    EXPECT_EQ(lib().FPDFDOC_InitFormFillEnvironment(doc, &info), nullptr);
    info.version = 2;
    FPDF_FORMHANDLE form = lib().FPDFDOC_InitFormFillEnvironment(doc, &info);
    EXPECT_NE(form, nullptr);
    lib().FPDFDOC_ExitFormFillEnvironment(form);
}

TEST_F(Pdfium, FillRectClipsToTheBitmapAndKeepsAlpha) {
    FPDF_BITMAP bitmap = lib().FPDFBitmap_CreateEx(4, 3, FPDFBitmap_BGRA, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // Four pixels of four bytes, with no padding; the offsets below rely on 16 bytes a row.
    EXPECT_EQ(lib().FPDFBitmap_GetStride(bitmap), 16);
    lib().FPDFBitmap_FillRect(bitmap, 0, 0, 4, 3, 0x00000000);
    // The rectangle starts at column 2 of row 1 and would reach far outside, so clipping leaves
    // columns 2 and 3 of rows 1 and 2.
    lib().FPDFBitmap_FillRect(bitmap, 2, 1, 100, 100, 0x80112233);
    auto* px = static_cast<const unsigned char*>(lib().FPDFBitmap_GetBuffer(bitmap));
    // Row 1, pixel 2: the colour 0x80112233 is written as alpha, red, green, blue but stored as
    // blue, green, red, alpha. The alpha byte is kept as given, and pixel 1 to its left stays
    // clear.
    EXPECT_EQ(std::vector<unsigned char>(px + 16 + 8, px + 16 + 12), std::vector<unsigned char>({0x33, 0x22, 0x11, 0x80}));
    EXPECT_EQ(std::vector<unsigned char>(px + 16 + 4, px + 16 + 8), std::vector<unsigned char>({0, 0, 0, 0}));
    lib().FPDFBitmap_Destroy(bitmap);
    EXPECT_EQ(lib().FPDFBitmap_CreateEx(0, 10, FPDFBitmap_BGRA, nullptr, 0), nullptr);
    // This size would need 40,000,000,000 bytes, more than a 32-bit size can express, and must be
    // refused just like the empty width above.
    EXPECT_EQ(lib().FPDFBitmap_CreateEx(100000, 100000, FPDFBitmap_BGRA, nullptr, 0), nullptr);
}

}  // namespace
