/*
 * Takes documents from opened paths to finished pages on screen. `open_as` adds entries to `docs`,
 * `start_loaders` gives them jobs on other threads, and the results come back over the channel to
 * `drain`, which hands each to `take`. A document's `loading` flag links the two halves: it is set
 * when a job starts and cleared by the message that answers it. While a document has an `error` or
 * open `choices`, no job starts for it. Store failures end up in a document's texts or the status,
 * so the window also runs without a store.
 */
#include "app/app.hpp"

#include <algorithm>
#include <utility>

#include "app/ui/texture.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"
#include "table/guess.hpp"

namespace brisnel::app {

using table::Sheet;

Setup Setup::window(std::function<void()> wake) {
    Setup setup;
    auto where = store::location();
    // A store that cannot be opened stays here as an error value; `open_store` then gives null and
    // the application still starts.
    setup.store = where ? store::Store::open(*where) : fail(std::move(where.error()));
    setup.reader = Reader::worker();
    setup.spawn = spawn_detached;
    setup.repaint = RepaintSource(std::move(wake));
    setup.upload = [](const pdf::Page& page) {
        return ui::upload_preview(page.pixels, page.size.first, page.size.second);
    };
    setup.launch = analysis::Launch::worker();
    return setup;
}

App App::create(std::vector<std::filesystem::path> paths, ui::Texture icon, ui::Texture picture, Setup setup) {
    App app;
    app.icon = std::move(icon);
    app.picture = std::move(picture);
    app.store = std::move(setup.store);
    auto [sender, receiver] = unbounded<Message>();
    app.sender = std::move(sender);
    app.receiver = std::move(receiver);
    app.reader = setup.reader ? std::move(setup.reader) : Reader::worker();
    app.spawn = setup.spawn ? std::move(setup.spawn) : Spawn(spawn_detached);
    app.repaint = std::move(setup.repaint);
    app.upload = std::move(setup.upload);
    // Both functions must be set; a launch with only one of them is replaced as a whole.
    app.launch = setup.launch.spawn && setup.launch.check ? std::move(setup.launch) : analysis::Launch::worker();
    // Comes last because opening a settings file already needs the store assigned above.
    app.open_as(std::move(paths), false);
    return app;
}

namespace {

// A name ending in ".brisnel.json" (ASCII letters in any case), or the
// extension csv or tsv: files for the settings manager.
bool for_manager(const std::filesystem::path& path) {
    std::string text = lossy_utf8(platform::path_to_utf8(path));
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (text.ends_with(".brisnel.json")) return true;
    const std::optional<std::string> name = platform::file_name(path);
    if (!name) return false;
    const std::size_t dot = name->rfind('.');
    // No dot, or only a leading one: no extension.
    if (dot == std::string::npos || dot == 0) return false;
    // The text after the last dot counts, so "a.b.CSV" gives "csv" and matches, while "a.csv.pdf"
    // gives "pdf" and does not.
    std::string extension = name->substr(dot + 1);
    if (extension.size() != 3) return false;
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == "csv" || extension == "tsv";
}

}  // namespace

void App::open_as(std::vector<std::filesystem::path> paths, bool ocr) {
    if (paths.empty()) return;
    // Only a path that comes alone can go to the settings manager; two csv files opened together
    // become documents.
    if (paths.size() == 1 && for_manager(paths.front())) {
        store::Store* db = open_store();
        if (!db) return;
        auto loaded = settings::Manager::load(*db);
        if (!loaded) {
            status = user_sentence(loaded.error());
            return;
        }
        loaded->preview_file(paths.front());
        manager = std::move(*loaded);
        return;
    }
    // The number of paths given decides, not the number of documents that result: the same file
    // given twice makes one document but still shows the batch check.
    view = paths.size() == 1 ? ViewMode::SideBySide : ViewMode::Batch;
    std::optional<std::size_t> first;
    for (std::filesystem::path& path : paths) {
        // `docs.size()` stands for "not found". The search also covers documents added earlier in
        // this loop, so a repeated path is not added twice.
        std::size_t index = docs.size();
        for (std::size_t i = 0; i < docs.size(); ++i) {
            if (docs[i].ocr == ocr && platform::same_path(docs[i].path, path)) {
                index = i;
                break;
            }
        }
        if (index == docs.size()) docs.emplace_back(std::move(path), ocr);
        if (!first) first = index;
    }
    current = *first;
    status.clear();
}

void App::sample() {
    std::filesystem::path exe = platform::executable_path().value_or(std::filesystem::path());
    const std::filesystem::path folder = exe.replace_filename("samples");
    // The music document comes first, so `open_as` makes it current.
    open_as({folder / "music.pdf", folder / "monthly.pdf"}, false);
    // `open_as` has just chosen the batch check for two paths, so the view is set after it.
    view = ViewMode::SideBySide;
}

void App::poll() {
    // Draining first clears `loading` flags, so the places they held can be given out again in the
    // same call.
    drain();
    start_loaders();
}

void App::drain() {
    for (;;) {
        auto message = receiver.try_recv();
        if (!message) return;
        take(std::move(*message));
    }
}

void App::route_error(Doc& doc, std::uint16_t page, std::string text) {
    // An error of the page in view stops all loading of the document until it is cleared. For
    // another page it only makes the search in `start_loaders` pass over that page, and the rest
    // go on loading.
    if (page == doc.page) doc.error = std::move(text);
    else doc.page_errors[page] = std::move(text);
}

void App::take(Message message) {
    repaint.request();
    if (message.doc >= docs.size()) return;  // documents are never removed; nothing else sends
    Doc& doc = docs[message.doc];
    // Cleared before the result is looked at, so that a failed job gives its place back too.
    doc.loading = false;
    if (!message.result) {
        route_error(doc, message.page, user_sentence(message.result.error()));
        return;
    }
    if (auto* identity = std::get_if<Identity>(&*message.result)) {
        // The OCR choice goes into the key along with the hash of the file.
        SourceKey key = source_key(identity->hash, doc.ocr);
        if (store::Store* db = open_store()) {
            auto found = db->choices(key.key, key.remainder);
            if (!found) {
                // Key and stamp stay unset, so a retry identifies again.
                doc.error = user_sentence(found.error());
                return;
            }
            // If any choices were found, loading pauses here until the list is empty again.
            doc.choices = std::move(*found);
        }
        doc.key = std::move(key.key);
        doc.stamp = identity->stamp;
        return;
    }
    take_page(doc, message.doc, message.page, std::get<pdf::Page>(std::move(*message.result)));
}

void App::take_page(Doc& doc, std::size_t index, std::uint16_t page, pdf::Page p) {
    // All pages must come from the same state of the file. A page with another stamp is dropped
    // before it can touch the sheets or the page count.
    if (doc.stamp && *doc.stamp != p.source) {
        doc.error = kSourceChanged;
        return;
    }
    if (!doc.stamp) doc.stamp = p.source;
    doc.page_errors.erase(page);
    if (p.count != 0) doc.pages = p.count;

    // A page may be loaded again just for its preview; the sheet already held, with its
    // corrections, then stays as it is.
    if (!doc.sheets.contains(page)) {
        Sheet sheet = Sheet::from_rows(std::move(p.rows));
        if (auto bounds = doc.rules.boundaries.find(page); bounds != doc.rules.boundaries.end()) {
            sheet.project(&bounds->second);
        }
        store::Store* db = open_store();
        if (db && doc.work) {
            auto state = db->state(*doc.work, page);
            if (!state) {
                doc.error = user_sentence(state.error());
                // Leaving before the sheet is stored keeps the page missing, so it is loaded again
                // once the error is cleared, and a sheet without its saved state never takes its
                // place.
                return;
            }
            if (*state) {
                if (auto restored = restore(sheet, **state); !restored) {
                    doc.error = user_sentence(restored.error());
                    return;
                }
            }
        }
        Sheet& kept = doc.sheets.emplace(page, std::move(sheet)).first->second;
        if (db) {
            // The page in view is saved through the document's checkpoint; a page loaded in the
            // background only has its rows cached, and only once the key is known. Failures go to
            // `save_error`, which does not stop loading.
            if (page == doc.page) {
                if (auto saved = doc.checkpoint(*db); !saved) doc.save_error = user_sentence(saved.error());
            } else if (doc.key) {
                const std::vector<pdf::Row>& rows = kept.read_rows ? *kept.read_rows : kept.rows;
                if (auto cached = db->cache(*doc.key, page, rows); !cached) {
                    doc.save_error = user_sentence(cached.error());
                }
            }
        }
    }

    // The user may have turned the page or changed the document since the job started, so a late
    // preview is not shown.
    if (index == current && page == doc.page && !p.pixels.empty()) {
        detected = table::guess_bounds(p.pixels, p.size.first, p.size.second);
        // A preview the toolkit cannot take still counts as the one on screen
        // (with an empty texture); otherwise the page would be asked for again
        // and again.
        std::optional<ui::Texture> texture = upload ? upload(p) : std::nullopt;
        if (!texture || !*texture) status = kPreviewNotShown;
        page_texture = PageTexture{index, page, texture ? std::move(*texture) : ui::Texture()};
    }
}

void App::start_loaders() {
    std::size_t running = 0;
    for (const Doc& doc : docs) running += doc.loading ? 1 : 0;
    // At most two documents load at once. Returning here also keeps the unsigned subtraction below
    // from wrapping.
    if (running >= 2) return;
    std::size_t room = 2 - running;

    std::vector<std::size_t> order;
    // The current document goes first. It appears again in the full list, where the `loading`
    // check skips it if it has just been given a job.
    if (current < docs.size()) order.push_back(current);
    for (std::size_t i = 0; i < docs.size(); ++i) order.push_back(i);

    for (std::size_t index : order) {
        if (room == 0) return;
        Doc& doc = docs[index];
        if (doc.loading || doc.error || !doc.choices.empty()) continue;

        std::optional<std::uint16_t> target;
        // The page in view comes first, for its sheet and then, in the current document, for its
        // preview. Other pages follow only while the detail view is active and not paused. With
        // five pages, page 2 in view, sheets for 0 and 2 and an error on 1, the target is 3.
        if (!doc.sheets.contains(doc.page)) {
            target = doc.page;
        } else if (index == current &&
                   (!page_texture || page_texture->doc != index || page_texture->page != doc.page)) {
            target = doc.page;
        } else if (doc.panel.active && !doc.panel.paused && doc.pages != 0) {
            for (std::uint32_t p = 0; p < doc.pages; ++p) {
                const auto page = static_cast<std::uint16_t>(p);
                if (!doc.sheets.contains(page) && !doc.page_errors.contains(page)) {
                    target = page;
                    break;
                }
            }
        }
        if (!target) continue;

        Job job;
        job.identify = !doc.key;
        job.background = *target != doc.page;
        store::Store* db = open_store();
        if (doc.key && db) {
            auto rows = db->result(*doc.key, *target);
            if (!rows) {
                doc.error = user_sentence(rows.error());
                repaint.request();
                continue;
            }
            // Rows that are not usable are left out, and the job starts without cached rows.
            if (*rows && usable(**rows)) job.cached = std::move(**rows);
        }
        job.sender = sender;
        job.path = doc.path;
        job.repaint = repaint.handle();
        job.reader = reader;
        job.doc = index;
        job.page = *target;
        job.ocr = doc.ocr;

        doc.loading = true;
        if (!spawn([job = std::move(job)]() mutable { run(std::move(job)); })) {
            // The system refused a thread: the document must not wait for a
            // message that never comes.
            doc.loading = false;
            route_error(doc, *target, kLoaderNotStarted);
            repaint.request();
            continue;
        }
        // Only a started thread uses up a place; documents skipped above leave it to the next one.
        --room;
    }
}

}  // namespace brisnel::app
