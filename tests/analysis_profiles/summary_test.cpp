// The texts of a profile's summary, line by line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/profiles/summary.hpp"

namespace brisnel::analysis::profiles {
namespace {

using hints::Kind;

// Collects the text of each summary line in order. With muted_only set, only the lines flagged as
// muted are kept, so a test can count the secondary lines without listing them.
std::vector<std::string> texts(const Profile& profile, bool muted_only = false) {
    std::vector<std::string> out;
    for (const SummaryLine& line : summary(profile))
        if (!muted_only || line.muted) out.push_back(line.text);
    return out;
}

// Builds one column condition. The defaults leave length, pattern and verify_all at zero, empty
// and false, so a call names only what its kind needs, as in hint(Kind::digits, 3, "", true) for
// three digits checked on all rows.
Hint hint(Kind kind, std::uint8_t length = 0, std::string pattern = "", bool all = false) {
    Hint h;
    h.kind = kind;
    h.length = length;
    h.pattern = std::move(pattern);
    h.verify_all = all;
    return h;
}

// Five columns that between them take the different paths of the mapping line: mapped, unmapped
// and ignored. The lists run in parallel by column index, so a column added to one must be added
// to the others.
Profile reading() {
    Format first;
    first.label = "明細";
    first.role = Role::Detail;
    first.headers = {"品番", "品名", "数量", "金額", "備考"};
    // The empty second field is printed as 未設定, while the fifth is mapped but flagged in ignored,
    // and the flag wins: the line shows 無視 and not the field name.
    first.fields = {"明細コード", "", "数量", "金額", "備考"};
    first.ignored = {false, false, false, false, true};
    first.hints = {hint(Kind::pattern, 0, "AA-99"), hint(Kind::any), hint(Kind::digits, 3, "", true),
                   hint(Kind::amount), hint(Kind::digits)};
    first.positions = {2, 10, 20, 28, 35};
    // Four inner cuts for five columns. The summary reports only that corrected boundaries exist,
    // not their values.
    first.boundary = table::Bounds{100, 60000, {10000, 20000, 30000, 40000}};
    Format cover;
    cover.label = "表紙";
    cover.role = Role::Cover;
    cover.headers = {"請求先", "合計"};
    cover.fields = {"取引先コード"};  // a stored rule may hold fewer fields than headers
    Profile p;
    p.id = "0123456789abcdef0123456789abcdef";
    p.version = 3;
    p.owner = "A";
    p.name = "B";
    p.body = Formats{first, cover};
    return p;
}

TEST(ProfileSummary, ReadingProfileLines) {
    Profile p = reading();
    // The blanks inside these texts are full-width, except around the slash, around the arrows and
    // before v3. In the last line 合計 is absent altogether: a header beyond the end of fields is
    // left out, unlike an empty field, which shows 未設定.
    EXPECT_EQ(texts(p), (std::vector<std::string>{
                            "読込　A / B  v3",
                            "明細（明細）　品番 → 明細コード　/　品名 → 未設定　/　数量 → 数量　/　金額 → 金額　/　備考 → 無視",
                            "1列目　品番　桁別 AA-99",
                            "3列目　数量　数字 3桁（全件）",
                            "4列目　金額　金額 カンマ任意 小数任意 負数任意 円記号任意",
                            "補正した列境界あり。「列境界を補正」から選択できます。",
                            "左端の位置　2　10　20　28　35",
                            "表紙（表紙）　請求先 → 取引先コード",
                        }));
    // Only the condition lines are secondary; the default condition of
    // column 2 and the ignored column 5 get none.
    EXPECT_EQ(texts(p, true).size(), 3u);
    // Disabling adds one line in front and drops none, so the eight lines become nine.
    p.enabled = false;
    EXPECT_EQ(texts(p).front(), "利用停止中");
    EXPECT_EQ(texts(p).size(), 9u);
}

TEST(ProfileSummary, OutputProfileLines) {
    Output out;
    out.file = export_::Options{export_::Kind::csv, export_::Encoding::cp932};
    out.crlf = true;
    out.columns = {Column{"コード", Field{"明細コード"}, false}, Column{"金額", Field{"金額"}, true},
                   Column{"部門", Fixed{"営業"}, false}, Column{"科目", Fixed{}, true},
                   Column{"取引先", Partner{}, false}};
    Profile p;
    p.version = 12;
    p.owner = "会計";
    p.name = "請求";
    p.body = out;
    // A column that is not required still ends in the blank that would come before （必須）, so those
    // texts have a trailing space. An empty Fixed reads 未設定, the same as an unmapped reading
    // column.
    EXPECT_EQ(texts(p), (std::vector<std::string>{
                            "出力　会計 / 請求  v12",
                            "CSV　CP932　見出しあり　CRLF",
                            "1. コード ← 明細コード ",
                            "2. 金額 ← 金額 （必須）",
                            "3. 部門 ← 固定値「営業」 ",
                            "4. 科目 ← 未設定 （必須）",
                            "5. 取引先 ← 取引先別の固定値 ",
                        }));
    struct Case {
        export_::Kind kind;
        bool header, crlf;
        const char* line;
    };
    for (const Case& c : {Case{export_::Kind::xlsx, true, true, "Excel (.xlsx)　見出しあり　"},
                          Case{export_::Kind::tsv, false, false, "TSV　UTF-8　見出しなし　LF"}}) {
        // The same profile is reused, so each case sets all four options or it would inherit them
        // from the one before. For Excel the encoding and line ending are left out even though
        // crlf is true, but the separating blank after the header part remains. Index 1 is the
        // format line because the profile is enabled.
        std::get<Output>(p.body).file.kind = c.kind;
        std::get<Output>(p.body).file.encoding = export_::Encoding::utf8;
        std::get<Output>(p.body).header = c.header;
        std::get<Output>(p.body).crlf = c.crlf;
        EXPECT_EQ(texts(p)[1], c.line);
    }
}

}  // namespace
}  // namespace brisnel::analysis::profiles
