/*
 * Checks how sample bytes become a parsed table, field suggestions and a guessed header. The first
 * tests call parse directly with bytes, an encoding and a delimiter, passing profiles where
 * suggestions are to be learned from them. The SampleRead tests write similar bytes into a
 * temporary folder and go through Sample::read, which works out encoding and delimiter itself and
 * keeps the parse result inside the sample. The Japanese messages are compared word for word, so
 * rewording one in the parser means changing it here too.
 */
#include "analysis/samples/sample.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "special_file.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::analysis::samples {
namespace {

using export_::Encoding;
using profiles::Column;
using profiles::Field;
using profiles::Format;
using profiles::Formats;
using profiles::Output;

// The separator goes before each piece but the first, so 257 pieces joined by "," hold 256 commas
// and make 257 fields. Zero times gives an empty string.
std::string repeat(std::string_view piece, std::size_t times, std::string_view between = "") {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out.append(i ? between : "").append(piece);
    return out;
}

// One case of the parse: bytes and settings, and the sentence (empty: it
// parses) with the cause when there is one.
struct ParseCase {
    const char* what;
    std::string bytes;
    Encoding encoding;
    Delimiter delimiter;
    const char* sentence;
    // Null means the causes are not compared; it does not claim that the error has none.
    const char* cause = nullptr;
};

TEST(SampleParse, EachFaultGivesItsSentence) {
    const auto utf8 = Encoding::utf8;
    const auto comma = Delimiter::comma;
    const std::string big(kMaxFirstRecordBytes, 'a');
    const ParseCase cases[] = {
        {"UTF-16", std::string("\xFF\xFE" "a\0,\0b\0", 8), utf8, comma,
         "バイナリまたはUTF-16のファイルです。UTF-8のCSVに変換してください"},
        {"cp932 malformed pair", "\x8B\xE0,\x81\x20\n", Encoding::cp932, comma, "CP932で読み取れません"},
        {"cp932 lead byte at the end", "\x8B\xE0\n\x81", Encoding::cp932, comma, "CP932で読み取れません"},
        {"bad UTF-8", "a,b\n\xC3(\n", utf8, comma, "UTF-8で読み取れません",
         "5バイト目からの並びはUTF-8ではありません"},
        {"256 fields", repeat("x", 256, ",") + "\n", utf8, comma, ""},
        {"257 fields", repeat("x", 257, ",") + "\n", utf8, comma, "見本は256列以内にしてください"},
        {"257 tabs apart", repeat("x", 257, "\t"), utf8, Delimiter::tab, "見本は256列以内にしてください"},
        {"a quote inside a field", "a\"b,c\n", utf8, comma, "引用符の位置が不正です。区切りを確認してください"},
        {"text after a closing quote", "\"a\"x,c\n", utf8, comma,
         "引用符の後に余分な文字があります。区切りを確認してください"},
        {"a bare CR inside", "a\rb\n", utf8, comma, "改行はLFまたはCRLFを使用してください"},
        {"a bare CR at the end", "a,b\r", utf8, comma, "改行はLFまたはCRLFを使用してください"},
        {"a bare CR inside quotes", "\"a\rb\",c\n", utf8, comma, "改行はLFまたはCRLFを使用してください"},
        {"an open quote", "a,\"b\n", utf8, comma, "閉じていない引用符があります"},
        {"an empty file", "", utf8, comma, "見本が空です"},
        {"only blank lines", "\n\r\n\n", utf8, comma, "見本が空です"},
        {"a BOM alone", "\xEF\xBB\xBF", Encoding::bom, comma, "見本が空です"},
        {"a first field of spaces", "  \u3000\nx\n", utf8, comma, "見本が空です"},
        {"a first record of 64 KiB", big + "\n", utf8, comma, ""},
        {"a first record above 64 KiB", big + ",b\n", utf8, comma, "先頭行は64 KiB以内の見本を使用してください"},
        {"a third record one field short", "a,b,c\n1,2,3\n\n\"4\n\",5\n", utf8, comma,
         "3件目の列数が先頭の3列と一致しません。区切りを確認してください", "4行目の行は2列です"},
    };
    for (const ParseCase& c : cases) {
        auto preview = parse(c.bytes, c.encoding, c.delimiter, {});
        // gtest evaluates the streamed text only when the check fails, so error() is not called on
        // a preview that parsed.
        if (std::string_view(c.sentence).empty()) {
            EXPECT_TRUE(preview) << c.what << ": " << preview.error().joined();
            continue;
        }
        // Ends the whole test if a faulty case parses, because the checks below read error().
        ASSERT_FALSE(preview) << c.what;
        EXPECT_EQ(preview.error().message, c.sentence) << c.what;
        if (c.cause) {
            EXPECT_EQ(preview.error().causes, std::vector<std::string>{c.cause}) << c.what;
        }
    }
}

// A line end is judged only where it ends a line outside quotes: the quoted LF in "a\nb" stays in
// the header text and does not make a CRLF sample mixed.
TEST(SampleParse, ReadsTextLineEndsAndRecords) {
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
        std::vector<std::string> headers;
        // Counts the header record as well, and a last record without a line end: "a,b\n1,2\n3,4"
        // has 3 rows.
        std::size_t rows;
        // The two are independent: one CRLF and one LF set both.
        bool crlf, mixed;
    };
    const Case cases[] = {
        {"cp932", "\x8B\xE0\x8A\x7A,\x90\x94\x97\xCA\r\n1,2\r\n", Encoding::cp932, {"金額", "数量"}, 2, true, false},
        {"one CRLF and one LF", "a,b\r\n1,2\n", Encoding::utf8, {"a", "b"}, 2, true, true},
        {"LF only", "a,b\n1,2\n3,4", Encoding::utf8, {"a", "b"}, 3, false, false},
        {"a quoted LF is text", "\"a\nb\",\"c\"\"d\"\r\n1,2\r\n", Encoding::utf8, {"a\nb", "c\"d"}, 2, true, false},
        {"blank lines are no records", "\n\na,b\n\n\n1,2\n\n", Encoding::utf8, {"a", "b"}, 2, false, false},
        {"one leading BOM goes", "\xEF\xBB\xBF" "a,\n1,2\n", Encoding::bom, {"a", ""}, 2, false, false},
    };
    for (const Case& c : cases) {
        auto preview = parse(c.bytes, c.encoding, Delimiter::comma, {});
        ASSERT_TRUE(preview) << c.what << ": " << preview.error().joined();
        EXPECT_EQ(preview->headers, c.headers) << c.what;
        EXPECT_EQ(preview->rows, c.rows) << c.what;
        EXPECT_EQ(preview->crlf, c.crlf) << c.what;
        EXPECT_EQ(preview->mixed, c.mixed) << c.what;
    }
}

