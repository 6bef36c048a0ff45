#include "platform/process.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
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
// same moment from other threads. This process's ends are opened for
// overlapped reads and writes, so that one thread can serve all three and
// still keep to the time limit.
struct Pipes {
    Handle child_in, child_out, child_err;
    Handle in_write, out_read, err_read;
};

// As large as a Linux pipe: a child that stops reading its input early then
// leaves the same tail unread without the writer seeing it gone.
constexpr DWORD kPipeBuffer = 65536;

// An anonymous pipe is a named pipe with a name no one else knows; one of
// our own naming is needed to open our end for overlapped I/O. The first
// instance is insisted on, so that no one can have made it beforehand.
Status make_pipe(Handle& ours, Handle& theirs, bool child_reads) {
    static std::atomic<unsigned> serial{0};
    wchar_t name[96];
    std::swprintf(name, std::size(name), L"\\\\.\\pipe\\brisnel-%lu-%u-%llu", ::GetCurrentProcessId(), serial++,
                  static_cast<unsigned long long>(::GetTickCount64()));
    const DWORD direction = child_reads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
    HANDLE server = ::CreateNamedPipeW(name, direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       kPipeBuffer, kPipeBuffer, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) return fail(windows::last_error());
    ours = Handle(server);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE client = ::CreateFileW(name, child_reads ? GENERIC_READ : GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (client == INVALID_HANDLE_VALUE) return fail(windows::last_error());
    theirs = Handle(client);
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
        if (auto s = make_pipe(p.in_write, p.child_in, true); !s) return fail(s.error());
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

// A started child: its process, and the job object that holds it with
// everything it starts when it has a group of its own.
struct Child {
    Handle process;
    Handle job;
};

// A job for the child's group: the processes it starts join it, unless they
// are started away from it on purpose.
Result<Handle> group_job() {
    Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return fail(windows::last_error());
    return job;
}

// Starts the program with its streams on the pipes, then closes the ends
// the child holds now. A child of its own group is started suspended and put
// into its job before it can start anything.
Result<Child> spawn(const Command& command, Pipes& p) {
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

    Child child;
    if (command.own_group) {
        auto job = group_job();
        if (!job) return fail(job.error());
        child.job = std::move(*job);
    }

    std::wstring line = command_line(command);
    std::wstring environment = child_environment(command);
    const std::wstring directory = command.directory ? command.directory->native() : std::wstring();
    DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
    if (command.no_window) flags |= CREATE_NO_WINDOW;
    if (child.job) flags |= CREATE_SUSPENDED;

    PROCESS_INFORMATION started{};
    // The program is named exactly: no search path, no extension added.
    if (!::CreateProcessW(command.program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                          environment.empty() ? nullptr : environment.data(),
                          directory.empty() ? nullptr : directory.c_str(), &start.StartupInfo, &started))
        return fail(windows::last_error().caused_by(path_to_utf8(command.program)));
    child.process = Handle(started.hProcess);
    Handle thread(started.hThread);
    p.child_in.reset();
    p.child_out.reset();
    p.child_err.reset();
    if (child.job) {
        // Where this process's own job forbids a job inside it, the time
        // limit ends the child alone.
        if (!::AssignProcessToJobObject(child.job.get(), child.process.get())) child.job.reset();
        ::ResumeThread(thread.get());
    }
    return child;
}

using Clock = std::chrono::steady_clock;

// The moment the child must have ended by, when it has a time limit.
struct Deadline {
    std::optional<Clock::time_point> at;

    [[nodiscard]] bool passed() const { return at && Clock::now() >= *at; }
    // Milliseconds a wait may take: INFINITE without a limit, never less
    // than 0, rounded up so that a wait never ends just short of it.
    [[nodiscard]] DWORD wait() const {
        if (!at) return INFINITE;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - Clock::now()).count();
        if (left <= 0) return 0;
        return left > 60'000 ? 60'000 : static_cast<DWORD>(left);
    }
};

// One of this process's pipe ends with the overlapped read or write in
// flight on it. A transfer still in flight is cancelled, and its end
// awaited, before the buffer it fills or empties goes away.
class Transfer {
public:
    explicit Transfer(Handle& pipe) : pipe_(pipe), event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { stop(); }

    [[nodiscard]] bool open() const { return static_cast<bool>(pipe_); }
    [[nodiscard]] bool pending() const { return pending_; }
    [[nodiscard]] HANDLE event() const { return event_.get(); }
    [[nodiscard]] bool ready() const { return static_cast<bool>(event_); }

    // Starts a read into the buffer or a write from it. True when it is in
    // flight; false when it ended at once, with `done` and `error` telling
    // how (as finish() does).
    bool start(bool reading, void* buffer, DWORD size, DWORD& done, DWORD& error) {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event_.get();
        ::ResetEvent(event_.get());
        const BOOL ok = reading ? ::ReadFile(pipe_.get(), buffer, size, nullptr, &overlapped_)
                                : ::WriteFile(pipe_.get(), buffer, size, nullptr, &overlapped_);
        error = ok ? ERROR_SUCCESS : ::GetLastError();
        if (error == ERROR_IO_PENDING) {
            pending_ = true;
            return true;
        }
        done = 0;
        if (error == ERROR_SUCCESS) ::GetOverlappedResult(pipe_.get(), &overlapped_, &done, FALSE);
        return false;
    }

    // The transfer in flight has ended (its event is set): how many bytes
    // went, and the error (ERROR_SUCCESS when none).
    void finish(DWORD& done, DWORD& error) {
        pending_ = false;
        done = 0;
        error = ::GetOverlappedResult(pipe_.get(), &overlapped_, &done, FALSE) ? ERROR_SUCCESS : ::GetLastError();
    }

    // Closes the end, cancelling what is in flight on it first.
    void stop() {
        if (pending_) {
            ::CancelIoEx(pipe_.get(), &overlapped_);
            DWORD ignored = 0;
            ::GetOverlappedResult(pipe_.get(), &overlapped_, &ignored, TRUE);
            pending_ = false;
        }
        pipe_.reset();
    }

private:
    Handle& pipe_;
    Handle event_;
    OVERLAPPED overlapped_{};
    bool pending_ = false;
};

// What one output stream keeps and counts, up to its cap.
struct Sink {
    std::string& kept;
    std::uint64_t& total;
    std::size_t cap;

    void take(const char* bytes, DWORD n) {
        total += n;
        if (kept.size() < cap) {
            const std::size_t room = cap - kept.size();
            kept.append(bytes, n < room ? n : room);
        }
    }
};

// Reads on until a read has to wait; the end is closed once the stream has
// ended (the child closed its side) or failed.
void read_on(Transfer& t, char* buffer, Sink& sink) {
    for (;;) {
        DWORD done = 0, error = 0;
        if (t.start(true, buffer, kPipeBuffer, done, error)) return;
        if (error != ERROR_SUCCESS || done == 0) {
            t.stop();
            return;
        }
        sink.take(buffer, done);
    }
}

// Writes on until the pipe takes no more right now; the end is closed once
// all is written or a write fails (the child closed its standard input).
void write_on(Transfer& t, std::string_view input, std::size_t& written, Output& result) {
    while (written < input.size()) {
        const std::size_t rest = input.size() - written;
        DWORD done = 0, error = 0;
        if (t.start(false, const_cast<char*>(input.data() + written), static_cast<DWORD>(rest < kPipeBuffer ? rest : kPipeBuffer),
                    done, error))
            return;
        if (error != ERROR_SUCCESS) {
            result.write_error = windows::error(error);
            t.stop();
            return;
        }
        written += done;
    }
    t.stop();
}

// Writes the input while draining both output streams, on this thread,
// until the child has closed them and taken all of the input (or a write
// failed): true; or until the deadline has passed: false.
Result<bool> exchange(Pipes& p, const Command& command, std::string_view input, const Deadline& deadline,
                      Output& result) {
    Transfer in(p.in_write), out(p.out_read), err(p.err_read);
    if (!in.ready() || !out.ready() || !err.ready()) return fail(windows::last_error());
    std::vector<char> out_buffer(kPipeBuffer), err_buffer(kPipeBuffer);
    Sink out_sink{result.out, result.out_total, command.output_cap};
    Sink err_sink{result.err, result.err_total, command.error_cap};
    std::size_t written = 0;
    if (in.open()) write_on(in, input, written, result);
    read_on(out, out_buffer.data(), out_sink);
    if (err.open()) read_on(err, err_buffer.data(), err_sink);

    while (in.open() || out.open() || err.open()) {
        HANDLE events[3];
        Transfer* owners[3];
        DWORD n = 0;
        for (Transfer* t : {&in, &out, &err}) {
            if (t->open() && t->pending()) {
                events[n] = t->event();
                owners[n++] = t;
            }
        }
        if (n == 0) break;
        if (deadline.passed()) return false;
        const DWORD woke = ::WaitForMultipleObjects(n, events, FALSE, deadline.wait());
        if (woke == WAIT_TIMEOUT) continue;
        if (woke >= WAIT_OBJECT_0 + n) return fail(windows::last_error());
        Transfer& t = *owners[woke - WAIT_OBJECT_0];
        DWORD done = 0, error = 0;
        t.finish(done, error);
        if (&t == &in) {
            if (error != ERROR_SUCCESS) {
                result.write_error = windows::error(error);
                in.stop();
            } else {
                written += done;
                write_on(in, input, written, result);
            }
            continue;
        }
        if (error != ERROR_SUCCESS || done == 0) {
            t.stop();
            continue;
        }
        Sink& sink = &t == &out ? out_sink : err_sink;
        sink.take((&t == &out ? out_buffer : err_buffer).data(), done);
        read_on(t, (&t == &out ? out_buffer : err_buffer).data(), sink);
    }
    return true;
}

Result<Exit> exit_of(const Handle& process) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code)) return fail(windows::last_error());
    Exit exit;
    exit.code = static_cast<int>(code);
    return exit;
}

