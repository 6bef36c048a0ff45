/*
 * Checks the Excel output by saving real workbooks and searching the XML inside them. write()
 * saves a table, then reads four members into a Book, and the tests look for exact fragments of
 * text, styles, widths and panes. Cells are kept as text, so long digit strings and formula-like
 * input are stored as given, apart from escaping. Other tests cover the size limits, where a
 * refusal must leave the folder empty.
 */
#include <gtest/gtest.h>

#include <regex>

#include "export/writer.hpp"
#include "files.hpp"
#include "support/zip.hpp"

namespace brisnel::export_ {
namespace {

using test::Folder;

// One member of the workbook.
std::string member(const std::filesystem::path& xlsx, const char* name) {
    return brisnel::testing::zip_member(xlsx, name);
}

struct Book {
    std::string workbook, sheet, styles, strings;
};

Book write(Folder& dir, const Data& data, bool header) {
    const auto target = dir / "out.xlsx";
    // The encoding given here does not limit a workbook: CellLengthCountsUtf16Units sends an
    // emoji, which CP932 cannot hold, through this helper and finds it in the file.
    const Status s = save(target, data, {.file = {Kind::xlsx, Encoding::cp932}, .crlf = true, .header = header});
    EXPECT_TRUE(s) << s.error().joined();
    return {member(target, "xl/workbook.xml"), member(target, "xl/worksheets/sheet1.xml"),
            member(target, "xl/styles.xml"), member(target, "xl/sharedStrings.xml")};
}

// The search goes on one character after each hit, so overlapping matches would be counted too.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The rows have three, two and one cells, one of them blank. The values are ones a spreadsheet
// could alter: leading zeros, 20 digits, a formula and text that looks like an escape.
const Data kData{
    std::vector<std::string>{"コード", "金額"},
    {{"00123", "12345678901234567890", ""}, {"=SUM(A1)", "_x0041_"}, {"abc"}},
};

TEST(ExportWorkbook, TextCellsFormatsAndWidthsWithHeader) {
    Folder dir;
    const Book book = write(dir, kData, true);
    EXPECT_NE(book.workbook.find("<sheet name=\"読取結果\""), std::string::npos) << book.workbook;

    // The text format is number format "@"; the header's adds bold type on a
    // solid DEEFEC fill.
    std::smatch m;
    // The id of the "@" format is read from the file and reused below, so the test does not depend
    // on its value.
    ASSERT_TRUE(std::regex_search(book.styles, m, std::regex("<numFmt numFmtId=\"(\\d+)\" formatCode=\"@\"/>")))
        << book.styles;
    const std::string text_format = m[1].str();
    EXPECT_NE(book.styles.find("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFDEEFEC\"/>"),
              std::string::npos);
    const std::string xfs = book.styles.substr(book.styles.find("<cellXfs"));
    const std::vector<std::string> expected_xfs = {
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>",
        "<xf numFmtId=\"" + text_format +
            "\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
            "applyFill=\"1\"/>",
        "<xf numFmtId=\"" + text_format + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>",
    };
    std::string all;
    // Joined into one string, the three entries must stand side by side in this order, because a
    // cell's s attribute is an index into the list.
    for (const auto& x : expected_xfs) all += x;
    EXPECT_NE(xfs.find(all), std::string::npos) << xfs;  // 1 = header, 2 = text
    EXPECT_NE(book.styles.find("<font><b/>"), std::string::npos);
    EXPECT_NE(book.styles.find("<fills count=\"3\">"), std::string::npos);

    EXPECT_NE(book.sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
              std::string::npos)
        << book.sheet;
    // Header cells carry the header style, every other cell the text style;
    // every written cell is a shared string, the empty one a styled blank.
    EXPECT_NE(book.sheet.find("<c r=\"A1\" s=\"1\" t=\"s\">"), std::string::npos) << book.sheet;
    EXPECT_NE(book.sheet.find("<c r=\"B1\" s=\"1\" t=\"s\">"), std::string::npos);
    EXPECT_NE(book.sheet.find("<c r=\"A2\" s=\"2\" t=\"s\">"), std::string::npos);
    EXPECT_NE(book.sheet.find("<c r=\"C2\" s=\"2\"/>"), std::string::npos);
    EXPECT_NE(book.sheet.find("<c r=\"A4\" s=\"2\" t=\"s\">"), std::string::npos);
    // Two header cells and 3 + 2 + 1 data cells make 8; short rows are not padded. The blank C2
    // has no string, which leaves 7 below.
    EXPECT_EQ(count(book.sheet, "<c "), 8u);
    EXPECT_EQ(count(book.sheet, "t=\"s\""), 7u);
    EXPECT_EQ(count(book.sheet, "s=\"1\""), 2u);
    EXPECT_EQ(book.sheet.find("<f>"), std::string::npos);

    EXPECT_NE(book.strings.find("<t>00123</t>"), std::string::npos) << book.strings;
    EXPECT_NE(book.strings.find("<t>12345678901234567890</t>"), std::string::npos);
    EXPECT_NE(book.strings.find("<t>=SUM(A1)</t>"), std::string::npos);
    // Text that already looks like an escape gets its first underscore escaped, or a reader would
    // turn it into "A".
    EXPECT_NE(book.strings.find("<t>_x005F_x0041_</t>"), std::string::npos);

    // Widths: "コード" 3 + 6 = 9 -> 12; 20 digits -> 23; the blank column 12.
    EXPECT_NE(book.sheet.find("<col min=\"1\" max=\"1\" width=\"12.7109375\" customWidth=\"1\"/>"), std::string::npos)
        << book.sheet;
    EXPECT_NE(book.sheet.find("<col min=\"2\" max=\"2\" width=\"23.7109375\" customWidth=\"1\"/>"), std::string::npos);
    EXPECT_NE(book.sheet.find("<col min=\"3\" max=\"3\" width=\"12.7109375\" customWidth=\"1\"/>"), std::string::npos);
    EXPECT_EQ(count(book.sheet, "<col "), 3u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.xlsx"});
}

TEST(ExportWorkbook, WithoutTheHeaderFlagNothingIsStyledOrFrozen) {
    Folder dir;
    const Book book = write(dir, kData, false);
    EXPECT_EQ(book.sheet.find("<pane"), std::string::npos) << book.sheet;
    // One cell style only (index 1, the text format), on every cell.
    EXPECT_EQ(book.sheet.find("s=\"2\""), std::string::npos);
    EXPECT_NE(book.sheet.find("<c r=\"A1\" s=\"1\" t=\"s\">"), std::string::npos);
    // With the flag off the header row is dropped, so the blank cell moves up from C2 to C1.
    EXPECT_NE(book.sheet.find("<c r=\"C1\" s=\"1\"/>"), std::string::npos);
    EXPECT_EQ(book.styles.find("<b/>"), std::string::npos);
    EXPECT_EQ(book.styles.find("FFDEEFEC"), std::string::npos);
    EXPECT_EQ(book.strings.find("コード"), std::string::npos);
}

TEST(ExportWorkbook, WidthRule) {
    struct Case {
        std::string longest;
        const char* width;
    };
    std::string kanji;
    for (int i = 0; i < 30; ++i) kanji += "漢";
    // The width is the longest cell in the column plus 3, held between 12 and 55, with 0.7109375
    // added in the file. A kanji counts 2, so 30 of them give 63, cut to 55. Ten digits give 13,
    // and "abc" gives 6, raised to 12.
    const Case cases[] = {{"abc", "12.7109375"}, {kanji, "55.7109375"}, {"0123456789", "13.7109375"},
                          {"", "12.7109375"}};
    for (const Case& c : cases) {
        Folder dir;
        const Book book = write(dir, {std::nullopt, {{"a"}, {c.longest}}}, false);
        EXPECT_NE(book.sheet.find(std::string("width=\"") + c.width + "\""), std::string::npos) << c.longest;
    }
}

TEST(ExportWorkbook, CellLengthCountsUtf16Units) {
    const std::string emoji = "\U0001F600";  // two UTF-16 units
    {
        Folder dir;
        // 32,765 letters and the emoji's 2 units make 32,767, the most a cell may hold.
        const Book book = write(dir, {std::nullopt, {{std::string(32765, 'a') + emoji}}}, false);
        EXPECT_NE(book.strings.find(std::string(32765, 'a') + emoji + "</t>"), std::string::npos);
    }
    Folder dir;
    // One more letter gives 32,768. The header takes row 1, so the message places the first data
    // row's second cell at row 2, column 2.
    const Status s = save(dir / "out.xlsx", {std::vector<std::string>{"h"}, {{"a", std::string(32766, 'a') + emoji}}},
                          {.file = {Kind::xlsx, Encoding::utf8}, .header = true});
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, "2行2列が Excel の文字数上限を超えています");
    EXPECT_TRUE(dir.names().empty());
}

TEST(ExportWorkbook, EscapedTextBeyondTheWritersOwnCountIsWritten) {
    // 4681 patterns of 7 characters: 32,767 units as given, 60,853 once escaped.
    std::string cell;
    std::string escaped;
    for (int i = 0; i < 4681; ++i) {
        cell += "_x0041_";
        escaped += "_x005F_x0041_";
    }
    Folder dir;
    // The limit applies to the text before escaping, so this cell is accepted.
    const Book book = write(dir, {std::nullopt, {{"first", cell}, {"first"}}}, false);
    EXPECT_NE(book.strings.find("<t>" + escaped + "</t>"), std::string::npos);
    EXPECT_NE(book.sheet.find("<c r=\"B1\" s=\"1\" t=\"s\">"), std::string::npos) << book.sheet.substr(0, 2000);
    // Four references to three distinct texts (and the unused stand-in).
    std::smatch m;
    ASSERT_TRUE(std::regex_search(book.strings, m, std::regex("count=\"(\\d+)\" uniqueCount=\"(\\d+)\"")));
    EXPECT_EQ(m[1].str(), "3");
}

// A NUL inside a cell does not cut the cell short: the text after it is
// kept, with the NUL in the workbook's escaped form.
TEST(ExportWorkbook, NulInsideACellKeepsTheRestOfTheText) {
    Folder dir;
    // The length 5 is needed because a plain literal would end at the NUL. The literal is split
    // because \034 would be read as one octal escape.
    const Book book = write(dir, {std::nullopt, {{std::string("12\0" "34", 5), "x\x01y"}}}, false);
    EXPECT_NE(book.strings.find("<t>12_x0000_34</t>"), std::string::npos) << book.strings;
    EXPECT_NE(book.strings.find("<t>x_x0001_y</t>"), std::string::npos) << book.strings;
}

TEST(ExportWorkbook, RowAndColumnLimits) {
    Folder dir;
    // Exactly as many data rows as a sheet has; the header set below makes it one too many.
    Data tall{std::nullopt, std::vector<std::vector<std::string>>(1'048'576)};
    tall.header = std::vector<std::string>{"h"};
    const Status rows = save(dir / "tall.xlsx", tall, {.file = {Kind::xlsx, Encoding::utf8}, .header = true});
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().message, "Excel の最大行数または列数を超えています");

    // One column past the limit; the 16,384 further down are accepted.
    const Data wide{std::nullopt, {std::vector<std::string>(16'385)}};
    const Status columns = save(dir / "wide.xlsx", wide, {.file = {Kind::xlsx, Encoding::utf8}});
    ASSERT_FALSE(columns);
    EXPECT_EQ(columns.error().message, "Excel の最大行数または列数を超えています");
    // This has to come before the next save, which does leave a file.
    EXPECT_TRUE(dir.names().empty());

    const Data widest{std::nullopt, {std::vector<std::string>(16'384)}};
    EXPECT_TRUE(save(dir / "ok.xlsx", widest, {.file = {Kind::xlsx, Encoding::utf8}}));
}

}  // namespace
}  // namespace brisnel::export_
