#include "platform/process.hpp"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/windows.hpp"

namespace brisnel::platform {

namespace {

// A handle closed when dropped.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    ~Handle() { reset(); }
    void reset() {
        if (h_) ::CloseHandle(h_);
        h_ = nullptr;
    }
    [[nodiscard]] HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

// The child's three standard streams and this process's ends of the pipes.
// The child's ends are inheritable, yet only by this child: the start below
// lists them as the only handles it may inherit, so neither they nor any
// other inheritable handle of this process reach children started at the
// same moment from other threads.
struct Pipes {
    Handle child_in, child_out, child_err;
    Handle in_write, out_read, err_read;
};

// As large as a Linux pipe: a child that stops reading its input early then
// leaves the same tail unread without the writer seeing it gone.
constexpr DWORD kPipeBuffer = 65536;

Status make_pipe(Handle& read_end, Handle& write_end, bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!::CreatePipe(&r, &w, &inherit, kPipeBuffer)) return fail(windows::last_error());
    read_end = Handle(r);
    write_end = Handle(w);
    // This process's end stays here.
    if (!::SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0)) return fail(windows::last_error());
    return {};
}

Result<Handle> null_device(bool for_writing) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = ::CreateFileW(L"NUL", for_writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(windows::last_error());
    return Handle(h);
}

Result<Pipes> make_pipes(const Command& command) {
    Pipes p;
    if (command.input == Stream::Pipe) {
        if (auto s = make_pipe(p.child_in, p.in_write, true); !s) return fail(s.error());
    } else {
        auto nul = null_device(false);
        if (!nul) return fail(nul.error());
        p.child_in = std::move(*nul);
    }
    if (auto s = make_pipe(p.out_read, p.child_out, false); !s) return fail(s.error());
    if (command.error == Stream::Pipe) {
        if (auto s = make_pipe(p.err_read, p.child_err, false); !s) return fail(s.error());
    } else {
        auto nul = null_device(true);
        if (!nul) return fail(nul.error());
        p.child_err = std::move(*nul);
    }
    return p;
}

// One argument as the C runtime and CommandLineToArgvW read it back:
// quoted when it holds blanks or quotes or is empty, with the backslashes
// before a quote (or before the closing quote) doubled.
void append_argument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program's own name is read up to the closing quote, without escapes;
// a path holds no quote.
std::wstring command_line(const Command& command) {
    std::wstring line = L"\"" + command.program.native() + L"\"";
    for (const std::string& a : command.args) append_argument(line, windows::wide(a));
    return line;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

// This process's environment without the variable the command leaves out
// (names compare in any letter case, as Windows compares them), as the
// block CreateProcessW takes; empty to inherit it unchanged.
std::wstring child_environment(const Command& command) {
    if (!command.remove_env) return {};
    const std::wstring removed = windows::wide(*command.remove_env);
    std::wstring block;
    wchar_t* all = ::GetEnvironmentStringsW();
    if (!all) return {};
    for (const wchar_t* entry = all; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Names of the hidden per-drive folders begin with "=".
        const std::size_t equals = text.find(L'=', 1);
        if (same_name(text.substr(0, equals), removed)) continue;
        block.append(text);
        block += L'\0';
    }
    ::FreeEnvironmentStringsW(all);
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

// The attribute list that limits what the child inherits to its streams.
class InheritOnly {
public:
    explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {}
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;
    ~InheritOnly() {
        if (list_) ::DeleteProcThreadAttributeList(list_);
    }

    Result<LPPROC_THREAD_ATTRIBUTE_LIST> list() {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return fail(windows::last_error());
        list_ = list;
        if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                         handles_.size() * sizeof(HANDLE), nullptr, nullptr))
            return fail(windows::last_error());
        return list;
    }

private:
    std::vector<HANDLE> handles_;
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts the program with its streams on the pipes, then closes the ends
// the child holds now.
Result<Handle> spawn(const Command& command, Pipes& p) {
    std::vector<HANDLE> inherited{p.child_in.get(), p.child_out.get()};
    if (p.child_err.get() != p.child_out.get()) inherited.push_back(p.child_err.get());
    InheritOnly only(inherited);
    auto list = only.list();
    if (!list) return fail(list.error());

    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = p.child_in.get();
    start.StartupInfo.hStdOutput = p.child_out.get();
    start.StartupInfo.hStdError = p.child_err.get();
    start.lpAttributeList = *list;

    std::wstring line = command_line(command);
    std::wstring environment = child_environment(command);
    const std::wstring directory = command.directory ? command.directory->native() : std::wstring();
    DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
    if (command.no_window) flags |= CREATE_NO_WINDOW;

    PROCESS_INFORMATION started{};
    // The program is named exactly: no search path, no extension added.
    if (!::CreateProcessW(command.program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                          environment.empty() ? nullptr : environment.data(),
                          directory.empty() ? nullptr : directory.c_str(), &start.StartupInfo, &started))
        return fail(windows::last_error().caused_by(path_to_utf8(command.program)));
    ::CloseHandle(started.hThread);
    p.child_in.reset();
    p.child_out.reset();
    p.child_err.reset();
    return Handle(started.hProcess);
}

// Reads the stream to its end into `kept` up to `cap` bytes, discarding the
// rest. A broken pipe is the end: the child has closed its side.
void drain(Handle& read_end, std::string& kept, std::uint64_t& total, std::size_t cap) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        total += got;
        if (kept.size() < cap) {
            const std::size_t room = cap - kept.size();
            kept.append(buffer, got < room ? got : room);
        }
    }
    read_end.reset();
}