// Builds a profile with a single format. Titles, fields and ignored flags pair up by position, so
// headers[i] teaches fields[i] unless ignored[i] is set; an empty ignored list ignores no column.
Profile reading(bool enabled, std::vector<std::string> headers, std::vector<std::string> fields,
                Role role = Role::Detail, std::vector<bool> ignored = {}) {
    Format format;
    format.headers = std::move(headers);
    format.fields = std::move(fields);
    format.role = role;
    format.ignored = std::move(ignored);
    return Profile{"a", 1, "x", "y", enabled, Formats{format}};
}

Profile output(std::vector<Column> columns) {
    Output body;
    body.columns = std::move(columns);
    return Profile{"b", 1, "x", "y", true, body};
}

std::vector<std::vector<std::string>> suggestions(std::string_view bytes, std::span<const Profile> profiles) {
    auto preview = parse(bytes, Encoding::utf8, Delimiter::comma, profiles);
    // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one. A failed parse yields an empty list, which then fails the caller's
    // comparison too.
    EXPECT_TRUE(preview) << preview.error().joined();
    return preview ? preview->suggestions : std::vector<std::vector<std::string>>{};
}

TEST(SampleSuggestions, BuiltInItemsSynonymsAndCanonicalForms) {
    // Full-width letters and spaces fold away; 区分 is the layout's 種別.
    const auto s = suggestions("ＩＤ,金 額,区分,品名,ページ,謎\n", {});
    EXPECT_EQ(s, (std::vector<std::vector<std::string>>{{}, {"金額"}, {"種別"}, {"名称"}, {"ページ"}, {}}));
    auto preview = parse("金額,品名,謎\n", Encoding::utf8, Delimiter::comma, {});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->proposed(0, true), "金額");
    EXPECT_EQ(preview->proposed(1, true), "名称");
    EXPECT_EQ(preview->proposed(2, true), std::nullopt);
    // With the second argument false there is no proposal, even for a column that has exactly one
    // suggestion.
    EXPECT_EQ(preview->proposed(0, false), std::nullopt);
}

