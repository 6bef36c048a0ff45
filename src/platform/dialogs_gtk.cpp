#include "platform/dialogs.hpp"

#include <clocale>
#include <utility>

#include <gtk/gtk.h>

namespace brisnel::platform {

namespace {

// GTK is set up on the first dialog only, so a run that never opens one
// never touches it. The program's numbers are written and read in the C
// locale, so GTK must not switch the whole locale as its set-up would by
// default; only the language of its messages follows the user's settings
// (its own texts are bound to UTF-8 by GTK itself).
bool gtk_ready() {
    static const bool ready = [] {
        gtk_disable_setlocale();
        std::setlocale(LC_MESSAGES, "");
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

Error no_dialog() { return Error(kNoDialogMessage, {"GTK を初期化できませんでした"}); }

// GTK's patterns are case-sensitive: "pdf" becomes "*.[pP][dD][fF]".
std::string pattern(const std::string& extension) {
    std::string out = "*.";
    for (unsigned char c : extension) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char lower = static_cast<char>(c | 0x20), upper = static_cast<char>(c & ~0x20);
            out += '[';
            out += lower;
            out += upper;
            out += ']';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A filter without extensions stands for every file: GTK would show none
// through a filter without patterns.
void add_filter(GtkFileChooser* chooser, const FileFilter& filter) {
    if (filter.extensions.empty()) return;
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, filter.name.c_str());
    for (const std::string& ext : filter.extensions) gtk_file_filter_add_pattern(f, pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, f);  // takes the floating reference
    gtk_file_chooser_set_filter(chooser, f);
}

// Runs the dialog to its answer, then lets GTK take the window down before
// the caller draws again.
bool run(GtkFileChooserNative* dialog) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog));
    return response == GTK_RESPONSE_ACCEPT;
}

void finish(GtkFileChooserNative* dialog) {
    g_object_unref(dialog);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

class GtkDialogs final : public Dialogs {
public:
    Result<std::vector<std::filesystem::path>> open_files(const FileFilter& filter) override {
        if (!gtk_ready()) return fail(no_dialog());
        GtkFileChooserNative* dialog =
            gtk_file_chooser_native_new("ファイルを開く", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_select_multiple(chooser, TRUE);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        add_filter(chooser, filter);
        std::vector<std::filesystem::path> paths;
        if (run(dialog)) {
            GSList* names = gtk_file_chooser_get_filenames(chooser);
            for (GSList* n = names; n; n = n->next) {
                if (n->data) paths.emplace_back(static_cast<const char*>(n->data));
            }
            g_slist_free_full(names, g_free);
        }
        finish(dialog);
        return paths;
    }

    Result<std::optional<std::filesystem::path>> save_file(const FileFilter& filter,
                                                           const std::string& file_name) override {
        if (!gtk_ready()) return fail(no_dialog());
        GtkFileChooserNative* dialog =
            gtk_file_chooser_native_new("名前を付けて保存", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        // The writer refuses an existing file and says so; no prompt here.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        add_filter(chooser, filter);
        gtk_file_chooser_set_current_name(chooser, file_name.c_str());
        std::optional<std::filesystem::path> path;
        if (run(dialog)) {
            if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
                path.emplace(name);
                g_free(name);
            }
        }
        finish(dialog);
        return path;
    }
};

}  // namespace

Dialogs& native_dialogs() {
    static GtkDialogs dialogs;
    return dialogs;
}

}  // namespace brisnel::platform