// Writes all of the input, then closes the pipe; the first failed write
// (the child closed its standard input) ends the writing.
void feed(Handle& in_write, std::string_view input, std::optional<Error>& write_error) {
    while (!input.empty()) {
        const DWORD want = static_cast<DWORD>(input.size() < (1u << 20) ? input.size() : (1u << 20));
        DWORD put = 0;
        if (!::WriteFile(in_write.get(), input.data(), want, &put, nullptr)) {
            write_error = windows::last_error();
            break;
        }
        input.remove_prefix(put);
    }
    in_write.reset();
}

// Writes the input and drains standard error on threads of their own while
// this thread drains standard output, so that no pipe can fill up and stop
// the child or this process; returns once all three are done.
Status exchange(Pipes& p, const Command& command, std::string_view input, Output& result) {
    std::thread writer, error_reader;
    try {
        if (p.in_write) writer = std::thread(feed, std::ref(p.in_write), input, std::ref(result.write_error));
        if (p.err_read)
            error_reader = std::thread(drain, std::ref(p.err_read), std::ref(result.err), std::ref(result.err_total),
                                       command.error_cap);
    } catch (const std::system_error& e) {
        // Without a thread the pipes cannot be served together: close this
        // process's ends, so the child sees them gone and ends.
        p.in_write.reset();
        p.out_read.reset();
        if (writer.joinable()) writer.join();
        p.err_read.reset();
        return fail(Error(e.what()));
    }
    drain(p.out_read, result.out, result.out_total, command.output_cap);
    if (writer.joinable()) writer.join();
    if (error_reader.joinable()) error_reader.join();
    return {};
}

Result<Exit> reap(const Handle& process) {
    if (::WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) return fail(windows::last_error());
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code)) return fail(windows::last_error());
    Exit exit;
    exit.code = static_cast<int>(code);
    return exit;
}

}  // namespace

// Windows has no SIGPIPE: a write to a closed pipe fails with an error.
void ignore_sigpipe() {}

Result<Output> run(const Command& command, std::string_view input) {
    if (!command.program.is_absolute()) return fail(os_error(ENOENT).caused_by(path_to_utf8(command.program)));
    if (command.input == Stream::Null && !input.empty()) return fail(os_error(EINVAL));

    auto pipes = make_pipes(command);
    if (!pipes) return fail(pipes.error());
    auto process = spawn(command, *pipes);
    if (!process) return fail(process.error());
    Output result;
    if (input.empty()) pipes->in_write.reset();
    if (auto s = exchange(*pipes, command, input, result); !s) return fail(s.error());
    auto exit = reap(*process);
    if (!exit) return fail(exit.error());
    result.status = *exit;
    return result;
}

}  // namespace brisnel::platform
