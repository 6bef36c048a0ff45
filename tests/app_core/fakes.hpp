#pragma once
// Shared by the application core tests: a temporary folder with document
// files, a fake page reader that records what it was asked, a thread start
// that queues the loader bodies until the test runs them, and an App built
// on all of these without a window.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/loading.hpp"
#include "store/store.hpp"
#include "support/rows.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::app::testing {

namespace fs = std::filesystem;

class TempDir : public brisnel::testing::TempDir {
public:
    TempDir() : brisnel::testing::TempDir("brisnel-app") {}

    // A file of the given bytes in the folder.
    fs::path file(const std::string& name, const std::string& bytes) const {
        const fs::path p = path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

using brisnel::testing::cells;

// Four rows: a heading of one cell, then three rows of three cells (the
// table range is rows 1 to 4).
inline std::vector<pdf::Row> table_rows() {
    return {cells(1, 0.1f), cells(3, 0.2f), cells(3, 0.3f), cells(3, 0.4f)};
}

using ReadCall = pdf::PageRequest;

// A page's preview: width × height pixels of 8-bit RGBA.
struct Preview {
    std::uint64_t width = 2, height = 2;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(2 * 2 * 4, 255);
};

// Answers every page with `count` pages, the file's stamp, `table_rows()` and
// a small white preview (or the page's own from `previews`) unless rows only
// were asked for. Thread-safe.
struct FakeReader {
    std::mutex mutex;
    std::vector<ReadCall> calls;
    std::map<fs::path, pdf::Stamp> stamps;                    // default {1, 1}
    std::map<std::pair<fs::path, std::uint16_t>, std::string> errors;
    std::map<std::uint16_t, Preview> previews;                // by page, in every document
    std::uint16_t count = 3;
    bool throws = false;

    pdf::Stamp stamp_of(const fs::path& p) {
        auto found = stamps.find(p);
        return found == stamps.end() ? pdf::Stamp{1, 1} : found->second;
    }

    std::vector<ReadCall> taken() {
        std::lock_guard lock(mutex);
        return calls;
    }

    std::shared_ptr<const Reader> reader() {
        auto r = std::make_shared<Reader>();
        r->read = [this](const pdf::PageRequest& request) -> Result<pdf::Page> {
            std::lock_guard lock(mutex);
            calls.push_back(request);
            const fs::path& p = request.document;
            if (throws) throw std::runtime_error("reader");
            if (auto e = errors.find({p, request.page}); e != errors.end()) return fail(e->second);
            pdf::Page out;
            out.count = count;
            out.source = stamp_of(p);
            const auto own = previews.find(request.page);
            const Preview preview = own == previews.end() ? Preview{} : own->second;
            out.size = {preview.width, preview.height};
            out.rows = table_rows();
            if (!request.text_only) out.pixels = preview.rgba;
            return out;
        };
        r->stamp = [this](const fs::path& p) -> Result<pdf::Stamp> {
            std::lock_guard lock(mutex);
            return stamp_of(p);
        };
        return r;
    }
};

// Keeps loader bodies until the test runs them, in the order started.
struct QueuedSpawn {
    std::deque<std::function<void()>> bodies;
    bool refuse = false;

    Spawn spawn() {
        return [this](std::function<void()> body) {
            if (refuse) return false;
            bodies.push_back(std::move(body));
            return true;
        };
    }
    void run_front() {
        auto body = std::move(bodies.front());
        bodies.pop_front();
        body();
    }
    void run_all() {
        while (!bodies.empty()) run_front();
    }
};

struct Counter {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    RepaintSource source() {
        auto c = count;
        return RepaintSource([c] { ++*c; });
    }
};

inline store::Store open_store(const fs::path& file) {
    auto s = store::Store::open(file);
    if (!s) throw std::runtime_error(s.error().joined());
    return std::move(*s);
}

// A texture name no drawing context made: the frames that draw it are laid
// out and thrown away, and releasing it without a context does nothing.
inline ui::Texture stand_in_texture(std::pair<std::uint64_t, std::uint64_t> size = {2, 2}) {
    static std::atomic<unsigned> next{0x5000};
    return ui::Texture::adopt(next++, static_cast<int>(size.first), static_cast<int>(size.second));
}

// An App without a window; with a store when a database file is given.
inline App make_app(FakeReader& reader, QueuedSpawn& spawn, std::vector<fs::path> paths = {},
                    std::optional<fs::path> database = std::nullopt, Counter counter = {}) {
    Setup setup;
    if (database) setup.store = open_store(*database);
    else setup.store = fail("保存場所がありません");
    setup.reader = reader.reader();
    setup.spawn = spawn.spawn();
    setup.repaint = counter.source();
    setup.upload = [](const pdf::Page& page) { return std::optional<ui::Texture>(stand_in_texture(page.size)); };
    return App::create(std::move(paths), ui::Texture(), ui::Texture(), std::move(setup));
}

// Drains and starts loaders, runs every queued body, again until nothing is
// left to do.
inline void settle(App& app, QueuedSpawn& spawn) {
    for (int round = 0; round < 100; ++round) {
        app.poll();
        if (spawn.bodies.empty()) return;
        spawn.run_all();
    }
    FAIL() << "loading does not settle";
}

}  // namespace brisnel::app::testing
