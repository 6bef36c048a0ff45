// The native dialogs on a virtual display, answered from a timer on the
// dialog's own loop as a user would: choosing files, cancelling, saving
// under the proposed name.

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <string>

#include <gtk/gtk.h>

#include "platform/dialogs.hpp"

namespace brisnel::platform {
namespace {

namespace fs = std::filesystem;

// Filled from inside the timer while the dialog is up, because its widgets are gone by the time
// the dialog call returns to the test.
struct Seen {
    std::string title;
    std::vector<std::string> filters;
    // One flat list, filter by filter: one filter probed with five names gives five entries.
    std::vector<bool> filter_matches;  // of the names in `probe`
    std::string current_name;
};

// Polls for the dialog's window and hands it to `act` until that returns
// true (done) or the poll gives up.
struct Driver {
    std::function<bool(GtkFileChooser*, GtkDialog*)> act;
    // Counts over the driver's whole life; a driver used for two dialogs shares one allowance
    // between them.
    int ticks = 0;
};

// Returns the visible file chooser among the toplevel windows, or null when there is none. The
// caller gets a borrowed widget: only the list is freed here, not the windows in it.
GtkWidget* find_chooser() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
            found = GTK_WIDGET(w->data);
        }
    }
    g_list_free(windows);
    return found;
}

gboolean tick(gpointer data) {
    auto* driver = static_cast<Driver*>(data);
    // At the 50 ms interval the tests use, 300 ticks are about 15 seconds. Past that the timer
    // removes itself without answering the dialog.
    if (++driver->ticks > 300) return G_SOURCE_REMOVE;
    GtkWidget* dialog = find_chooser();
    if (!dialog) return G_SOURCE_CONTINUE;
    return driver->act(GTK_FILE_CHOOSER(dialog), GTK_DIALOG(dialog)) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Appends to the filter lists rather than replacing them, so a second call with the same `seen`
// would double its entries.
void look(GtkFileChooser* chooser, Seen& seen, const std::vector<std::string>& probe) {
    seen.title = gtk_window_get_title(GTK_WINDOW(chooser)) ? gtk_window_get_title(GTK_WINDOW(chooser)) : "";
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* f = filters; f; f = f->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
        seen.filters.push_back(gtk_file_filter_get_name(filter));
        for (const std::string& name : probe) {
            GtkFileFilterInfo info{};
            // Tells GTK that only the display name is filled in; the other fields of `info` stay
            // zero.
            info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME);
            info.display_name = name.c_str();
            seen.filter_matches.push_back(gtk_file_filter_filter(filter, &info));
        }
    }
    g_slist_free(filters);
    // GTK offers the typed name only for choosers in a save mode, so an open dialog leaves
    // current_name empty.
    if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        seen.current_name = name ? name : "";
        g_free(name);
    }
}

