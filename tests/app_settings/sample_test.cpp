// The sample dialog drawn in a toolkit context without a window, and the
// settings manager holding it.

#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/manager.hpp"
#include "app/ui/palette.hpp"
#include "app_views/headless.hpp"
#include "support/temp_dir.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

using app::testing::Headless;
using brisnel::analysis::profiles::Field;
using brisnel::analysis::samples::Delimiter;
using brisnel::export_::Encoding;
using brisnel::export_::Kind;

// Asks the toolkit to press the control with this identity in the next
// frame, as the keyboard's activation would.
void press(ImGuiID id) { GImGui->NavNextActivateId = id; }

// The identity of a round button or of a shell button drawn straight into
// the current window.
ImGuiID radio(const char* label) { return ImGui::GetID(label); }
// Repeats the button's own hashing: first the byte length, seeded with the window's innermost
// identity, then the text seeded with that result. "列対応を編集" has a length of 18, not 6, in UTF-8.
// Zero means "no item" to the toolkit, hence the 1. Call it inside a frame, since it needs a
// current window; if it drifts from the button's hashing, presses reach nothing.
ImGuiID shell_button(std::string_view text) {
    const std::size_t length = text.size();
    ImGuiID id = ImHashData(&length, sizeof length, ImGui::GetCurrentWindow()->IDStack.back());
    id = ImHashData(text.data(), text.size(), id);
    return id == 0 ? 1 : id;
}

// Writes a sample file, reads it and draws the dialog frame by frame. Tests look at the text
// drawn, the colours used and the result the dialog returned.
class SampleDialog : public ::testing::Test {
protected:
    Sample sample(const char* name, const std::string& bytes) {
        const auto path = dir_.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        auto read = Sample::read(path, {});
        // An ASSERT macro needs a function returning void, so a failed read is thrown instead and
        // fails the test that way.
        if (!read) throw std::runtime_error(read.error().joined());
        return Sample{std::move(*read)};
    }

    // One frame; the texts drawn in it.
    std::string frame(Sample& s) {
        // No profiles are passed, so suggestions cannot come from saved settings. A failed show
        // makes value() throw.
        return ui_.frame([&] { shown_ = s.show({}).value(); });
    }

    // Two frames: the control is pressed in the second. The result of that
    // one stays in `shown_`.
    std::string press_in(Sample& s, bool shell, const char* label) {
        // The toolkit picks up the requested identity when the next frame begins, so the dialog
        // drawn here does not see the press yet. The identity is worked out inside the frame
        // because it depends on the current window.
        ui_.frame([&] {
            press(shell ? shell_button(label) : radio(label));
            shown_ = s.show({}).value();
        });
        return frame(s);
    }

    // The text returned by a frame carries no colour, so the warning and accent colours are looked
    // for among the quads drawn.
    [[nodiscard]] std::size_t quads_of(ImU32 colour) const {
        return Headless::quads(Headless::list("test"), colour).size();
    }

    Headless ui_;
    // Result of the latest frame. Each further frame assigns it again, which invalidates pointers
    // taken into it.
    Shown shown_;
    brisnel::testing::TempDir dir_;
};

TEST_F(SampleDialog, OffersTheUnicodeChoiceTheFileStartsWith) {
    // The three leading bytes are the UTF-8 byte order mark. The dialog offers the choice with the
    // mark only for a file that has one.
    auto bom = sample("bom.csv", "\xEF\xBB\xBF金額,名称\n1,2\n");
    const std::string with = frame(bom);
    EXPECT_NE(with.find("UTF-8（BOMあり）"), std::string::npos) << with;
    EXPECT_NE(with.find("CP932"), std::string::npos);
    auto plain = sample("plain.csv", "金額,名称\n1,2\n");
    const std::string without = frame(plain);
    EXPECT_EQ(without.find("BOMあり"), std::string::npos) << without;
    EXPECT_NE(without.find("UTF-8"), std::string::npos);
    // Two lines, the first taken as the header, leave one data row.
    EXPECT_NE(without.find("CSV　2列　1データ行　LF"), std::string::npos) << without;
    EXPECT_EQ(shown_, Shown(Stay{}));
}

TEST_F(SampleDialog, FailureShowsInRedAndBlocksTheEditor) {
    // The quote before the second title is never closed, so the sample does not parse.
    auto s = sample("open.csv", "金額,\"名称\n1,2\n");
    const std::string drawn = frame(s);
    EXPECT_NE(drawn.find("閉じていない引用符があります"), std::string::npos) << drawn;
    EXPECT_GT(quads_of(ui::colour::warning), 0u);
    EXPECT_EQ(drawn.find("列番号"), std::string::npos);  // nothing below the sentence
    // The button is pressed by identity while the sample is broken; the dialog has to stay open
    // and make no profile.
    press_in(s, true, "列対応を編集");
    EXPECT_EQ(shown_, Shown(Stay{}));
    // The same press on a sample that parses makes the profile.
    auto good = sample("good.csv", "金額\n1\n");
    frame(good);
    EXPECT_EQ(quads_of(ui::colour::warning), 0u);
    press_in(good, true, "列対応を編集");
    EXPECT_TRUE(std::holds_alternative<Profile>(shown_));
}

