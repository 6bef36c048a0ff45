/*
 * Checks save() for text files byte by byte, then its refusals, and that it does not replace an
 * existing file. kTable is written in every text kind, encoding and line ending and compared with
 * the full expected bytes. Refused input must give a fixed message and leave no new file. Tests
 * that force the link fallback turn on a switch that outlasts the call, so they turn it off again
 * themselves. The last table sets out which cells count as formulas.
 */
#include "export/writer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "files.hpp"
#include "platform/file_move.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"

namespace brisnel::export_ {
namespace {

using test::Folder;
using test::slurp;
using test::spit;

// Rows of 2, 2, 1, 0 and 3 cells show that short and empty rows are not padded. The yen sign is
// the full-width one, which CP932 can hold.
const Data kTable{
    std::vector<std::string>{"品名", "金額"},
    {{"りんご", "1,200"}, {"a\"b", ""}, {"x"}, {}, {" 空白 ", "a;b", "￥"}},
};

std::string save_bytes(Options options, bool crlf, bool header = true) {
    Folder dir;
    const auto target = dir / (std::string("out.") + extension(options.kind)).c_str();
    const Status saved = save(target, kTable, {.file = options, .crlf = crlf, .header = header});
    EXPECT_TRUE(saved) << saved.error().joined();
    // A single name means the temporary file is gone.
    EXPECT_EQ(dir.names().size(), 1u);
    return slurp(target);
}

std::string lines(std::initializer_list<std::string> rows, bool crlf) {
    std::string out;
    for (const auto& r : rows) out += r + (crlf ? "\r\n" : "\n");
    return out;
}

TEST(ExportText, GoldenBytes) {
    for (const bool crlf : {false, true}) {
        // CSV quotes a cell with a comma or a quote and doubles the quote inside. Outer spaces and
        // a semicolon need no quotes.
        const std::string csv = lines({"品名,金額", "りんご,\"1,200\"", "\"a\"\"b\",", "x", "", " 空白 ,a;b,￥"}, crlf);
        // No cell is quoted here, not even a"b; TXT gives the same bytes as TSV.
        const std::string tsv = lines({"品名\t金額", "りんご\t1,200", "a\"b\t", "x", "", " 空白 \ta;b\t￥"}, crlf);
        const std::string csv932 =
            lines({"\x95\x69\x96\xBC,\x8B\xE0\x8A\x7A", "\x82\xE8\x82\xF1\x82\xB2,\"1,200\"", "\"a\"\"b\",", "x", "",
                   " \x8B\xF3\x94\x92 ,a;b,\x81\x8F"},
                  crlf);
        const std::string tsv932 =
            lines({"\x95\x69\x96\xBC\t\x8B\xE0\x8A\x7A", "\x82\xE8\x82\xF1\x82\xB2\t1,200", "a\"b\t", "x", "",
                   " \x8B\xF3\x94\x92 \ta;b\t\x81\x8F"},
                  crlf);
        const std::string bom = "\xEF\xBB\xBF";
        struct Case {
            Options options;
            std::string bytes;
        };
        const Case cases[] = {
            {{Kind::csv, Encoding::utf8}, csv},       {{Kind::csv, Encoding::bom}, bom + csv},
            {{Kind::csv, Encoding::cp932}, csv932},   {{Kind::tsv, Encoding::utf8}, tsv},
            {{Kind::tsv, Encoding::bom}, bom + tsv},  {{Kind::tsv, Encoding::cp932}, tsv932},
            {{Kind::txt, Encoding::utf8}, tsv},       {{Kind::txt, Encoding::bom}, bom + tsv},
            {{Kind::txt, Encoding::cp932}, tsv932},
        };
        for (const Case& c : cases) EXPECT_EQ(save_bytes(c.options, crlf), c.bytes) << c.options.description() << crlf;
    }
    // Without the header flag the header is left out.
    EXPECT_EQ(save_bytes({Kind::tsv, Encoding::utf8}, false, false).substr(0, 10), "りんご\t");
}

struct Failure {
    const char* name;
    std::filesystem::path file;
    Data data;
    Options options;
    bool header;
    const char* message;
};

// The checks run in this order: extension, rows, control characters, formulas, CP932. Cases with
// two faults show it, such as "=1" with a line feed, reported as a line break. Row numbers count a
// written header as row 1, so the tab in the first data row is at row 2, column 2.
TEST(ExportSave, RefusalsInTheirOrderLeaveNoFile) {
    const Data one{std::nullopt, {{"a"}}};
    const Data header_only{std::vector<std::string>{"h"}, {}};
    const Failure cases[] = {
        {"extension of another kind", "out.txt", one, {Kind::tsv, Encoding::utf8}, true, "拡張子は .tsv を指定してください"},
        {"no dot", "out", one, {Kind::csv, Encoding::utf8}, true, "拡張子は .csv を指定してください"},
        {"extension before rows", "out.xls", {}, {Kind::xlsx, Encoding::utf8}, true, "拡張子は .xlsx を指定してください"},
        {"header and no rows", "out.csv", header_only, {Kind::csv, Encoding::utf8}, true, "出力できる行がありません"},
        {"tab", "out.csv", {std::vector<std::string>{"h"}, {{"a", "b\tc"}}}, {Kind::csv, Encoding::utf8}, true,
         "2行2列にタブ・改行またはNULがあります。Excel を選んでください"},
        {"line feed in csv", "out.csv", {std::nullopt, {{"a"}, {"b\nc"}}}, {Kind::csv, Encoding::utf8}, true,
         "2行1列にタブ・改行またはNULがあります。Excel を選んでください"},
        {"carriage return", "out.tsv", {std::nullopt, {{"\r"}}}, {Kind::tsv, Encoding::bom}, false,
         "1行1列にタブ・改行またはNULがあります。Excel を選んでください"},
        {"NUL", "out.txt", {std::nullopt, {{std::string("a\0b", 3)}}}, {Kind::txt, Encoding::cp932}, false,
         "1行1列にタブ・改行またはNULがあります。Excel を選んでください"},
        {"line break before formula", "out.csv", {std::nullopt, {{"=1\n"}}}, {Kind::csv, Encoding::utf8}, false,
         "1行1列にタブ・改行またはNULがあります。Excel を選んでください"},
        {"formula", "out.csv", {std::nullopt, {{"ok", "=SUM(A1)"}}}, {Kind::csv, Encoding::utf8}, false,
         "数式として解釈される可能性があります"},
        {"formula before cp932", "out.csv", {std::nullopt, {{"=\u00A5"}}}, {Kind::csv, Encoding::cp932}, false,
         "数式として解釈される可能性があります"},
        {"yen sign", "out.csv", {std::vector<std::string>{"h"}, {{"a", "\u00A5100"}}}, {Kind::csv, Encoding::cp932},
         true, "2行2列\u3000CP932で元の文字を保持できません。UTF-8 を選んでください"},
        {"minus sign", "out.tsv", {std::nullopt, {{"\u22125"}}}, {Kind::tsv, Encoding::cp932}, false,
         "1行1列\u3000CP932で元の文字を保持できません。UTF-8 を選んでください"},
        {"emoji", "out.txt", {std::nullopt, {{"a", "b", "\U0001F600"}}}, {Kind::txt, Encoding::cp932}, false,
         "1行3列\u3000CP932で元の文字を保持できません。UTF-8 を選んでください"},
    };
    for (const Failure& c : cases) {
        Folder dir;
        const Status s = save(dir.path() / c.file, c.data, {.file = c.options, .header = c.header});
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error().message, c.message) << c.name;
        // A refusal by these checks has no cause under it; a name already taken does, as
        // NeverReplacesAnExistingFile shows.
        EXPECT_TRUE(s.error().causes.empty()) << c.name;
        EXPECT_TRUE(dir.names().empty()) << c.name;
    }
}

TEST(ExportSave, AcceptsAnyLetterCaseAndRawCells) {
    Folder dir;
    const Data data{std::nullopt, {{"=SUM(A1)", "@x", "-1"}}};
    // raw lets formula-like cells through; without it the first cell would be refused. The
    // extension is compared without regard to case.
    ASSERT_TRUE(save(dir / "OUT.CSV", data, {.file = {Kind::csv, Encoding::utf8}, .raw = true}));
    EXPECT_EQ(slurp(dir / "OUT.CSV"), "=SUM(A1),@x,-1\n");
}

TEST(ExportSave, MissingFolderReportsTheSystemText) {
    Folder dir;
    // Here the system's text is the message itself, not a cause under it.
    const Status s = save(dir / "no/such/out.csv", kTable, {.file = {Kind::csv, Encoding::utf8}, .header = true});
    ASSERT_FALSE(s);
    // ENOENT; Windows says ERROR_PATH_NOT_FOUND.
    brisnel::testing::expect_system_error(s.error().message, "No such file or directory (os error 2)", 3);
}

TEST(ExportSave, NeverReplacesAnExistingFile) {
    for (const Kind kind : {Kind::csv, Kind::xlsx}) {
        for (const bool link : {false, true}) {
            platform::testing::force_link_fallback(link);
            Folder dir;
            const auto target = dir.path() / (std::string("out.") + extension(kind));
            spit(target, "precious");
            const Status s = save(target, kTable, {.file = {kind, Encoding::utf8}, .header = true});
            // Turned off before the first ASSERT, which could leave the test with the fallback
            // still on.
            platform::testing::force_link_fallback(false);
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().message, "保存できません。既存ファイルと異なる名前を指定してください");
            ASSERT_EQ(s.error().causes.size(), 1u);
            // EEXIST; Windows says ERROR_ALREADY_EXISTS.
            brisnel::testing::expect_system_error(s.error().causes[0], "File exists (os error 17)", 183);
            EXPECT_EQ(slurp(target), "precious");
            EXPECT_EQ(dir.names(), std::vector<std::string>{platform::path_to_utf8(target.filename())});
        }
    }
}

