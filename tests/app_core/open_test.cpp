// Opening files: documents and their reuse, files for the settings manager,
// the sample command and the display name.

#include <gtest/gtest.h>

#include "app/doc.hpp"
#include "fakes.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"

namespace brisnel::app::testing {
namespace {

// The name is the last component of the path, and the OCR mark goes in front of it even when that
// component is empty. "docs/.." shows nothing, although filename() would give "..", so the two
// must not be taken as equal.
TEST(Paths, DisplayName) {
    struct Case {
        std::filesystem::path path;
        bool ocr;
        std::string name;
    };
    // A name that is no text: a byte that starts no UTF-8 character, or on
    // Windows a surrogate without its pair.
    const std::filesystem::path invalid = brisnel::testing::kWindows ? std::filesystem::path(L"/tmp/\xD800.pdf")
                                                                     : std::filesystem::path("/tmp/\xff.pdf");
    const Case cases[] = {
        {platform::path_from_utf8("/tmp/請求書/statement.pdf"), false, "statement.pdf"},
        {platform::path_from_utf8("/tmp/請求書/statement.pdf"), true, "[OCR] statement.pdf"},
        {platform::path_from_utf8("/tmp/請求書.pdf"), false, "請求書.pdf"},
        {"/", false, ""},
        {"/", true, "[OCR] "},
        {"docs/..", false, ""},
        {invalid, false, "\xEF\xBF\xBD.pdf"},  // invalid text shows as U+FFFD
    };
    for (const Case& c : cases) EXPECT_EQ(Doc(c.path, c.ocr).name(), c.name) << c.path;
}

// gtest builds a new fixture for each test. The App is a local of the test body, so it is
// destroyed before the reader, the spawn queue and the folder it was made with.
class OpenTest : public ::testing::Test {
protected:
    FakeReader reader;
    QueuedSpawn spawn;
    TempDir dir;
};

TEST_F(OpenTest, SameFileWithSameChoiceIsReusedAndOcrOpensAnother) {
    App app = make_app(reader, spawn);
    app.view = ViewMode::Table;
    app.open_as({"/d/a.pdf", "/d/b.pdf", "/d/c.pdf"}, false);
    EXPECT_EQ(app.docs.size(), 3u);
    EXPECT_EQ(app.current, 0u);
    EXPECT_EQ(app.view, ViewMode::Batch);

    app.status = "前の表示";
    // The doubled slash is deliberate: paths compare by component, not by spelling, so this is the
    // document at index 1 and no fourth one is added. A single file also turns the view side by
    // side, where three gave the batch view.
    app.open_as({"/d//b.pdf"}, false);
    EXPECT_EQ(app.docs.size(), 3u);
    EXPECT_EQ(app.current, 1u);
    EXPECT_EQ(app.view, ViewMode::SideBySide);
    EXPECT_EQ(app.status, "");

    // The OCR choice is part of a document's identity, so the same path is appended as index 3
    // instead of reusing index 1.
    app.open_as({"/d/b.pdf"}, true);
    ASSERT_EQ(app.docs.size(), 4u);
    EXPECT_TRUE(app.docs[3].ocr);
    EXPECT_EQ(app.current, 3u);
    EXPECT_EQ(app.docs[3].path, "/d/b.pdf");
}

TEST_F(OpenTest, EmptyListChangesNothing) {
    App app = make_app(reader, spawn, {"/d/a.pdf", "/d/b.pdf"});
    app.current = 1;
    app.status = "そのまま";
    // An open normally clears the status and moves the current document; an empty list must do
    // neither.
    app.open_as({}, false);
    EXPECT_EQ(app.current, 1u);
    EXPECT_EQ(app.view, ViewMode::Batch);
    EXPECT_EQ(app.status, "そのまま");
}

TEST_F(OpenTest, SingleBundleOrSampleFileGoesToTheManager) {
    struct Case {
        std::vector<fs::path> paths;
        bool manager;
    };
    // Upper and mixed case count like lower case, but the extension must match whole, so csvx is a
    // document.
    const Case cases[] = {
        {{"/d/SETTINGS.BRISNEL.JSON"}, true},
        {{"/d/export.TSV"}, true},
        {{"/d/export.Csv"}, true},
        {{"/d/.csv"}, false},        // only a leading dot: no extension
        {{"/d/export.csvx"}, false},
        {{"/d/settings.brisnel.json", "/d/other.pdf"}, false},  // with a second file: documents
    };
    for (const Case& c : cases) {
        // The last argument gives the app a store, which the manager needs, as the next test
        // shows.
        App app = make_app(reader, spawn, {}, dir.path() / "work.sqlite3");
        app.status = "元の表示";
        app.view = ViewMode::Table;
        app.open_as(c.paths, false);
        EXPECT_EQ(app.manager.has_value(), c.manager) << c.paths.front();
        if (c.manager) {
            EXPECT_TRUE(app.docs.empty());
            // Going to the manager skips what opening documents does: the status is not cleared
            // and the view stays.
            EXPECT_EQ(app.status, "元の表示");
            EXPECT_EQ(app.view, ViewMode::Table);
        } else {
            EXPECT_EQ(app.docs.size(), c.paths.size());
        }
    }
}

TEST_F(OpenTest, WithoutStoreAManagerFileIsDroppedSilently) {
    App app = make_app(reader, spawn);
    // Without a store the file does not fall back to being opened as a document.
    app.open_as({"/d/settings.brisnel.json"}, false);
    EXPECT_FALSE(app.manager);
    EXPECT_TRUE(app.docs.empty());
    EXPECT_EQ(app.status, "");
}

TEST_F(OpenTest, SampleShowsTheMusicDocumentSideBySide) {
    App app = make_app(reader, spawn);
    app.sample();
    ASSERT_EQ(app.docs.size(), 2u);
    // Two documents are opened, yet the view is not the batch view that open_as gives for several
    // files.
    EXPECT_EQ(app.view, ViewMode::SideBySide);
    EXPECT_EQ(app.current, 0u);
    const fs::path folder = platform::executable_dir().value() / "samples";
    EXPECT_EQ(app.docs[0].path, folder / "music.pdf");
    EXPECT_EQ(app.docs[1].path, folder / "monthly.pdf");
    // No "[OCR] " in front, so the sample is opened without OCR.
    EXPECT_EQ(app.docs[0].name(), "music.pdf");
}

}  // namespace
}  // namespace brisnel::app::testing