// 支払先 is mapped to 取引先コード by the input profile and to 配信先 by the output profile. Two candidates
// leave nothing to choose by, so both are suggested and neither is proposed; 額 has one and gets it
// proposed.
TEST(SampleSuggestions, TwoProfilesMappingOneTitleGiveBothAndNoProposal) {
    const Profile profiles[] = {
        reading(true, {"支払先", "額"}, {"取引先コード", "金額"}),
        output({Column{"支払先", Field{"配信先"}}, Column{"額", Field{""}}}),
    };
    auto preview = parse("支払先,額\n", Encoding::utf8, Delimiter::comma, profiles);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->suggestions[0], (std::vector<std::string>{"取引先コード", "配信先"}));
    EXPECT_EQ(preview->proposed(0, true), std::nullopt);
    // An output column without a field name teaches nothing.
    EXPECT_EQ(preview->suggestions[1], std::vector<std::string>{"金額"});
    EXPECT_EQ(preview->proposed(1, true), "金額");
}

// Each of the four profiles names 支払先 in a way that must not count, so its list stays empty. The
// third also maps 額, which shows that an ignored flag silences its own column and not the rest of
// the format.
TEST(SampleSuggestions, WhatTeachesNothing) {
    const Profile profiles[] = {
        reading(false, {"支払先"}, {"取引先コード"}),                      // disabled
        reading(true, {"支払先"}, {"配信先"}, Role::Skip),                 // a skipped format
        reading(true, {"支払先", "額"}, {"利用区分", "金額"}, Role::Cover, {true, false}),  // ignored column
        output({Column{"支払先", profiles::Fixed{"x"}}}),                  // not a field
    };
    const auto s = suggestions("支払先,額\n", profiles);
    EXPECT_EQ(s, (std::vector<std::vector<std::string>>{{}, {"金額"}}));
}

// Suggestions and proposals are separate here: each title still has its one suggestion, and only
// the proposal is withheld.
TEST(SampleSuggestions, UnusableOrRepeatedTitlesGetNoProposal) {
    struct Case {
        std::string bytes;
        std::size_t column;
    };
    const Case cases[] = {
        {"金額,金額\n", 0},
        {"金額,金額\n", 1},
        {"\"金額\x01\",x\n", 0},                             // a control character
        {" " + std::string(513, 'a') + " ,x\n", 0},         // over 512 bytes once trimmed
    };
    // Teaches the two odd titles, so that the missing proposal comes from the title itself and not
    // from a lack of suggestions. The long title is stored without the spaces around it in the
    // sample and still has to match.
    const Profile profiles[] = {reading(true, {"金額\x01", std::string(513, 'a')}, {"金額", "金額"})};
    for (const Case& c : cases) {
        auto preview = parse(c.bytes, Encoding::utf8, Delimiter::comma, profiles);
        ASSERT_TRUE(preview) << c.bytes;
        EXPECT_EQ(preview->suggestions[c.column].size(), 1u) << c.bytes;
        EXPECT_EQ(preview->proposed(c.column, true), std::nullopt) << c.bytes;
    }
}

class SampleRead : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name, const std::string& bytes) {
        auto path = dir_.path() / name;
        // Binary mode keeps the bytes as given. The temporary stream is flushed and closed at the
        // end of this statement, so the file is complete before a test reads it; a reused name is
        // overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testing::TempDir dir_;
};

TEST_F(SampleRead, AtMostFourMebibytes) {
    // The header takes 14 bytes and the rows 40 less than the limit, which leaves 26 bytes to
    // fill.
    std::string bytes = "金額,名称\n" + repeat("1,2\n", kMaxSampleBytes / 4 - 10);
    // Pads to exactly the limit with newlines: blank lines are no records, so the sample still
    // parses, and one byte more is refused.
    bytes.resize(kMaxSampleBytes, '\n');
    auto sample = Sample::read(file("full.csv", bytes), {});
    ASSERT_TRUE(sample) << sample.error().joined();
    // Two results are nested: the outer one says whether the file was read, parsed whether its
    // content made a table.
    EXPECT_TRUE(sample->parsed) << sample->parsed.error().joined();
    auto over = Sample::read(file("over.csv", bytes + "\n"), {});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), Error("見本は4 MiBまでです。先頭の数行だけでも作成できます"));
}

