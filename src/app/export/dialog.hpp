#pragma once
// The export window: a modal window over the main view that shows what is
// about to be exported, lets the user pick the file kind, encoding, line
// ends and header row, warns about what the kind would do to the table, asks
// for the target through the system's save dialog and writes the file on a
// thread of its own, reporting the outcome.
//
// The window lives on the interface thread. Each save gets its own thread
// and its own channel carrying exactly one message back; the table itself is
// shared read-only with the thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel.hpp"
#include "export/options.hpp"
#include "export/writer.hpp"
#include "core/error.hpp"
#include "platform/dialogs.hpp"
#include "table/sheet.hpp"

namespace brisnel::app::export_ {

// The window shows and hands over what the writer takes.
using brisnel::export_::Data;
using brisnel::export_::Encoding;
using brisnel::export_::Kind;
using brisnel::export_::Options;
using brisnel::export_::WriteOptions;

// What the window needs from outside, so that tests can replace it.
struct Services {
    platform::Dialogs* dialogs = nullptr;  // null: the desktop's own
    // Writes the file on the export thread; empty: the writer's own.
    std::function<Status(const std::filesystem::path&, const Data&, const WriteOptions&)> save;
    std::function<void(double seconds)> repaint_after;  // a frame after a delay; empty: none
    std::function<void()> repaint;                      // a frame soon; empty: none
};

// What one look at the running save found.
enum class Poll {
    Idle,     // no save runs
    Waiting,  // nothing yet
    Failed,   // the save ended with the message set
    Done,     // the file is written and the status line says so
};

// The proposed file name: the name's file stem, "_", the suffix, "." and the
// kind's extension.
std::string proposed_name(std::string_view name, std::string_view suffix, Kind kind);

// The chosen path, with the kind's extension added when it has none.
std::filesystem::path with_extension(std::filesystem::path path, Kind kind);

// Whether some row has another number of cells than the row before it.
bool ragged(const std::vector<std::vector<std::string>>& rows);

struct Dialog {
    std::string name;                   // the source, also the stem of the proposed name
    std::string suffix;                 // what part of the source is exported
    std::shared_ptr<const Data> data;   // shared read-only with each export thread
    std::size_t formulas = 0;           // formula-like cells of the rows (not the header)
    bool is_ragged = false;             // rows of unequal length
    // The file's kind and encoding, "改行を CRLF にする", "列名を先頭に付ける" and
    // "システム取込用に原文のまま出力する" (the formula guard skipped).
    WriteOptions options;
    std::string message;                // the last failed save
    Receiver<Status> running;           // the running save's channel; empty when none runs

    // The window over a table. Counts the formula-like cells, sees whether
    // the rows are ragged, and starts idle with the raw flag off whatever
    // `options` holds.
    static Dialog new_(std::string name, std::string suffix, std::optional<std::vector<std::string>> header,
                       std::vector<std::vector<std::string>> rows, WriteOptions options);

    // The visible range of one page's grid (`page` from 0) as shown, each
    // row with its own cells; csv with a byte order mark and CR LF.
    static Dialog page(std::string name, std::uint16_t page, const table::Sheet& sheet);

    // One frame of the window, drawn as a modal over the current frame.
    // `status` is written only on success. True when the caller is to drop
    // the window: after a save, or when idle after "取消", Escape or a click on
    // the dimmed background.
    bool show(std::string& status, Services& services);

    [[nodiscard]] bool saving() const { return static_cast<bool>(running); }

    // Formula-like cells that would be written: the rows' count, plus the
    // header cells while the header box is ticked.
    [[nodiscard]] std::size_t formula_cells() const;

    // Whether "保存先を選ぶ" may be used: always for xlsx; for the text kinds
    // when no cell looks like a formula or the raw flag is set.
    [[nodiscard]] bool allowed() const;

    // The first rows that would be written (at most `count`), the header first
    // while it is to be written.
    [[nodiscard]] std::vector<const std::vector<std::string>*> sample(std::size_t count = 3) const;

    // Clears the raw flag and the message when the kind, encoding, header
    // flag or line ends differ from the values given.
    void settle(const WriteOptions& before);

    // Looks at the running save without waiting.
    Poll poll(std::string& status);

    // "保存先を選ぶ": asks for the target (blocking) and starts the export
    // thread, unless the user cancels.
    void choose(Services& services);

private:
    // The window's contents; true when "取消" was clicked.
    bool content(Services& services);
};

}  // namespace brisnel::app::export_
