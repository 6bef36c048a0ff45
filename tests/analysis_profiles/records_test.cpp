/*
 * Pins the JSON form of profiles, bundles, pairs, applied records and rules, byte for byte, and
 * the messages with which their readers refuse a text. Builders make the values in memory and
 * golden strings spell out the same values, so a change to one side needs the same change on the
 * other. Tests write the values, read the strings back and compare in both directions. Smaller
 * tests cover equality, copies, layout keys and the reading of a bundle from disk, which is
 * stricter than reading it from text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "analysis/headers.hpp"
#include "analysis/profiles/bundle.hpp"
#include "analysis/rules.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::analysis::profiles {
namespace {

using hints::Kind;

// The golden texts spell both ids out again, in the profiles and in the pair, so they must change
// together.
const char* const kReadId = "0123456789abcdef0123456789abcdef";
const char* const kWriteId = "fedcba9876543210fedcba9876543210";

// A reading profile with a format that has everything (grid, positions,
// ignored flags, conditions) and one that has nothing optional.
Profile reading() {
    // Three headers go with three positions, fields, flags and conditions, and with two cuts.
    Format full;
    full.boundary = Bounds{1000, 60000, {20000, 40000}};
    full.headers = {"品 番", "品名", "金額"};
    full.positions = {4, 12, 30};
    full.label = "商品";
    full.fields = {"明細コード", "名称", "金額"};
    full.ignored = {false, true, false};
    // Members not named keep their defaults, which the writer still spells out as length 0, an
    // empty pattern and verify_all false.
    full.hints = {Hint{.kind = Kind::digits}, Hint{}, Hint{.kind = Kind::amount, .verify_all = true}};
    Format bare;
    // Boundary, ignored and hints are left out so that the writer must omit their keys. Empty
    // positions are written all the same, as [].
    bare.headers = {"伝票番号", "取引先"};
    bare.role = Role::Cover;
    bare.label = "表紙";
    bare.fields = {"伝票番号", "取引先コード"};
    return Profile{kReadId, 2, "A社", "月次明細", true, Formats{full, bare}};
}

// An xlsx output profile with every kind of source.
Profile output() {
    Output body;
    body.file = {export_::Kind::xlsx, export_::Encoding::utf8};
    // The tab in the fixed value makes the writer escape it, and Fixed{} without a text is an
    // unset value, written as null. Reading a bundle from text accepts the tab; the file test
    // replaces it first.
    body.columns = {
        Column{"品番", Field{"明細コード"}, true},
        Column{"区分", Fixed{"課\t税"}, false},
        Column{"部門", Fixed{}, false},
        Column{"取引先", Partner{}, true},
    };
    return Profile{kWriteId, 1, "会計システム", "取込用", false, body};
}

Bundle bundle() {
    // The pair names the reading profile first and the output profile second, by id.
    Pair pair{kReadId, kWriteId, {}};
    // Entered out of order; kept and written in byte order.
    pair.values["b"] = "2";
    pair.values["取引先"] = "A001";
    pair.values["a"] = "1";
    return Bundle{1, {reading(), output()}, {pair}};
}

// Pins the order of the keys as well as the values. The second format shows which keys disappear
// when there is nothing to store.
const std::string kReadingJson =
    R"({"id":"0123456789abcdef0123456789abcdef","version":2,"owner":"A社","name":"月次明細","enabled":true,)"
    R"("body":{"read":[{"boundary":{"top":1000,"bottom":60000,"cuts":[20000,40000]},)"
    R"("headers":["品 番","品名","金額"],"positions":[4,12,30],"role":"Detail","label":"商品",)"
    R"("fields":["明細コード","名称","金額"],"ignored":[false,true,false],)"
    R"("hints":[{"kind":"digits","length":0,"pattern":"","verify_all":false},)"
    R"({"kind":"any","length":0,"pattern":"","verify_all":false},)"
    R"({"kind":"amount","length":0,"pattern":"","verify_all":true}]},)"
    R"({"headers":["伝票番号","取引先"],"positions":[],"role":"Cover","label":"表紙",)"
    R"("fields":["伝票番号","取引先コード"]}]}})";

// The strings are raw, so \t here is a backslash and a t, the JSON escape for the tab in the
// value. The partner source is a bare name, while the others are maps with one key.
const std::string kOutputJson =
    R"({"id":"fedcba9876543210fedcba9876543210","version":1,"owner":"会計システム","name":"取込用",)"
    R"("enabled":false,"body":{"write":{"file":{"kind":"xlsx","encoding":"utf8"},"columns":[)"
    R"({"title":"品番","source":{"field":"明細コード"},"required":true},)"
    R"({"title":"区分","source":{"fixed":"課\t税"},"required":false},)"
    R"({"title":"部門","source":{"fixed":null},"required":false},)"
    R"({"title":"取引先","source":"partner","required":true}],"header":true,"crlf":false}}})";

// Shared by the pair of the bundle and by the applied record in the rules, which write their
// values alike.
const std::string kValuesJson = R"({"a":"1","b":"2","取引先":"A001"})";

// Must stay below the strings it joins: globals of one file are initialised in the order of their
// definition, and an earlier place would join strings not yet constructed.
const std::string kCompact = R"({"schema":1,"profiles":[)" + kReadingJson + "," + kOutputJson +
                             R"(],"pairs":[{"read":"0123456789abcdef0123456789abcdef",)"
                             R"("write":"fedcba9876543210fedcba9876543210","values":)" +
                             kValuesJson + "}]}";

// Compared byte for byte, so the indentation of two spaces, the line ends and the missing newline
// at the end all count. An empty list stays on one line, as positions does in the second format.
const std::string kIndented = R"({
  "schema": 1,
  "profiles": [
    {
      "id": "0123456789abcdef0123456789abcdef",
      "version": 2,
      "owner": "A社",
      "name": "月次明細",
      "enabled": true,
      "body": {
        "read": [
          {
            "boundary": {
              "top": 1000,
              "bottom": 60000,
              "cuts": [
                20000,
                40000
              ]
            },
            "headers": [
              "品 番",
              "品名",
              "金額"
            ],
            "positions": [
              4,
              12,
              30
            ],
            "role": "Detail",
            "label": "商品",
            "fields": [
              "明細コード",
              "名称",
              "金額"
            ],
            "ignored": [
              false,
              true,
              false
            ],
            "hints": [
              {
                "kind": "digits",
                "length": 0,
                "pattern": "",
                "verify_all": false
              },
              {
                "kind": "any",
                "length": 0,
                "pattern": "",
                "verify_all": false
              },
              {
                "kind": "amount",
                "length": 0,
                "pattern": "",
                "verify_all": true
              }
            ]
          },
          {
            "headers": [
              "伝票番号",
              "取引先"
            ],
            "positions": [],
            "role": "Cover",
            "label": "表紙",
            "fields": [
              "伝票番号",
              "取引先コード"
            ]
          }
        ]
      }
    },
    {
      "id": "fedcba9876543210fedcba9876543210",
      "version": 1,
      "owner": "会計システム",
      "name": "取込用",
      "enabled": false,
      "body": {
        "write": {
          "file": {
            "kind": "xlsx",
            "encoding": "utf8"
          },
          "columns": [
            {
              "title": "品番",
              "source": {
                "field": "明細コード"
              },
              "required": true
            },
            {
              "title": "区分",
              "source": {
                "fixed": "課\t税"
              },
              "required": false
            },
            {
              "title": "部門",
              "source": {
                "fixed": null
              },
              "required": false
            },
            {
              "title": "取引先",
              "source": "partner",
              "required": true
            }
          ],
          "header": true,
          "crlf": false
        }
      }
    }
  ],
  "pairs": [
    {
      "read": "0123456789abcdef0123456789abcdef",
      "write": "fedcba9876543210fedcba9876543210",
      "values": {
        "a": "1",
        "b": "2",
        "取引先": "A001"
      }
    }
  ]
})";

// Reads a text that must read and writes it back in the same style.
Bundle round_trip(const std::string& text, json::Style style) {
    auto read = Bundle::read(text);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and the next line leaves before the result is used. The message is evaluated
    // only when the check fails.
    EXPECT_TRUE(read) << read.error().message;
    if (!read) return {};
    EXPECT_EQ(read->json(style).value(), text);
    return *read;
}

TEST(ProfileRecords, GoldenBundleTexts) {
    // Covers writing, reading and rewriting in both styles. Equality with the value in memory also
    // catches a reader and a writer that agree on the same mistake.
    const Bundle value = bundle();
    EXPECT_EQ(value.json().value(), kCompact);
    EXPECT_EQ(value.json(json::Style::Indented).value(), kIndented);
    EXPECT_EQ(round_trip(kCompact, json::Style::Compact), value);
    EXPECT_EQ(round_trip(kIndented, json::Style::Indented), value);
    // Either form reads into the other.
    EXPECT_EQ(Bundle::read(kIndented)->json().value(), kCompact);
}

TEST(ProfileRecords, EmptyBundle) {
    EXPECT_EQ(Bundle{}.json().value(), R"({"schema":1,"profiles":[],"pairs":[]})");
    // Empty lists stay on one line in the indented style too, and a default bundle already has
    // schema 1.
    const std::string indented = "{\n  \"schema\": 1,\n  \"profiles\": [],\n  \"pairs\": []\n}";
    EXPECT_EQ(Bundle{}.json(json::Style::Indented).value(), indented);
    EXPECT_EQ(round_trip(indented, json::Style::Indented), Bundle{});
}

TEST(ProfileRecords, RulesTextHoldingBothProfiles) {
    Rules rules;
    // Both profiles are set at once, with the values the pair would supply.
    rules.applied = Applied{reading(), output(), bundle().pairs.front().values};
    // Parts of the rules that hold nothing are still written, and the applied record comes between
    // boundaries and layouts.
    const std::string text = R"({"boundaries":{},"applied":{"read":)" + kReadingJson + R"(,"write":)" + kOutputJson +
                             R"(,"values":)" + kValuesJson + R"(},"layouts":{},"manual":{},"output":0})";
    EXPECT_EQ(rules.json().value(), text);
    auto read = Rules::read(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, rules);
    EXPECT_EQ(read->json().value(), text);

    // A copy holds its own profiles.
    Rules copy = rules.clone();
    EXPECT_EQ(copy, rules);
    // Changes a header deep inside the copy; if the two shared their profiles, the original would
    // change as well and the last check would fail.
    std::get<Formats>(copy.applied.read->body).front().headers.front() = "変更";
    EXPECT_NE(copy.applied, rules.applied);
    EXPECT_EQ(rules.applied.read, reading());
}

TEST(ProfileRecords, EqualityAndCopies) {
    const Profile a = reading();
    Profile b = a.clone();
    EXPECT_EQ(b, a);
    std::get<Formats>(b.body)[1].hints = {Hint{}, Hint{}};  // a default condition per column is not no condition
    EXPECT_NE(b.body, a.body);
    // Both bodies are empty, yet they hold different alternatives, so they are unequal.
    EXPECT_NE(Body{Formats{}}, Body{Output{}});
    Profile c = output();
    // output() is disabled, so this flips the flag, which lies outside the body: the profiles
    // differ and their bodies do not.
    c.enabled = true;
    EXPECT_NE(c, output());
    EXPECT_EQ(c.body, output().body);
    std::get<Output>(c.body).columns[2].source = Fixed{""};  // set to the empty text is not unset
    EXPECT_NE(c.body, output().body);
}

TEST(ProfileRecords, ProfileLine) {
    EXPECT_EQ(profile_line(reading()), "A社 / 月次明細  v2");
    Profile last = output();
    // The largest 32-bit unsigned version must be printed in full, neither negative nor shortened.
    last.version = 4294967295u;
    EXPECT_EQ(profile_line(last), "会計システム / 取込用  v4294967295");
}

TEST(ProfileRecords, FormatKeyIsTheLayoutKeyOfItsHeaderRow) {
    Format format;
    // The key ignores how a header is typed: the blank in "品 番" is dropped, and full-width
    // capitals become plain lower-case letters.
    format.headers = {"品 番", "ＡＭＯＵＮＴ"};
    format.positions = {4, 20};
    EXPECT_EQ(format.key(), R"([["品番","amount"],[4,20]])");
    // signature takes x as fractions and key() takes stored positions. They agree at 40 steps to
    // the page width: 0.1 gives 4 and 0.5 gives 20.
    EXPECT_EQ(format.key(), signature(format.headers, std::vector<float>{0.1f, 0.5f}));
    format.positions.clear();
    EXPECT_EQ(format.key(), R"([["品番","amount"],[]])");
    EXPECT_EQ(format.key(), signature(format.headers, {}));
    // Positions outside 0 to 40 go into the key as they are, without being clamped.
    format.positions = {-2, 42};
    EXPECT_EQ(format.key(), R"([["品番","amount"],[-2,42]])");
}

// What each reader takes and refuses, messages whole.
template <class T>
Result<T> read_as(const std::string& text, Result<T> (*from)(const json::Value&)) {
    // A syntax error and a refusal by the reader come back through the same Result, so one table
    // can hold the messages of both.
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return from(*value);
}

TEST(ProfileRecords, ReaderMessages) {
    // The smallest text that reads, 79 bytes long. Most cases vary one thing in it, and " x" added
    // behind it is reported at column 81, where the x stands.
    const std::string profile = R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[]}})";
    // Without a message the text must read. Some cases come close together to mark a limit:
    // version 4294967295 is accepted and 4294967296 is not, and a null boundary counts as none
    // while a null ignored list is refused.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {profile, nullptr},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[]},"note":""})",
         "unknown field `note`, expected one of `id`, `version`, `owner`, `name`, `enabled`, `body` "
         "at line 1 column 86"},
        {R"({"id":"a","version":-1,"owner":"o","name":"n","enabled":true,"body":{"read":[]}})",
         "invalid value: integer `-1`, expected u32 at line 1 column 22"},
        {R"({"id":"a","version":4294967296,"owner":"o","name":"n","enabled":true,"body":{"read":[]}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 30"},
        {R"({"id":"a","version":4294967295,"owner":"o","name":"n","enabled":true,"body":{"read":[]}})", nullptr},
        {R"({"id":"a","version":1.0,"owner":"o","name":"n","enabled":true,"body":{"read":[]}})",
         "invalid type: floating point `1.0`, expected u32 at line 1 column 23"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[],"write":{}}})",
         "invalid length 2, expected a map of length 1 at line 1 column 89"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{}})",
         "invalid length 0, expected a map of length 1 at line 1 column 69"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":"read"})",
         "invalid type: unit variant, expected newtype variant at line 1 column 73"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"Read":[]}})",
         "unknown variant `Read`, expected `read` or `write` at line 1 column 68"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","name":"m","enabled":true,"body":{"read":[]}})",
         "duplicate field `name` at line 1 column 51"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","body":{"read":[]}})",
         "missing field `enabled` at line 1 column 64"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[{"positions":[],)"
         R"("role":"Skip","label":"l","fields":[]}]}})",
         "missing field `headers` at line 1 column 130"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[{"headers":[],)"
         R"("positions":[2147483648],"role":"Skip","label":"l","fields":[]}]}})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 113"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[{"headers":[],)"
         R"("positions":[],"role":"Skip","label":"l","fields":[],"boundary":null}]}})",
         nullptr},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"read":[{"headers":[],)"
         R"("positions":[],"role":"Skip","label":"l","fields":[],"ignored":null}]}})",
         "invalid type: null, expected a sequence at line 1 column 157"},
        {R"({"id":"a","version":1,"owner":"o","name":"n","enabled":true,"body":{"write":{"columns":[],)"
         R"("header":false,"crlf":true,"file":{"kind":"csv"}}}})",
         "missing field `encoding` at line 1 column 138"},
        {"\xEF\xBB\xBF" + profile, "expected value at line 1 column 1"},
        {std::string(200, '[') + std::string(200, ']'), "recursion limit exceeded at line 1 column 129"},
        {profile + " x", "trailing characters at line 1 column 81"},
        {"[\"a\",1,\"o\",\"n\",true,{\"read\":[]}]", "invalid type: sequence, expected struct Profile at line 1 column 32"},
    };
    for (const Case& c : cases) {
        auto read = read_as(c.text, Profile::from_value);
        if (!c.message) {
            EXPECT_TRUE(read) << c.text << ": " << read.error().message;
        } else {
            // Fatal, so that error() is not asked of a result that holds a profile.
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().message, c.message) << c.text;
        }
    }
}

TEST(ProfileRecords, Sources) {
    // Partner carries no value, so it may stand as a bare name or with null, while field and fixed
    // need a value. Null is a legal fixed value, meaning unset, but not a legal field. Names are
    // matched with their case.
    struct Case {
        const char* text;
        std::optional<Source> source;  // none: refused with `message`
        const char* message;
    } cases[] = {
        {R"({"field":"名称"})", Field{"名称"}, nullptr},
        {R"({"fixed":"x"})", Fixed{"x"}, nullptr},
        {R"({"fixed":null})", Fixed{}, nullptr},
        {R"("partner")", Partner{}, nullptr},
        {R"({"partner":null})", Partner{}, nullptr},
        {R"("fixed")", std::nullopt, "invalid type: unit variant, expected newtype variant at line 1 column 7"},
        {R"("field")", std::nullopt, "invalid type: unit variant, expected newtype variant at line 1 column 7"},
        {R"("Partner")", std::nullopt,
         "unknown variant `Partner`, expected one of `field`, `fixed`, `partner` at line 1 column 1"},
        {R"({"partner":1})", std::nullopt, "invalid type: integer `1`, expected unit at line 1 column 12"},
        {R"({"field":null})", std::nullopt, "invalid type: null, expected a string at line 1 column 13"},
        {R"({"field":"a","fixed":"b"})", std::nullopt,
         "invalid length 2, expected a map of length 1 at line 1 column 25"},
        {"3", std::nullopt, "invalid type: integer `3`, expected enum Source at line 1 column 1"},
    };
    for (const Case& c : cases) {
        auto read = read_as<Source>(c.text, source_from_value);
        if (c.source) {
            ASSERT_TRUE(read) << c.text << ": " << read.error().message;
            EXPECT_EQ(*read, *c.source) << c.text;
            // Each accepted text is written back and must return unchanged, apart from the longer
            // partner form.
            json::Writer out;
            write_source(out, *read);
            // finish() is called on an rvalue, so the writer is given up here and must not be used
            // again.
            const std::string back = std::move(out).finish().value();
            // {"partner":null} is written as the bare name.
            EXPECT_EQ(back, std::holds_alternative<Partner>(*read) ? R"("partner")" : c.text);
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().message, c.message) << c.text;
        }
    }
}

TEST(ProfileRecords, OptionalPartsAndTextMaps) {
    // An output profile without "file" is tsv in UTF-8, and says so when
    // written again.
    auto body = read_as<Body>(R"({"write":{"columns":[],"header":false,"crlf":true}})", body_from_value);
    ASSERT_TRUE(body) << body.error().message;
    // The file settings are optional only as a whole: without them the defaults apply, but a file
    // entry lacking its encoding is refused, as the reader messages show.
    EXPECT_EQ(std::get<Output>(*body).file, (export_::Options{export_::Kind::tsv, export_::Encoding::utf8}));
    json::Writer out;
    write_body(out, *body);
    EXPECT_EQ(std::move(out).finish().value(),
              R"({"write":{"file":{"kind":"tsv","encoding":"utf8"},"columns":[],"header":false,"crlf":true}})");

    // Inside a text map a repeated key keeps its last value; a pair's own
    // keys may not repeat.
    auto pair = read_as<Pair>(R"({"read":"r","write":"w","values":{"取引先":"A","部門":"B","取引先":"C"}})",
                              Pair::from_value);
    ASSERT_TRUE(pair) << pair.error().message;
    // 取引先 comes twice and ends as "C", its later value, with no error.
    EXPECT_EQ(pair->values, (TextMap{{"取引先", "C"}, {"部門", "B"}}));
    auto twice = read_as<Pair>(R"({"read":"r","write":"w","values":{},"values":{}})", Pair::from_value);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().message, "duplicate field `values` at line 1 column 44");
    // A number is refused and not turned into text, so 1 has to be written as "1".
    auto number = read_as<Pair>(R"({"read":"r","write":"w","values":{"a":1}})", Pair::from_value);
    ASSERT_FALSE(number);
    EXPECT_EQ(number.error().message, "invalid type: integer `1`, expected a string at line 1 column 39");

    // The applied record skips what it does not know; null or missing
    // profiles are none.
    auto applied = read_as<Applied>(R"({"later":[1,{"x":2}],"values":{"a":"1"},"write":null,"later":0})",
                                    Applied::from_value);
    ASSERT_TRUE(applied) << applied.error().message;
    // The unknown key "later" comes twice, once with nested content, and is skipped both times
    // without even a duplicate error. A profile refuses both unknown and repeated keys.
    EXPECT_EQ(*applied, (Applied{std::nullopt, std::nullopt, {{"a", "1"}}}));
    // Skipped keys are not written back, and absent profiles are written as null.
    EXPECT_EQ(applied->json().value(), R"({"read":null,"write":null,"values":{"a":"1"}})");
    // The profiles may be missing, but values may not, even when there are none to give.
    auto no_values = read_as<Applied>(R"({"read":null})", Applied::from_value);
    ASSERT_FALSE(no_values);
    EXPECT_EQ(no_values.error().message, "missing field `values` at line 1 column 13");
}

TEST(ProfileRecords, BundleFileStringsMustBeUtf8) {
    testing::TempDir dir("brisnel-bundle");
    std::string bytes = kCompact;
    const auto at = bytes.find("A社");
    // Overwrites the A of the first owner with 0xFF, a byte that cannot occur in UTF-8. It is byte
    // 87 of the compact text, which is the column in the expected message.
    bytes[at] = '\xFF';
    const auto path = dir.path() / "broken.brisnel.json";
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the file is read. Binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary) << bytes;
    auto read = read_bundle_file(path);
    ASSERT_FALSE(read);
    // joined() puts the general message for the file in front of the parser's own.
    EXPECT_EQ(read.error().joined(), "設定ファイルを解析できません: invalid unicode code point at line 1 column 87");

    // The file is checked too, and a fixed value may hold no tab.
    Bundle valid = profiles::bundle();
    // Profile 1 is the output profile and its column 1 holds the fixed value with the tab. Without
    // this change the file would be refused, although the same text passes Bundle::read.
    std::get<Output>(valid.profiles[1].body).columns[1].source = Fixed{"課税"};
    const auto good = dir.path() / "good.brisnel.json";
    std::ofstream(good, std::ios::binary) << valid.json(json::Style::Indented).value();
    auto bundle = read_bundle_file(good);
    ASSERT_TRUE(bundle) << bundle.error().joined();
    EXPECT_EQ(*bundle, valid);
}

}  // namespace
}  // namespace brisnel::analysis::profiles