// Waits for the child's end; none when the deadline passes first.
Result<std::optional<Exit>> reap(const Child& child, const Deadline& deadline) {
    for (;;) {
        const DWORD waited = ::WaitForSingleObject(child.process.get(), deadline.wait());
        if (waited == WAIT_OBJECT_0) {
            auto exit = exit_of(child.process);
            if (!exit) return fail(exit.error());
            return std::optional<Exit>(*exit);
        }
        if (waited != WAIT_TIMEOUT) return fail(windows::last_error());
        if (deadline.passed()) return std::optional<Exit>();
    }
}

// Ends a child that outlived its time limit, with its job when it has one;
// a suspended child ends too.
Result<Exit> kill_and_reap(const Child& child) {
    if (child.job) ::TerminateJobObject(child.job.get(), ERROR_TIMEOUT);
    else ::TerminateProcess(child.process.get(), ERROR_TIMEOUT);
    if (::WaitForSingleObject(child.process.get(), INFINITE) != WAIT_OBJECT_0) return fail(windows::last_error());
    return exit_of(child.process);
}

}  // namespace

// Windows has no SIGPIPE: a write to a closed pipe fails with an error.
void ignore_sigpipe() {}

Result<Output> run(const Command& command, std::string_view input) {
    if (!command.program.is_absolute()) return fail(os_error(ENOENT).caused_by(path_to_utf8(command.program)));
    if (command.input == Stream::Null && !input.empty()) return fail(os_error(EINVAL));

    auto pipes = make_pipes(command);
    if (!pipes) return fail(pipes.error());
    Deadline deadline;
    if (command.time_limit) deadline.at = Clock::now() + *command.time_limit;
    auto child = spawn(command, *pipes);
    if (!child) return fail(child.error());
    Output result;
    if (input.empty()) pipes->in_write.reset();
    auto finished = exchange(*pipes, command, input, deadline, result);
    if (!finished) return fail(finished.error());
    if (*finished) {
        auto exit = reap(*child, deadline);
        if (!exit) return fail(exit.error());
        if (*exit) {
            result.status = **exit;
            return result;
        }
    }
    result.timed_out = true;
    auto killed = kill_and_reap(*child);
    if (!killed) return fail(killed.error());
    result.status = *killed;
    return result;
}

}  // namespace brisnel::platform
