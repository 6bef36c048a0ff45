/*
 * Does the work of one loader thread: run passes its job to load, sends the result or the failure
 * back as a single message, then requests a repaint. load takes one of three routes: identifying
 * the document by stamp and hash, checking only the stamp to go with cached rows, or reading the
 * page through the job's reader. The functions around it name the contents, judge cached rows and
 * put a saved state onto a grid.
 */
#include "app/loading.hpp"

#include <cerrno>
#include <cstdio>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "core/hash.hpp"
#include "pdf/client.hpp"
#include "pdf/preview.hpp"
#include "pdf/stamp.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace brisnel::app {

using table::Sheet;
using table::Cell;

// With ocr, the hash ab12 gives the remainder ocr-v1:ab12 and the key read-v8:ocr-v1:ab12; without
// it, ab12 and read-v8:ab12.
SourceKey source_key(std::string_view hash, bool ocr) {
    SourceKey out;
    if (ocr) out.remainder = "ocr-v1:";
    out.remainder += hash;
    out.key = "read-v8:" + out.remainder;
    return out;
}

std::shared_ptr<const Reader> Reader::worker() {
    auto reader = std::make_shared<Reader>();
    reader->read = [](const pdf::PageRequest& request) { return pdf::read(request); };
    reader->stamp = [](const std::filesystem::path& path) { return pdf::stamp(path); };
    return reader;
}

bool spawn_detached(std::function<void()> body) {
    try {
        // Nothing joins a detached thread, so the body must own what it uses. The constructor
        // throws system_error when no thread can be started.
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

namespace {

// Closes the file on every way out.
struct File {
    std::FILE* handle = nullptr;
    ~File() {
        if (handle) std::fclose(handle);
    }
};

Status hash_file(const std::filesystem::path& path, Hasher& hasher) {
    File file{platform::open_file(path, "rb")};
    if (!file.handle) return fail(platform::os_error(errno).message);
    std::vector<std::byte> buffer(1 << 16);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.handle);
        if (n > 0) hasher.update(std::span<const std::byte>(buffer.data(), n));
        // A short read means the end of the file or an error, which ferror tells apart. A file of
        // 131072 bytes fills the buffer twice and ends on a third read of 0 bytes.
        if (n < buffer.size()) {
            if (std::ferror(file.handle)) return fail(platform::os_error(errno).message);
            return {};
        }
    }
}

Result<Loaded> load(Job& job) {
    if (job.identify) {
        auto identity = identify(job.path, job.reader->stamp);
        if (!identity) return fail(std::move(identity.error()));
        return Loaded(std::move(*identity));
    }
    if (job.background && job.cached) {
        // The rows are known; only the file's identity is checked.
        auto stamp = job.reader->stamp(job.path);
        if (!stamp) return fail(std::move(stamp.error()));
        pdf::Page page;
        page.source = *stamp;
        page.rows = std::move(*job.cached);
        pdf::align_preview(page);
        return Loaded(std::move(page));
    }
    // A foreground job with cached rows still reads the page, but with rows off; the cached ones
    // are moved in before align_preview sees the page.
    const bool rows = !job.cached || job.background;
    auto page = job.reader->read({.document = job.path, .page = job.page, .rows = rows, .text_only = job.background,
                                  .ocr = job.ocr});
    if (!page) return fail(std::move(page.error()));
    if (job.cached) {
        page->rows = std::move(*job.cached);
        pdf::align_preview(*page);
    }
    return Loaded(std::move(*page));
}

}  // namespace

void run(Job job) {
    Message message{job.doc, job.page, fail(kLoaderAborted)};
    // An exception leaving the body of a detached thread would terminate the whole process.
    try {
        message.result = load(job);
    } catch (...) {
        message.result = fail(kLoaderAborted);
    }
    try {
        job.sender.send(std::move(message));
    } catch (...) {
        // Only allocation can fail here; the repaint below still comes.
    }
    // Follows the send, so that the message is already there when the window wakes.
    job.repaint.request();
}

Result<Identity> identify(const std::filesystem::path& path) {
    return identify(path, [](const std::filesystem::path& p) { return pdf::stamp(p); });
}

Result<Identity> identify(const std::filesystem::path& path, const Reader::TakeStamp& stamp) {
    auto first = stamp(path);
    if (!first) return fail(std::move(first.error()));
    Hasher hasher;
    if (auto hashed = hash_file(path, hasher); !hashed) return fail(std::move(hashed.error()));
    auto second = stamp(path);
    if (!second) return fail(std::move(second.error()));
    // Equal stamps before and after the hashing tie the hash to the stamp returned with it.
    if (*first != *second) return fail(kChangedWhileHashing);
    return Identity{*first, hasher.hex()};
}

bool usable(const std::vector<pdf::Row>& rows) {
    if (rows.empty()) return false;
    for (const pdf::Row& row : rows) {
        if (row.centers.empty()) return false;
    }
    return true;
}

Status restore(Sheet& sheet, const table::State& state) {
    auto [row, column] = state.selected;
    if (sheet.rows.empty()) {
        if (state.selected != Cell{0, 0} || !state.edits.empty()) return fail(kBadSavedCell);
    } else {
        if (row >= sheet.rows.size() || sheet.rows[row].cells.empty()) return fail(kBadSavedCell);
        // Only the selected column is lenient: in a row of 3 cells a saved column 5 becomes 0,
        // while an edit at column 5 fails below.
        if (column >= sheet.rows[row].cells.size()) column = 0;
    }
    for (const auto& [cell, text] : state.edits) {
        if (cell.first >= sheet.rows.size() || cell.second >= sheet.rows[cell.first].cells.size()) {
            return fail(kBadSavedCell);
        }
    }
    sheet.selected = {row, column};
    sheet.full = state.full;
    if (sheet.rows.empty()) {
        sheet.full = true;
    } else if (!sheet.full && sheet.table && (row < sheet.table->first || row >= sheet.table->second)) {
        // The range includes first but not second: for a table of 4 to 9, row 8 keeps the mode and
        // row 9 switches it.
        sheet.full = true;
    }
    sheet.corrections.clear();
    for (const auto& [cell, text] : state.edits) sheet.corrections[cell] = text;
    return {};
}

}  // namespace brisnel::app
