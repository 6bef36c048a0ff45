#include <objbase.h>
#include <shobjidl.h>

#include <utility>

#include "platform/dialogs.hpp"
#include "platform/platform.hpp"
#include "platform/windows.hpp"

namespace brisnel::platform {

namespace {

// COM is set up on the first dialog only, on the interface thread that
// shows them, as a single-threaded apartment as the shell's dialogs need.
bool com_ready() {
    static const bool ready = [] {
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }();
    return ready;
}

Error no_dialog(const char* why) { return Error(kNoDialogMessage, {why}); }

Error dialog_error(HRESULT hr) { return Error(kNoDialogMessage, {windows::error(static_cast<DWORD>(hr)).message}); }

// A COM pointer released when dropped.
template <class T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p) p->Release();
    }
    T** put() { return &p; }
    T* operator->() const { return p; }
};

// The shell matches patterns in any letter case: "*.pdf;*.png".
std::wstring patterns(const FileFilter& filter) {
    std::wstring out;
    for (const std::string& ext : filter.extensions) {
        if (!out.empty()) out += L';';
        out += L"*." + windows::wide(ext);
    }
    return out;
}

// The file-system path of a chosen item; none for items that have none.
std::optional<std::filesystem::path> item_path(IShellItem* item) {
    wchar_t* name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
    std::filesystem::path path(name);
    ::CoTaskMemFree(name);
    return path;
}

// Sets the dialog's title, filter and options, then shows it over the
// program's window. False when the user cancelled.
Result<bool> show(IFileDialog* dialog, const wchar_t* title, const FileFilter& filter, FILEOPENDIALOGOPTIONS extra) {
    const std::wstring name = windows::wide(filter.name), wildcards = patterns(filter);
    const COMDLG_FILTERSPEC types[] = {{name.c_str(), wildcards.c_str()}};
    FILEOPENDIALOGOPTIONS options = 0;
    HRESULT hr = dialog->GetOptions(&options);
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | extra);
    if (SUCCEEDED(hr)) hr = dialog->SetTitle(title);
    if (SUCCEEDED(hr) && !filter.extensions.empty()) hr = dialog->SetFileTypes(1, types);
    if (FAILED(hr)) return fail(dialog_error(hr));
    hr = dialog->Show(::GetActiveWindow());
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
    if (FAILED(hr)) return fail(dialog_error(hr));
    return true;
}

class ShellDialogs final : public Dialogs {
public:
    Result<std::vector<std::filesystem::path>> open_files(const FileFilter& filter) override {
        if (!com_ready()) return fail(no_dialog("COM を初期化できませんでした"));
        Com<IFileOpenDialog> dialog;
        HRESULT hr = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put()));
        if (FAILED(hr)) return fail(dialog_error(hr));
        auto shown = show(dialog.p, L"ファイルを開く", filter, FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST);
        if (!shown) return fail(shown.error());
        std::vector<std::filesystem::path> paths;
        if (!*shown) return paths;
        Com<IShellItemArray> items;
        hr = dialog->GetResults(items.put());
        if (FAILED(hr)) return fail(dialog_error(hr));
        DWORD count = 0;
        if (FAILED(items->GetCount(&count))) count = 0;
        for (DWORD i = 0; i < count; ++i) {
            Com<IShellItem> item;
            if (FAILED(items->GetItemAt(i, item.put()))) continue;
            if (auto path = item_path(item.p)) paths.push_back(std::move(*path));
        }
        return paths;
    }

    Result<std::optional<std::filesystem::path>> save_file(const FileFilter& filter,
                                                           const std::string& file_name) override {
        if (!com_ready()) return fail(no_dialog("COM を初期化できませんでした"));
        Com<IFileSaveDialog> dialog;
        HRESULT hr = ::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put()));
        if (FAILED(hr)) return fail(dialog_error(hr));
        const std::wstring proposed = windows::wide(file_name);
        if (FAILED(hr = dialog->SetFileName(proposed.c_str()))) return fail(dialog_error(hr));
        // The writer refuses an existing file and says so; no prompt here
        // (the save dialog asks by default).
        FILEOPENDIALOGOPTIONS options = 0;
        if (SUCCEEDED(dialog->GetOptions(&options))) dialog->SetOptions(options & ~FOS_OVERWRITEPROMPT);
        auto shown = show(dialog.p, L"名前を付けて保存", filter, 0);
        if (!shown) return fail(shown.error());
        std::optional<std::filesystem::path> path;
        if (!*shown) return path;
        Com<IShellItem> item;
        hr = dialog->GetResult(item.put());
        if (FAILED(hr)) return fail(dialog_error(hr));
        path = item_path(item.p);
        return path;
    }
};

}  // namespace

Dialogs& native_dialogs() {
    static ShellDialogs dialogs;
    return dialogs;
}

}  // namespace brisnel::platform