// Only the first record decides the delimiter, and only outside quotes: a tab there wins, then a
// comma. With neither, the file name's ending decides, in either case of letters, so b.TSV gives
// tab while c.tsv gives comma.
TEST_F(SampleRead, EncodingAndDelimiterFromTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        Delimiter delimiter;
    };
    const Case cases[] = {
        {"a.csv", "a,b\n", Encoding::utf8, Delimiter::comma},
        {"b.TSV", "\r\n\nab\n", Encoding::utf8, Delimiter::tab},         // neither separator
        {"c.tsv", "a,b\n", Encoding::utf8, Delimiter::comma},           // a comma, no tab
        {"d.csv", "a,b\tc\n", Encoding::utf8, Delimiter::tab},          // a tab wins
        {"e.csv", "\"a\tb\",c\n1\t2\n", Encoding::utf8, Delimiter::comma},  // the quoted tab does not count
        {"f.csv", "\"a\nb\tc\",d\n", Encoding::utf8, Delimiter::comma},    // the line goes on inside quotes
        {"g.csv", "\xEF\xBB\xBF" "a\tb\n", Encoding::bom, Delimiter::tab},
        {"h.csv", "\x8B\xE0\x8A\x7A,b\n", Encoding::cp932, Delimiter::comma},
    };
    for (const Case& c : cases) {
        auto sample = Sample::read(file(c.name, c.bytes), {});
        ASSERT_TRUE(sample) << c.name;
        EXPECT_EQ(sample->encoding, c.encoding) << c.name;
        EXPECT_EQ(sample->delimiter, c.delimiter) << c.name;
        // The bytes are kept as read, with the BOM of g.csv still in front.
        EXPECT_EQ(sample->bytes, c.bytes) << c.name;
    }
}

// A column counts when its title is recognised, as 金額 is and 謎 is not. One of two reaches half and
// sets the flag; one of three does not.
TEST_F(SampleRead, HeaderGuessedFromHalfTheColumns) {
    struct Case {
        const char* bytes;
        bool header;
    };
    const Case cases[] = {
        {"金額,謎\n1,2\n", true},         // one of two
        {"金額,謎,謎2\n1,2,3\n", false},   // one of three
        {"100,200\n1,2\n", false},
        {"金額,\"x\n", false},            // a failed parse is kept, the flag cleared
    };
    for (const Case& c : cases) {
        auto sample = Sample::read(file("h.csv", c.bytes), {});
        ASSERT_TRUE(sample) << c.bytes;
        EXPECT_EQ(sample->header, c.header) << c.bytes;
    }
    // An open quote does not make the read fail: the sample is returned and carries the parse
    // error in parsed.
    auto failed = Sample::read(file("f.csv", "金額,\"x\n"), {});
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->parsed);
    EXPECT_EQ(failed->parsed.error().message, "閉じていない引用符があります");
}

// Opening a FIFO for reading normally blocks until a writer appears, so the refusal is timed as
// well as checked. A folder gets the same sentence, a missing file another.
TEST_F(SampleRead, PipesFoldersAndMissingFilesAreRefusedAtOnce) {
    const auto fifo = brisnel::testing::special_file(dir_.path(), "pipe.csv");
    ASSERT_FALSE(fifo.empty());
    const auto start = std::chrono::steady_clock::now();
    for (const auto& path : {fifo, dir_.path()}) {
        auto sample = Sample::read(path, {});
        ASSERT_FALSE(sample) << path;
        EXPECT_EQ(sample.error(), Error("見本のCSVまたはTSVファイルを指定してください"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    auto missing = Sample::read(dir_.path() / "none.csv", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "ファイルを開けません");
    // Only the number of causes is checked, not the text.
    EXPECT_EQ(missing.error().causes.size(), 1u);
}

}  // namespace
}  // namespace brisnel::analysis::samples
