#pragma once
// Background loading: what a loader thread is given, what it sends back, the
// identification of a document's contents and the source key derived from
// it, and the restoring of a saved page state onto a fresh reading grid.
//
// A loader thread owns everything it works with (a path, cached rows, a
// sending end, a repaint handle, the reader of pages); it never sees the
// application or a document, which it names only by index.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/channel.hpp"
#include "app/repaint.hpp"
#include "core/error.hpp"
#include "pdf/records.hpp"
#include "pdf/request.hpp"
#include "store/store.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

inline constexpr const char* kChangedWhileHashing = "照合中に原稿が変わりました";
inline constexpr const char* kSourceChanged = "原稿が変更されました。新しい版は別名で開いてください。";
inline constexpr const char* kBadSavedCell = "保存したセルの位置が不正です";
// A loader whose thread ended by an exception, or that could not be started.
inline constexpr const char* kLoaderAborted = "原稿の処理が中断されました";
inline constexpr const char* kLoaderNotStarted = "読み込みを開始できませんでした";
// The status while the current page's preview could not be made a texture
// (larger than the drawing context takes): the page cannot be shown or
// calibrated.
inline constexpr const char* kPreviewNotShown = "このページのプレビューを表示できません";

// What identification finds: the file's stamp and the BLAKE3 hash of its
// bytes as 64 lower-case hexadecimal digits.
struct Identity {
    pdf::Stamp stamp;
    std::string hash;
};

using Loaded = std::variant<Identity, pdf::Page>;

// One loader's one message: the document index, the page the job was for and
// the result or its failure.
struct Message {
    std::size_t doc = 0;
    std::uint16_t page = 0;
    Result<Loaded> result;
};

// The document's source key, "read-v8:" followed by the remainder, and the
// remainder the store matches works of earlier versions by: the hash, or
// "ocr-v1:" and the hash for forced OCR.
struct SourceKey {
    std::string key;
    std::string remainder;
};
SourceKey source_key(std::string_view hash, bool ocr);

// How loader threads reach documents. Shared read-only between threads, so
// both functions must be safe to call concurrently. Tests put fakes here.
struct Reader {
    using Read = std::function<Result<pdf::Page>(const pdf::PageRequest&)>;
    using TakeStamp = std::function<Result<pdf::Stamp>(const std::filesystem::path&)>;

    Read read;
    TakeStamp stamp;

    // The page worker (`pdf::read`) and the file's stamp (`pdf::stamp`).
    static std::shared_ptr<const Reader> worker();
};

// Starts a detached thread running the body; false when the system refuses.
using Spawn = std::function<bool(std::function<void()>)>;
bool spawn_detached(std::function<void()> body);

// What a loader thread is given; all of it is the thread's own.
struct Job {
    Sender<Message> sender;
    std::filesystem::path path;
    std::optional<std::vector<pdf::Row>> cached;  // usable rows from the store
    Repaint repaint;
    std::shared_ptr<const Reader> reader;
    std::size_t doc = 0;
    std::uint16_t page = 0;
    bool identify = false;    // the document has no key yet
    bool background = false;  // the page is not the document's current page
    bool ocr = false;
};

// The body of a loader thread: does the job, sends its one message, then
// requests a repaint (also when the receiving end has gone). Nothing escapes
// it: an exception inside becomes the message's error.
void run(Job job);

// Stamp, hash streamed from the file, stamp again; two differing stamps give
// "照合中に原稿が変わりました". Opening or reading errors carry the system's text.
Result<Identity> identify(const std::filesystem::path& path);
Result<Identity> identify(const std::filesystem::path& path, const Reader::TakeStamp& stamp);

// Cached rows serve only when there is at least one and every row carries
// glyph centres; others are read again.
bool usable(const std::vector<pdf::Row>& rows);

// Puts a saved state onto a grid just built (and projected): the selection
// (a column beyond the row's cells becomes 0), full-text mode (switched on
// when the row lies outside the table range, or the grid has no rows) and
// the corrections (the later of two edits of one cell wins). `saved` stays
// unset, so the first checkpoint stores the page again with its rows. A
// state that does not fit gives "保存したセルの位置が不正です" and leaves the
// grid unchanged.
Status restore(table::Sheet& sheet, const table::State& state);

}  // namespace brisnel::app
