// The rules of valid profiles and catalogues, each case the first rule it
// breaks and that rule's sentence; and the small edits the screens share.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/profiles/bundle.hpp"

namespace brisnel::analysis::profiles {
namespace {

using hints::Kind;

// Two different ids of 32 lower-case hex digits. The catalogue tests tell the reading profile from
// the output profile by these, so they must stay distinct.
const char* const kReadId = "0123456789abcdef0123456789abcdef";
const char* const kWriteId = "fedcba9876543210fedcba9876543210";

// The smallest format the rules accept: as many fields as headers, no field used twice, and no
// ignored flags, conditions, positions or boundary. Those optional lists may be empty, but once
// filled they must match the column count, which is why the cases below set them whole.
Format detail() {
    Format format;
    format.headers = {"品名", "数量", "金額"};
    format.label = "明細";
    format.fields = {"名称", "数量", "金額"};
    return format;
}

Profile reading() { return Profile{kReadId, 1, "A社", "月次明細", true, Formats{detail()}}; }

// One column for each kind of source. The third is a Fixed without a value, which is valid and
// means not set yet, unlike a Fixed holding an empty text.
Profile output() {
    Output body;
    body.columns = {Column{"金額", Field{"金額"}, true}, Column{"取引先", Partner{}, false},
                    Column{"部門", Fixed{}, false}};
    return Profile{kWriteId, 1, "会計", "取込用", true, body};
}

// These shortcuts need the matching kind of body: std::get throws std::bad_variant_access when
// formats is used on an output profile or columns on a reading one. They return references, so the
// edits change the profile itself.
Formats& formats(Profile& profile) { return std::get<Formats>(profile.body); }
Format& first(Profile& profile) { return formats(profile).front(); }
std::vector<Column>& columns(Profile& profile) { return std::get<Output>(profile.body).columns; }

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The profile is stored as a function and built only when its case is checked, so no case sees the
// edits of another.
struct Case {
    const char* what;
    std::function<Profile()> profile;
    std::string sentence;  // empty: valid
};

// Turns a success into the empty string, so one comparison covers valid and invalid cases alike.
std::string sentence_of(const Status& status) { return status ? std::string() : status.error().message; }

const std::string kIds = "設定IDまたは版が不正です";
const std::string kNames = "取引先またはシステムの名前と設定名を入力してください";
const std::string kFormatCount = "様式を1～256件指定してください";
// Starts with a blank because the sentence is put after the label of the format at fault, as in 明細
// followed by this text.
const std::string kHints =
    " の列ごとのOCR条件を確認してください。桁数は0〜64、桁別指定は A と 9、記号 - / _ が使えます";
const std::string kGrid = "列境界と列数を確認してください";
const std::string kColumns = "様式名、見出し、列数を確認してください";
const std::string kPositions = "見出し位置が不正です";
const std::string kSameLayout = "同じ見出しと位置の様式が重複しています";

// A reading profile changed by `edit`.
std::function<Profile()> read(std::function<void(Profile&)> edit) {
    // The edit is captured by value, so the returned function owns its copy and can be called
    // after read has returned. Each call starts from a new reading profile.
    return [edit] {
        Profile p = reading();
        edit(p);
        return p;
    };
}

std::function<Profile()> write(std::function<void(Profile&)> edit) {
    return [edit] {
        Profile p = output();
        edit(p);
        return p;
    };
}

TEST(ProfileValidation, FirstBrokenRuleAndItsSentence) {
    // The owner cases count bytes, not characters: 171 times three is 513 and is refused, while
    // 170 times three plus the two bytes of AB is 512 and passes. The lambdas hold this string by
    // reference, which works because they run in the loop at the end of this same test.
    const std::string kanji = "品";  // three bytes
    const Case cases[] = {
        {"a reading profile", read([](Profile&) {}), ""},
        {"an output profile", write([](Profile&) {}), ""},

        {"32 upper-case digits", read([](Profile& p) { p.id = "0123456789ABCDEF0123456789ABCDEF"; }), ""},
        {"31 digits", read([](Profile& p) { p.id.pop_back(); }), kIds},
        {"33 digits", read([](Profile& p) { p.id += "0"; }), kIds},
        {"a g among them", read([](Profile& p) { p.id[5] = 'g'; }), kIds},
        {"edition 0", read([](Profile& p) { p.version = 0; }), kIds},
        {"edition 4294967294", read([](Profile& p) { p.version = 4294967294u; }), ""},
        {"edition 4294967295", read([](Profile& p) { p.version = 4294967295u; }), kIds},

        {"an owner of ideographic spaces", read([](Profile& p) { p.owner = "　　"; }), kNames},
        {"a name with a tab", read([](Profile& p) { p.name = "月次\t明細"; }), kNames},
        {"an owner of 513 bytes", read([&](Profile& p) { p.owner = repeated(kanji, 171); }), kNames},
        {"an owner of 512 bytes", read([&](Profile& p) { p.owner = repeated(kanji, 170) + "AB"; }), ""},
        {"an owner kept untrimmed", read([](Profile& p) { p.owner = " A社 "; }), ""},
        {"a name of a stray byte", read([](Profile& p) { p.name = "\xff"; }), kNames},

        {"no format", read([](Profile& p) { formats(p).clear(); }), kFormatCount},
        {"257 formats", read([](Profile& p) { formats(p).resize(257, detail()); }), kFormatCount},
        {"256 formats of their own headers", read([](Profile& p) {
             // Each format gets its own first header, 品名0 to 品名255. Plain copies would break the
             // rule against equal layouts. The 257 copies in the case before do break it too, yet
             // the count is reported, so the count is checked first.
             formats(p).clear();
             for (int i = 0; i < 256; ++i) {
                 Format f = detail();
                 f.headers[0] = "品名" + std::to_string(i);
                 formats(p).push_back(f);
             }
         }),
         ""},

        {"a condition per column",
         read([](Profile& p) { first(p).hints = {Hint{}, Hint{.kind = Kind::digits}, Hint{}}; }), ""},
        {"conditions for two of three columns", read([](Profile& p) { first(p).hints = {Hint{}, Hint{}}; }),
         "明細" + kHints},
        {"65 digits",
         read([](Profile& p) { first(p).hints = {Hint{}, Hint{.kind = Kind::digits, .length = 65}, Hint{}}; }),
         "明細" + kHints},

        {"3 cuts and 4 headers", read([](Profile& p) {
             // Cuts are the inner borders only, so three cuts make four columns. The header and
             // the field are added together to keep both lists equally long, and the empty field
             // merely leaves the new column unmapped.
             first(p).boundary = Bounds{100, 60000, {10000, 20000, 30000}};
             first(p).headers.push_back("備考");
             first(p).fields.push_back("");
         }),
         ""},
        {"3 cuts and 3 headers",
         read([](Profile& p) { first(p).boundary = Bounds{100, 60000, {10000, 20000, 30000}}; }),
         kGrid},
        {"a first cut of 0", read([](Profile& p) { first(p).boundary = Bounds{100, 60000, {0, 20000}}; }), kGrid},
        {"two equal cuts", read([](Profile& p) { first(p).boundary = Bounds{100, 60000, {20000, 20000}}; }), kGrid},
        {"top at bottom", read([](Profile& p) { first(p).boundary = Bounds{60000, 60000, {10000, 20000}}; }),
         kGrid},

        {"a blank label", read([](Profile& p) { first(p).label = " "; }), kColumns},
        {"no header", read([](Profile& p) {
             // Both lists are emptied so that their lengths still agree and the missing headers
             // are the only fault.
             first(p).headers.clear();
             first(p).fields.clear();
         }),
         kColumns},
        {"a field short", read([](Profile& p) { first(p).fields.pop_back(); }), kColumns},
        {"ignored flags for two of three", read([](Profile& p) { first(p).ignored = {false, true}; }), kColumns},
        {"a header with a line feed", read([](Profile& p) { first(p).headers[1] = "数\n量"; }), kColumns},

        {"positions 0, 0, 5", read([](Profile& p) { first(p).positions = {0, 0, 5}; }), ""},
        {"positions -2 and 42", read([](Profile& p) { first(p).positions = {-2, 0, 42}; }), ""},
        {"positions 5 then 3", read([](Profile& p) { first(p).positions = {0, 5, 3}; }), kPositions},
        {"a position of -3", read([](Profile& p) { first(p).positions = {-3, 0, 5}; }), kPositions},
        {"a position of 43", read([](Profile& p) { first(p).positions = {0, 5, 43}; }), kPositions},
        {"too few positions", read([](Profile& p) { first(p).positions = {0, 5}; }), kPositions},

        {"headers alike but for case, width and blanks", read([](Profile& p) {
             // The full-width letters, the leading blank and the blank inside 数 量 all vanish in
             // the comparison, so both formats count as the same layout. The different label does
             // not help: only headers and positions set formats apart.
             first(p).headers[0] = "Item";
             Format other = detail();
             other.headers[0] = " ＩＴＥＭ";
             other.headers[1] = "数 量";
             other.label = "明細2";
             formats(p).push_back(other);
         }),
         kSameLayout},
        {"the same headers at other positions", read([](Profile& p) {
             // A difference of one in the last position, 20 against 21, is enough to make two
             // layouts.
             first(p).positions = {0, 10, 20};
             Format other = detail();
             other.positions = {0, 10, 21};
             formats(p).push_back(other);
         }),
         ""},
        {"the same headers with and without positions", read([](Profile& p) {
             // A format without positions is not treated as matching any positions, so these two
             // are distinct as well.
             Format other = detail();
             other.positions = {0, 10, 20};
             formats(p).push_back(other);
         }),
         ""},

        {"two columns on 金額", read([](Profile& p) { first(p).fields[1] = "金額"; }),
         "明細 の共通項目「金額」が不正または重複しています"},
        {"種別 after a blank, compared as stored", read([](Profile& p) { first(p).fields[1] = " 種別"; }), ""},
        {"two on 金額 once trimmed", read([](Profile& p) {
             // Duplicates are found after trimming, but the sentence quotes the field as it is
             // stored, here the second one with its trailing full-width blank. The reserved name
             // 種別 is compared without trimming, as the case above shows.
             first(p).fields[1] = " 金額";
             first(p).fields[2] = "金額　";
         }),
         "明細 の共通項目「金額　」が不正または重複しています"},
        {"two on 金額, one ignored", read([](Profile& p) {
             // An ignored column does not claim its field, so the third column may use 金額 as well.
             first(p).fields[1] = "金額";
             first(p).ignored = {false, true, false};
         }),
         ""},
        {"a column on ページ", read([](Profile& p) { first(p).fields[1] = "ページ"; }),
         "明細 の共通項目「ページ」が不正または重複しています"},
        {"a column on 種別", read([](Profile& p) { first(p).fields[1] = "種別"; }),
         "明細 の共通項目「種別」が不正または重複しています"},
        {"a field of spaces in an ignored column", read([](Profile& p) {
             // Blank but not empty is refused even where the column is ignored, and with a
             // sentence that carries no label. An empty field, by contrast, is simply unmapped.
             first(p).fields[1] = "   ";
             first(p).ignored = {false, true, false};
         }),
         "共通項目が不正です"},

        {"an unmapped Skip format", read([](Profile& p) {
             // A Skip format needs no mapped column. With the other roles left to the next case,
             // an edit of this rule should keep the two apart.
             first(p).role = Role::Skip;
             first(p).fields = {"", "", ""};
         }),
         ""},
        {"a Detail format mapped only in an ignored column", read([](Profile& p) {
             // A mapping in an ignored column does not count, so this format is treated as having
             // none.
             first(p).fields = {"", "", "金額"};
             first(p).ignored = {false, false, true};
         }),
         "明細 の列対応を指定してください"},

        {"no output column", write([](Profile& p) { columns(p).clear(); }), "出力列を1～256件指定してください"},
        {"257 output columns", write([](Profile& p) { columns(p).resize(257, Column{"金額", Field{"金額"}, true}); }),
         "出力列を1～256件指定してください"},
        {"a blank title", write([](Profile& p) { columns(p)[2].title = "　"; }), "出力列名を入力してください"},
        {"a blank common item", write([](Profile& p) { columns(p)[0].source = Field{""}; }),
         "「金額」の共通項目を指定してください"},
        {"any common item name", write([](Profile& p) { columns(p)[0].source = Field{"どこにもない項目"}; }), ""},
        {"two partner columns titled alike",
         write([](Profile& p) { columns(p).push_back(Column{"取引先", Partner{}, true}); }),
         "取引先別固定値の列名が重複しています"},
        {"partner titles apart by a blank",
         write([](Profile& p) { columns(p).push_back(Column{"取引先 ", Partner{}, true}); }),
         ""},
        {"two fixed columns titled alike",
         write([](Profile& p) { columns(p).push_back(Column{"部門", Fixed{"01"}, false}); }),
         ""},
        {"a fixed value of the empty text", write([](Profile& p) { columns(p)[2].source = Fixed{""}; }),
         "固定値を入力するか未設定にしてください"},

        // Precedence.
        {"a bad id and a blank owner", read([](Profile& p) {
             // From here on each profile breaks two rules, or one in a later format, and the
             // expected sentence fixes which check comes first. Here it is the id before the
             // names.
             p.id = "x";
             p.owner = "";
         }),
         kIds},
        {"bad conditions and a blank label", read([](Profile& p) {
             // One condition for three columns is reported before the blank label. The sentence
             // therefore begins with that very label, a single full-width blank.
             first(p).hints = {Hint{}};
             first(p).label = "　";
         }),
         "　" + kHints},
        {"a fault in each format", read([](Profile& p) {
             // The first format has falling positions and the second has one cut for three
             // headers. The answer is about positions, so a format is checked to its end before
             // the next one starts, rather than one rule being run over all formats.
             first(p).positions = {3, 2, 1};
             Format other = detail();
             other.boundary = Bounds{100, 60000, {20000}};
             formats(p).push_back(other);
         }),
         kPositions},
        {"a fault in the second format only", read([](Profile& p) {
             // The positions are valid and also make the layout differ from that of the first
             // format, which has none. That leaves the boundary as the only fault, and shows that
             // the check goes on past a valid first format.
             Format other = detail();
             other.positions = {0, 1, 2};
             other.boundary = Bounds{100, 60000, {20000}};
             formats(p).push_back(other);
         }),
         kGrid},
    };
    // A failed comparison does not stop the loop, and the name of the case is printed with it,
    // since the line number is the same for every case.
    for (const Case& c : cases) EXPECT_EQ(sentence_of(c.profile().validate()), c.sentence) << c.what;
}

// ---------------------------------------------------------------- catalogues

struct BundleCase {
    // Here a case holds only its edit, because the starting catalogue is the same for all of them
    // and the loop builds it.
    const char* what;
    std::function<void(Bundle&)> edit;
    std::string sentence;
};

// Schema 1, a reading and an output profile, and one pair that joins them in that order. The
// pair's value is keyed by 取引先, the title of the partner column in output().
Bundle catalogue() { return Bundle{1, {reading(), output()}, {Pair{kReadId, kWriteId, {{"取引先", "A001"}}}}}; }

TEST(BundleCheck, FirstBrokenRuleAndItsSentence) {
    // Several cases break more than one rule. The 513 profiles all share one id and the 2049 pairs
    // are all equal, yet the sentence is about the number, so the limits are tested before
    // duplicates are looked for.
    const BundleCase cases[] = {
        {"a valid catalogue", [](Bundle&) {}, ""},
        {"an empty catalogue", [](Bundle& b) { b = Bundle{}; }, ""},
        {"schema 2", [](Bundle& b) { b.schema = 2; }, "この設定ファイルの形式版には対応していません"},
        {"513 profiles", [](Bundle& b) { b.profiles.resize(513, output()); }, "設定数が上限を超えています"},
        {"2049 pairs", [](Bundle& b) { b.pairs.resize(2049, b.pairs[0]); }, "設定数が上限を超えています"},
        {"an invalid profile", [](Bundle& b) { b.profiles[1].name = ""; }, kNames},
        {"a repeated id", [](Bundle& b) { b.profiles.push_back(reading()); }, "設定IDが重複しています"},
        {"ids differing in case",
         [](Bundle& b) {
             // Ids that differ only in case count as two profiles here, and for the same reason a
             // pair that spells an id in other case finds no profile. Pairs are equal when both
             // ids match, whatever their values: A001 and B002 still collide.
             Profile upper = reading();
             upper.id = "0123456789ABCDEF0123456789ABCDEF";
             b.profiles.push_back(upper);
         },
         ""},
        {"a pair reading an output profile", [](Bundle& b) { b.pairs[0].read = kWriteId; }, "組み合わせの参照先がありません"},
        {"a pair writing with a reading profile", [](Bundle& b) { b.pairs[0].write = kReadId; },
         "組み合わせの参照先がありません"},
        {"a pair naming an id in other case", [](Bundle& b) { b.pairs[0].read = "0123456789ABCDEF0123456789ABCDEF"; },
         "組み合わせの参照先がありません"},
        {"one pair and no profiles", [](Bundle& b) { b.profiles.clear(); }, "組み合わせの参照先がありません"},
        {"two pairs of the same profiles",
         [](Bundle& b) { b.pairs.push_back(Pair{kReadId, kWriteId, {{"取引先", "B002"}}}); }, "組み合わせが重複しています"},
        {"no per-partner values", [](Bundle& b) { b.pairs[0].values.clear(); }, ""},
        {"titles not among the columns", [](Bundle& b) { b.pairs[0].values["どこにもない列"] = "x"; }, ""},
        {"an empty per-partner value", [](Bundle& b) { b.pairs[0].values["部門"] = ""; }, "取引先別固定値が不正です"},
        {"a blank per-partner title", [](Bundle& b) { b.pairs[0].values[" "] = "x"; }, "取引先別固定値が不正です"},
    };
    for (const BundleCase& c : cases) {
        // A new catalogue for each case, so an edit such as clearing the profiles does not reach
        // the next one.
        Bundle bundle = catalogue();
        c.edit(bundle);
        EXPECT_EQ(sentence_of(bundle.check()), c.sentence) << c.what;
    }
}

// ---------------------------------------------------------------- edits

Profile named(const char* id, const char* name) {
    // Short ids like these would fail validation. That does not matter for put, which compares ids
    // and checks nothing else.
    Profile p = output();
    p.id = id;
    p.name = name;
    return p;
}

TEST(BundlePut, SameIdTakesItsPlaceElseAppended) {
    // The pair points at no profile in the bundle. It is there to show that put leaves the pairs
    // as they were.
    const Pair pair{"a", "b", {}};
    Bundle bundle{1, {named("1", "一"), named("2", "二"), named("3", "三")}, {pair}};
    // Replaces in place: the count stays at three and 新 stands in the middle, so the order the
    // user sees does not change.
    bundle.put(named("2", "新"));
    ASSERT_EQ(bundle.profiles.size(), 3u);
    EXPECT_EQ(bundle.profiles[0].name, "一");
    EXPECT_EQ(bundle.profiles[1].name, "新");
    EXPECT_EQ(bundle.profiles[2].name, "三");
    // The trailing blank makes this a different id from 2, so the profile is appended as the
    // fourth.
    bundle.put(named("2 ", "別"));  // ids are compared byte for byte
    bundle.put(named("", "無効"));   // nothing is checked
    ASSERT_EQ(bundle.profiles.size(), 5u);
    EXPECT_EQ(bundle.profiles[3].name, "別");
    EXPECT_EQ(bundle.profiles[4].name, "無効");
    EXPECT_EQ(bundle.pairs, std::vector<Pair>{pair});
}

// Stricter than validation, which also accepts upper-case digits: ids made by the program must be
// 32 characters long and lower case.
bool lower_hex_id(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(ProfileDuplicate, NewIdFirstEditionAndMarkedName) {
    // Edition 7 and disabled are values a new profile would not have by chance, so the test can
    // tell what is reset from what is carried over. The edition goes back to 1, while enabled
    // stays false like the original.
    Profile original = reading();
    original.version = 7;
    original.enabled = false;
    auto copy = original.duplicate();
    // Must stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(copy) << copy.error().joined();
    EXPECT_TRUE(lower_hex_id(copy->id)) << copy->id;
    EXPECT_NE(copy->id, original.id);
    EXPECT_EQ(copy->version, 1u);
    EXPECT_EQ(copy->name, "月次明細（複製）");
    EXPECT_EQ(copy->owner, original.owner);
    EXPECT_EQ(copy->enabled, original.enabled);
    EXPECT_EQ(copy->body, original.body);
    EXPECT_TRUE(copy->validate());

    // Twelve bytes more push a name of 501 bytes past the limit.
    original.name = std::string(501, 'n');
    // The original passes with 501 bytes, so the failure below comes from the added mark alone.
    ASSERT_TRUE(original.validate());
    copy = original.duplicate();
    // duplicate succeeds even though its result is too long: 501 plus the four characters of （複製）
    // at three bytes each is 513, one over the limit of 512. The caller has to validate the copy
    // before keeping it.
    ASSERT_TRUE(copy);
    EXPECT_EQ(sentence_of(copy->validate()), kNames);
}

TEST(ProfileIds, ThousandNewIdsAreDistinctLowerCaseHex) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        auto id = new_profile_id();
        ASSERT_TRUE(id) << id.error().joined();
        EXPECT_TRUE(lower_hex_id(*id)) << *id;
        ids.insert(*id);
    }
    // The set drops repeats, so a single collision among the ids would leave fewer than 1000.
    EXPECT_EQ(ids.size(), 1000u);
}

TEST(FormatMoveColumn, ColumnsMoveAndSlotsStay) {
    // The values differ from column to column in the lists that must move, so a list left behind,
    // or moved the wrong way, shows up in the comparison.
    Format format;
    format.boundary = Bounds{100, 60000, {20000, 40000}};
    format.headers = {"A", "B", "C"};
    format.positions = {1, 2, 3};
    format.label = "明細";
    format.fields = {"a", "b", "c"};
    format.ignored = {true, false, false};
    format.hints = {Hint{.kind = Kind::digits}, Hint{}, Hint{.kind = Kind::amount}};

    Format moved = format;
    // Takes column 0 out and puts it back at index 2, with the others closing up: A B C becomes B
    // C A. A swap of the two ends would give C B A. Headers, fields, ignored flags and conditions
    // have to travel together, or a column would be read with the settings of its neighbour.
    moved.move_column(0, 2);
    EXPECT_EQ(moved.headers, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(moved.fields, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(moved.ignored, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(moved.hints, (std::vector<Hint>{Hint{}, Hint{.kind = Kind::amount}, Hint{.kind = Kind::digits}}));
    // Positions and cuts describe places on the page, not columns, so they stay in ascending order
    // however the columns are arranged.
    EXPECT_EQ(moved.positions, format.positions);
    EXPECT_EQ(moved.boundary, format.boundary);
    // The opposite move restores the whole format, which also covers the members not compared one
    // by one above.
    moved.move_column(2, 0);
    EXPECT_EQ(moved, format);

    // Empty lists are valid and must stay empty. Filling or indexing them by column would change
    // the format or reach past their end.
    format.ignored.clear();
    format.hints.clear();
    format.move_column(1, 0);
    EXPECT_EQ(format.headers, (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(format.fields, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(format.ignored.empty());
    EXPECT_TRUE(format.hints.empty());
}

TEST(ColumnField, CommonItemAndRequiredFromTheTitle) {
    // The title is kept as given while the common item may differ: 支払額 maps to 金額. Required
    // follows the item and not the spelling of the title, since both titles that lead to 金額 are
    // required and the other two are not.
    const struct {
        const char* title;
        const char* item;
        bool required;
    } cases[] = {{"区分", "種別", false}, {"支払額", "金額", true}, {"金額", "金額", true}, {"数量", "数量", false}};
    // Compares whole columns, so title, source and the required flag are checked at once.
    for (const auto& c : cases)
        EXPECT_EQ(Column::field(c.title), (Column{c.title, Field{c.item}, c.required})) << c.title;
}

}  // namespace
}  // namespace brisnel::analysis::profiles