TEST_F(SampleDialog, SwitchingTheDelimiterParsesAgain) {
    // The tabs decide the delimiter here, not the .csv extension.
    auto s = sample("tabs.csv", "金額\t名称\n1\t2\n3\t4\n");
    ASSERT_EQ(s.delimiter, Delimiter::tab);
    EXPECT_NE(frame(s).find("TSV　2列　2データ行　LF"), std::string::npos);
    const std::string comma = press_in(s, false, "カンマ");
    // Without a comma in the file each of the three lines is one column, and with no header
    // guessed all three count as data. Split at tabs, the first line is the header and two rows
    // remain.
    EXPECT_NE(comma.find("CSV　1列　3データ行　LF"), std::string::npos) << comma;
    EXPECT_NE(comma.find("1列として認識しました。区切りが正しいか確認してください。"), std::string::npos);
    // One column of "金額\t名称" has no suggestion: no header guessed.
    EXPECT_FALSE(s.header);
    const std::string tab = press_in(s, false, "タブ");
    EXPECT_NE(tab.find("TSV　2列　2データ行　LF"), std::string::npos) << tab;
    // The header is guessed anew with each parse, so the false left by the comma does not stick.
    EXPECT_TRUE(s.header);
    EXPECT_EQ(shown_, Shown(Stay{}));
}

TEST_F(SampleDialog, SwitchingTheEncodingParsesAgain) {
    // As CP932 the first four bytes read 金額, which the drawn text confirms. The byte 8B cannot
    // start a UTF-8 character, so the switch below must fail.
    auto s = sample("sjis.csv", "\x8B\xE0\x8A\x7A,\x96\xBC\x8F\xCC\n1,2\n");
    ASSERT_EQ(s.encoding, Encoding::cp932);
    EXPECT_NE(frame(s).find("金額"), std::string::npos);
    const std::string utf8 = press_in(s, false, "UTF-8");
    // The choice stays on UTF-8 although reading fails, and the error is shown under it.
    EXPECT_EQ(s.encoding, Encoding::utf8);
    EXPECT_NE(utf8.find("UTF-8で読み取れません"), std::string::npos) << utf8;
}

TEST_F(SampleDialog, GridShowsTitlesProposalsAndRemarks) {
    // Seven titles that cover the remarks: an unknown one, the same one twice, an empty one, and
    // "%s%n", which must be drawn as it stands and not used as a format string. 名称 is not a title
    // in this file, so finding it drawn shows a proposal.
    auto s = sample("grid.csv", "金額,品名,謎,備考,備考,%s%n,\"\"\n1,2,3,4,5,6,7\n");
    ASSERT_TRUE(s.header);
    const std::string drawn = frame(s);
    for (const char* part : {"列番号", "先頭行の内容", "共通項目の候補", "確認事項", "01", "07", "%s%n",
                             "一致なし・手動指定", "同名列のため手動指定", "列名の修正が必要です", "名称"}) {
        EXPECT_NE(drawn.find(part), std::string::npos) << part << "\n" << drawn;
    }
    EXPECT_GT(quads_of(ui::colour::accent), 0u);
    // Without a header the proposals and remarks go, and a note says so.
    const std::string rows = press_in(s, false, "データ行（見出しなし）");
    EXPECT_NE(rows.find("列番号から仮の名前を作ります。次の画面で各列の取得元を指定してください。"), std::string::npos);
    // The former header line now counts as data, which gives two rows.
    EXPECT_NE(rows.find("CSV　7列　2データ行　LF"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("一致なし・手動指定"), std::string::npos);
}

TEST_F(SampleDialog, SeveralSuggestionsAreListed) {
    const std::string path = (dir_.path() / "many.csv").string();
    std::ofstream(path, std::ios::binary) << "支払先\n1\n";
    brisnel::analysis::profiles::Output body;
    // Both profiles know the title 支払先 but give it different fields: the output profile 配信先, the
    // reading profile 取引先コード.
    body.columns = {Column{"支払先", Field{"配信先"}}, Column{"x", Field{"名称"}}};
    brisnel::analysis::profiles::Formats formats(1);
    formats[0].headers = {"支払先"};
    formats[0].fields = {"取引先コード"};
    const Profile profiles[] = {Profile{"a", 1, "o", "n", true, body}, Profile{"b", 1, "o", "n", true, formats}};
    // Read directly, not through the fixture's helper, because that one passes no profiles.
    // Reading and drawing get the same list.
    Sample s{Sample::read(path, profiles).value()};
    const std::string drawn = ui_.frame([&] { shown_ = s.show(profiles).value(); });
    // The reading profile's field comes first although its profile is second in the list, so the
    // candidates do not follow the profiles' order.
    EXPECT_NE(drawn.find("複数候補　取引先コード / 配信先"), std::string::npos) << drawn;
}

TEST_F(SampleDialog, TheNewOutputProfile) {
    auto s = sample("a.csv", "金額,謎\r\n1,2\r\n");
    ASSERT_TRUE(s.header);
    press_in(s, true, "列対応を編集");
    const auto* made = std::get_if<Profile>(&shown_);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id.size(), 32u);
    EXPECT_EQ(made->id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(made->version, 1u);
    EXPECT_EQ(made->owner, "");
    EXPECT_EQ(made->name, "取込用");
    EXPECT_TRUE(made->enabled);
    const auto* out = made->output();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->file.kind, Kind::csv);
    EXPECT_EQ(out->file.encoding, Encoding::utf8);
    EXPECT_TRUE(out->header);
    EXPECT_TRUE(out->crlf);
    // The known title gets its field; the unknown one keeps an empty field for the user to fill
    // in. Encoding and line ends above are taken over from the sample.
    EXPECT_EQ(out->columns, (std::vector<Column>{Column{"金額", Field{"金額"}, false}, Column{"謎", Field{""}, false}}));

    auto tsv = sample("b.tsv", "\xEF\xBB\xBF金額\t名称\n1\t2\n");
    // The header has to be switched off before the editor button makes the profile. The columns
    // are then named by position and get no field, although 金額 would have had a match.
    press_in(tsv, false, "データ行（見出しなし）");
    press_in(tsv, true, "列対応を編集");
    // The presses assigned shown_ again, so the earlier pointer no longer holds and the profile is
    // fetched anew.
    made = std::get_if<Profile>(&shown_);
    ASSERT_TRUE(made);
    out = made->output();
    EXPECT_EQ(out->file.kind, Kind::tsv);
    EXPECT_EQ(out->file.encoding, Encoding::bom);
    EXPECT_FALSE(out->header);
    EXPECT_FALSE(out->crlf);
    EXPECT_EQ(out->columns, (std::vector<Column>{Column{"列1", Field{""}, false}, Column{"列2", Field{""}, false}}));
}