// Four threads save to one name at once, 20 rounds for each way of publishing. Looking for the
// name first and moving later would let two of them win, so publishing has to be one step that
// fails on a taken name.
TEST(ExportSave, TwoSavesToOneNameLeaveOneWinner) {
    for (const bool link : {false, true}) {
        platform::testing::force_link_fallback(link);
        for (int round = 0; round < 20; ++round) {
            Folder dir;
            const auto target = dir / "race.txt";
            std::atomic<int> wins{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                // t is copied because the loop changes it; the rest is shared by reference and
                // outlives the threads, which are joined below.
                threads.emplace_back([&, t] {
                    const Data data{std::nullopt, {{"writer", std::to_string(t)}}};
                    if (save(target, data, {.file = {Kind::txt, Encoding::utf8}})) ++wins;
                });
            }
            for (auto& th : threads) th.join();
            EXPECT_EQ(wins.load(), 1);
            EXPECT_EQ(dir.names(), std::vector<std::string>{"race.txt"});
            // Any of the four may win, so only the common start is compared.
            EXPECT_EQ(slurp(target).rfind("writer\t", 0), 0u);
        }
    }
    // The checks above are all EXPECT, so a failed one does not skip this line.
    platform::testing::force_link_fallback(false);
}

// Leading spaces, including ideographic and no-break ones, and a byte order mark are skipped; then
// =, +, - or @ in half or full width marks a formula. The exception is an ASCII minus before a
// plain ASCII number with at most one point. Commas may stand anywhere in it, so "-1,,2" is a
// number, but "-," has no digit. "- 5" and "-1e5" stay formulas.
TEST(ExportFormula, Cases) {
    struct Case {
        const char* text;
        bool formula;
    };
    const Case cases[] = {
        {"=SUM(A1)", true}, {" =1", true},     {"＋81", true},  {"@x", true},       {"-", true},
        {"- 5", true},      {"-1.2.3", true},  {"-1e5", true},  {"-１", true},      {"\u3000=1", true},
        {"\uFEFF+1", true}, {"\u00A0@", true}, {"－1", true},   {"＝", true},       {"＠", true},
        {"-,", true},       {"-1,234.5", false}, {"-0.5", false}, {"-.5", false},   {"-12", false},
        {"", false},        {"   ", false},    {"1+1", false},  {"a=b", false},     {"-1,,2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(formula(c.text), c.formula) << c.text;
}

}  // namespace
}  // namespace brisnel::export_