class PlatformDialogsX11 : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("brisnel-dialogs-" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (const char* name : {"a.pdf", "B.PDF", "c.txt"}) std::ofstream(dir / name) << "x";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PlatformDialogsX11, OpensFilesWithOneFilter) {
    Seen seen;
    Driver driver;
    bool multiple = false;
    driver.act = [&](GtkFileChooser* chooser, GtkDialog* dialog) {
        // The callback may run many times before the file can be chosen; a filled filter list
        // shows that the look has already been taken.
        if (seen.filters.empty()) {
            look(chooser, seen, {"x.pdf", "Y.JPG", "z.Jpeg", "w.png", "v.txt"});
            multiple = gtk_file_chooser_get_select_multiple(chooser);
        }
        // Selecting again until the folder has been read and shows the file.
        gtk_file_chooser_select_filename(chooser, (dir / "B.PDF").c_str());
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        const bool ready = names != nullptr;
        // Both the list and the strings in it belong to the caller, hence the full free.
        g_slist_free_full(names, g_free);
        if (!ready) return false;
        gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
        return true;
    };
    // The timer must be added before the call, which returns only once the dialog is answered. It
    // holds a bare pointer to `driver`, which therefore has to outlive the timer.
    g_timeout_add(50, tick, &driver);
    const auto paths = native_dialogs().open_files({"PDF・画像", {"pdf", "png", "jpg", "jpeg"}});
    ASSERT_TRUE(paths.has_value()) << paths.error().message;
    EXPECT_EQ(*paths, (std::vector<fs::path>{dir / "B.PDF"}));
    EXPECT_TRUE(multiple);
    EXPECT_EQ(seen.filters, (std::vector<std::string>{"PDF・画像"}));
    // Upper and mixed case match as well: "Y.JPG" and "z.Jpeg" pass, and only "v.txt" is turned
    // away.
    EXPECT_EQ(seen.filter_matches, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(find_chooser(), nullptr);  // the dialog is gone once answered
}

TEST_F(PlatformDialogsX11, CancellingChoosesNothing) {
    Driver driver;
    driver.act = [&](GtkFileChooser*, GtkDialog* dialog) {
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        return true;
    };
    g_timeout_add(50, tick, &driver);
    const auto paths = native_dialogs().open_files({"PDF", {"pdf"}});
    ASSERT_TRUE(paths.has_value());
    EXPECT_TRUE(paths->empty());

    // The first timer ended when its `act` returned true, so the second dialog needs a new one.
    g_timeout_add(50, tick, &driver);
    const auto saved = native_dialogs().save_file({"CSV", {"csv"}}, "a.csv");
    ASSERT_TRUE(saved.has_value());
    // The outer value says the call worked; the empty optional inside it says that no name was
    // chosen.
    EXPECT_FALSE(saved->has_value());

    // Setting GTK up left the program's numbers in the C locale, whatever
    // the environment names (the test runs with LC_ALL=C.UTF-8).
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C");
}

TEST_F(PlatformDialogsX11, SavesUnderTheProposedName) {
    Seen seen;
    Driver driver;
    int stage = 0;
    const std::string proposed = "invoice_3ページ目・表候補.csv";
    driver.act = [&](GtkFileChooser* chooser, GtkDialog* dialog) {
        // The first tick records the dialog as it was proposed, then changes the folder. Accepting
        // waits for a later tick, since the chooser may not have taken up the new folder yet.
        if (stage == 0) {
            look(chooser, seen, {"x.csv", "X.CSV", "x.tsv"});
            gtk_file_chooser_set_current_folder(chooser, dir.c_str());
            stage = 1;
            return false;
        }
        gchar* name = gtk_file_chooser_get_filename(chooser);
        // Until the folder change shows, the name is null or lies under another folder, and
        // accepting then would save to the wrong place.
        const bool ready = name && fs::path(name).parent_path() == dir;
        g_free(name);
        if (!ready) return false;
        gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
        return true;
    };
    g_timeout_add(50, tick, &driver);
    const auto saved = native_dialogs().save_file({"CSV", {"csv"}}, proposed);
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    ASSERT_TRUE(saved->has_value());
    EXPECT_EQ(**saved, dir / proposed);
    EXPECT_EQ(seen.current_name, proposed);
    EXPECT_EQ(seen.filters, (std::vector<std::string>{"CSV"}));
    EXPECT_EQ(seen.filter_matches, (std::vector<bool>{true, true, false}));
}

// A filter without extensions would hide every file; none is added.
TEST_F(PlatformDialogsX11, EmptyFilterShowsEveryFile) {
    Seen seen;
    Driver driver;
    driver.act = [&](GtkFileChooser* chooser, GtkDialog* dialog) {
        // With no names to probe, only the filter list and the proposed name are recorded.
        look(chooser, seen, {});
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        return true;
    };
    g_timeout_add(50, tick, &driver);
    // The default filter has neither a name nor extensions, and the proposed name must still reach
    // the dialog unchanged.
    const auto saved = native_dialogs().save_file({}, "settings.brisnel.json");
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    EXPECT_FALSE(saved->has_value());
    EXPECT_EQ(seen.current_name, "settings.brisnel.json");
    EXPECT_TRUE(seen.filters.empty());
}

}  // namespace
}  // namespace brisnel::platform