TEST_F(SampleDialog, CancelCloses) {
    auto s = sample("a.csv", "金額\n1\n");
    press_in(s, true, "取消");
    EXPECT_EQ(shown_, Shown(Close{}));
}

using ManagerSample = brisnel::testing::WorkStoreTest;

// Follows a sample from the file to the editor: preview_file opens the dialog, show draws it, and
// the profile it returns replaces the sample as the thing being edited.
TEST_F(ManagerSample, SampleFileOpensTheDialogAndItsProfileGoesToTheEditor) {
    const auto path = dir_ / "a.csv";
    std::ofstream(path, std::ios::binary) << "金額,名称\n1,2\n";
    Manager m;
    m.status = "前の表示";
    m.preview_file(path);
    EXPECT_EQ(m.status, "");
    EXPECT_FALSE(m.read_tab);
    ASSERT_TRUE(m.sample);
    EXPECT_EQ(m.sample->parsed->headers, (std::vector<std::string>{"金額", "名称"}));

    Headless ui;
    platform::FakeDialogs dialogs;
    const std::string drawn = ui.frame([&] { EXPECT_FALSE(m.show(store(), nullptr, dialogs)); });
    EXPECT_NE(drawn.find("見本CSVから出力設定を作成"), std::string::npos);
    EXPECT_EQ(drawn.find("戻る"), std::string::npos);  // nothing else while the dialog is open
    // Three frames in all: the first draws the dialog, this one asks for the press, and the next
    // one carries it out.
    ui.frame([&] {
        press(shell_button("列対応を編集"));
        m.show(store(), nullptr, dialogs);
    });
    ui.frame([&] { m.show(store(), nullptr, dialogs); });
    EXPECT_FALSE(m.sample);
    ASSERT_TRUE(m.editing);
    EXPECT_EQ(m.editing->name, "取込用");
}

// One manager serves all three failures, since a failed read leaves no sample behind that would
// make it busy. Each failure replaces the status of the one before.
TEST_F(ManagerSample, UnreadableSampleSetsTheStatus) {
    Manager m;
    std::filesystem::create_directory(dir_ / "folder.csv");
    m.preview_file(dir_ / "folder.csv");
    EXPECT_EQ(m.status, "見本を読み込めません　見本のCSVまたはTSVファイルを指定してください");
    EXPECT_FALSE(m.sample);
    m.preview_file(dir_ / "none.tsv");
    EXPECT_EQ(m.status.rfind("見本を読み込めません　ファイルを開けません: ", 0), 0u) << m.status;
    EXPECT_NE(m.status.find("(os error 2)"), std::string::npos) << m.status;
    const auto big = dir_ / "big.csv";
    // One byte above the limit.
    std::ofstream(big, std::ios::binary) << std::string(brisnel::analysis::samples::kMaxSampleBytes + 1, 'a');
    m.preview_file(big);
    EXPECT_EQ(m.status, "見本を読み込めません　見本は4 MiBまでです。先頭の数行だけでも作成できます");
}

}  // namespace
}  // namespace brisnel::app::settings
