#pragma once
// The application object of the window process: it owns everything the
// window shows and draws one frame each time the toolkit asks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calibration/editor.hpp"
#include "app/channel.hpp"
#include "app/commands.hpp"
#include "app/doc.hpp"
#include "app/export/dialog.hpp"
#include "app/frame.hpp"
#include "app/loading.hpp"
#include "app/repaint.hpp"
#include "app/settings/manager.hpp"
#include "app/ui/texture.hpp"
#include "store/store.hpp"
#include "table/bounds.hpp"

namespace brisnel::app {

// The main view.
enum class ViewMode {
    SideBySide = 0,  // 左右比較: the page preview beside the table
    Table = 1,       // 表中心: the table alone
    Batch = 2,       // 一括確認: the batch check of all documents
};

// Which information window is open over the main view.
enum class Modal { None, Help, About };

// The preview on screen, with the document and page it shows.
struct PageTexture {
    std::size_t doc = 0;
    std::uint16_t page = 0;
    ui::Texture texture;
};

// What the application is built with besides its paths and textures. The
// window uses `Setup::window`; tests put a temporary store, a fake page
// reader, their own thread start, repaint counter and re-reading here.
struct Setup {
    // The open store, or why it could not be opened.
    Result<store::Store> store = fail(Error());
    std::shared_ptr<const Reader> reader;  // how loader threads reach documents
    Spawn spawn;                           // how loader threads start
    RepaintSource repaint;                 // repaint requests of the interface and the loaders
    // Uploads an arriving preview as the texture "page"; none when it cannot.
    std::function<std::optional<ui::Texture>(const pdf::Page&)> upload;
    // How the detail view's re-read runs start and re-read; the column
    // worker on detached threads when left empty.
    analysis::Launch launch;

    // The store at its location, the page worker, detached threads and the
    // toolkit's textures; repaint requests call `wake`, which wakes the
    // window's event loop from any thread.
    static Setup window(std::function<void()> wake);
};

class App {
public:
    // Builds the application when the window opens: `paths` are the document
    // paths from the command line, `icon` the texture "brisnel" and `picture`
    // the texture "brisnel-background". Opens the paths.
    static App create(std::vector<std::filesystem::path> paths, ui::Texture icon, ui::Texture picture, Setup setup);

    // Draws one frame into the whole window.
    void update();

    // Opens files: a single profile bundle (".brisnel.json") or sample file
    // (extension csv or tsv) goes to the settings manager, which needs the
    // store (without one it is dropped silently); anything else becomes a
    // document, reusing an open one of an equal path and the same OCR choice.
    // One document shows side by side, several the batch check; the first
    // becomes current and the status is emptied. An empty list does nothing.
    void open_as(std::vector<std::filesystem::path> paths, bool ocr);

    // Opens "music.pdf" and "monthly.pdf" from the folder "samples" beside the
    // executable, side by side with the music document current.
    void sample();

    // Takes the loader messages that have arrived, then starts further
    // loaders. The frame loop calls it twice a frame on the main window.
    void poll();
    // The two halves of `poll`.
    void drain();
    void start_loaders();

    // The open store, or null when it is unavailable.
    store::Store* open_store() { return store ? &*store : nullptr; }

    ui::Texture icon;     // the application icon, drawn by the views
    ui::Texture picture;  // the picture painted beneath some views
    Sender<Message> sender;      // cloned into every loader thread
    Receiver<Message> receiver;  // drained by `poll`
    std::optional<PageTexture> page_texture;
    float zoom = 1.0f;
    std::optional<table::Bounds> detected;        // the ruled-line guess of the page on screen
    std::vector<Doc> docs;                        // never shrinks: an index names a document for good
    std::size_t current = 0;                      // valid whenever `docs` is not empty
    ViewMode view = ViewMode::SideBySide;
    Modal modal = Modal::None;
    std::string status;
    bool reveal = false;  // the table view is to scroll its selected row into view
    Result<store::Store> store = fail(Error());
    std::optional<settings::Manager> manager;    // the settings manager, open while set
    std::optional<calibration::Editor> editor;   // the column-boundary editor, open while set
    std::optional<export_::Dialog> dialog;       // the export window, open while set
    Host host;  // what the window hands to each frame: dropped files, keys, dialogs

    // The rules of the commands (app/commands.cpp).
    // Whether the command may run now; false for all while the export window
    // or the help or about window is open.
    [[nodiscard]] bool enabled(Action action) const;
    // Whether the command's menu entry and toolbar button are drawn selected.
    [[nodiscard]] bool active(Action action) const;
    // The grid of the current document's current page when it is on screen:
    // a current document outside the batch check, without error, analysis view
    // or pending choice, whose page has a grid with at least one row.
    [[nodiscard]] const table::Sheet* visible_sheet() const;
    table::Sheet* visible_sheet();
    // Whether the current document's page may be turned now.
    [[nodiscard]] bool page_turning() const;
    // The preview texture of the current document's current page; null
    // while it shows another page or none, and when that page's preview
    // could not be uploaded (an empty texture).
    [[nodiscard]] const ui::Texture* current_preview() const;

    std::shared_ptr<const Reader> reader;
    Spawn spawn;
    RepaintSource repaint;
    std::function<std::optional<ui::Texture>(const pdf::Page&)> upload;
    analysis::Launch launch;

private:
    App() = default;

    void take(Message message);
    void take_page(Doc& doc, std::size_t index, std::uint16_t page, pdf::Page p);
    // A loader's error text for the page it was started for.
    static void route_error(Doc& doc, std::uint16_t page, std::string text);
};

}  // namespace brisnel::app
