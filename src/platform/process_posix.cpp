#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

extern char** environ;

namespace brisnel::platform {

namespace {

// A file descriptor closed when dropped.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    [[nodiscard]] int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A pipe whose both ends are close-on-exec and numbered above the standard
// streams: other threads may spawn children at the same moment, and an end
// leaked into one of them would keep our child from ever seeing end of file.
// (An end numbered 0 to 2 would also survive its own dup2 with close-on-exec
// still set.)
Status make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(os_error(errno));
    Fd r(fds[0]), w(fds[1]);
    for (Fd* end : {&r, &w}) {
        if (end->get() <= 2) {
            int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, 3);
            if (moved < 0) return fail(os_error(errno));
            *end = Fd(moved);
        }
    }
    read_end = std::move(r);
    write_end = std::move(w);
    return {};
}

Status set_nonblocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(os_error(errno));
    return {};
}

// posix_spawn's attribute and file-action objects, destroyed when dropped.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool has_actions = false, has_attr = false;
    ~SpawnSetup() {
        if (has_actions) posix_spawn_file_actions_destroy(&actions);
        if (has_attr) posix_spawnattr_destroy(&attr);
    }
};

// Reads what is there into `kept` up to `cap` bytes, discarding the rest.
// Returns false at end of file or on a read error (the stream is done).
bool drain(int fd, std::string& kept, std::uint64_t& total, std::size_t cap) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            total += static_cast<std::uint64_t>(got);
            if (kept.size() < cap) {
                std::size_t room = cap - kept.size();
                kept.append(buffer, static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room);
            }
            if (static_cast<std::size_t>(got) < sizeof buffer) return true;
            continue;
        }
        if (got == 0) return false;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        return false;
    }
}

}  // namespace

void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, nullptr);
    });
}

namespace {

// Both ends of the child's standard streams; an end is empty where the
// stream is not a pipe.
struct Pipes {
    Fd in_read, in_write, out_read, out_write, err_read, err_write;
};

Result<Pipes> make_pipes(const Command& command) {
    Pipes p;
    if (command.input == Stream::Pipe)
        if (auto s = make_pipe(p.in_read, p.in_write); !s) return fail(s.error());
    if (auto s = make_pipe(p.out_read, p.out_write); !s) return fail(s.error());
    if (command.error == Stream::Pipe)
        if (auto s = make_pipe(p.err_read, p.err_write); !s) return fail(s.error());
    return p;
}

// The child's standard streams and working directory. `directory` keeps the
// folder's text alive until the spawn.
Status stream_actions(posix_spawn_file_actions_t& fa, const Command& command, const Pipes& p,
                      std::string& directory) {
    int e = 0;
    if (command.input == Stream::Pipe) e = posix_spawn_file_actions_adddup2(&fa, p.in_read.get(), 0);
    else e = posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!e) e = posix_spawn_file_actions_adddup2(&fa, p.out_write.get(), 1);
    if (!e) {
        if (command.error == Stream::Pipe) e = posix_spawn_file_actions_adddup2(&fa, p.err_write.get(), 2);
        else e = posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!e && command.directory) {
        directory = command.directory->string();
        e = posix_spawn_file_actions_addchdir_np(&fa, directory.c_str());
    }
    if (e) return fail(os_error(e));
    return {};
}

// The child starts with no blocked signals and default handlers for the
// ones this thread may have changed, except SIGPIPE, which stays ignored;
// with a group of its own when the command asks for one.
Status spawn_attributes(posix_spawnattr_t& attr, const Command& command) {
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM}) sigaddset(&defaults, s);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    int e = 0;
    if (command.own_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        if ((e = posix_spawnattr_setpgroup(&attr, 0))) return fail(os_error(e));
    }
    if ((e = posix_spawnattr_setsigmask(&attr, &empty)) || (e = posix_spawnattr_setsigdefault(&attr, &defaults)) ||
        (e = posix_spawnattr_setflags(&attr, flags)))
        return fail(os_error(e));
    return {};
}

// This process's environment without the variable the command leaves out.
std::vector<char*> child_environment(const Command& command) {
    std::vector<char*> envp;
    const std::string removed_prefix = command.remove_env ? *command.remove_env + "=" : std::string();
    for (char** v = environ; v && *v; ++v) {
        if (command.remove_env && std::strncmp(*v, removed_prefix.c_str(), removed_prefix.size()) == 0) continue;
        envp.push_back(*v);
    }
    envp.push_back(nullptr);
    return envp;
}

// Starts the program with its streams on the pipes, then closes the ends
// the child holds now.
Result<pid_t> spawn(const Command& command, Pipes& p) {
    SpawnSetup setup;
    if (int e = posix_spawn_file_actions_init(&setup.actions)) return fail(os_error(e));
    setup.has_actions = true;
    if (int e = posix_spawnattr_init(&setup.attr)) return fail(os_error(e));
    setup.has_attr = true;
    std::string directory;
    if (auto s = stream_actions(setup.actions, command, p, directory); !s) return fail(s.error());
    if (auto s = spawn_attributes(setup.attr, command); !s) return fail(s.error());

    std::vector<std::string> argv_text;
    argv_text.reserve(command.args.size() + 1);
    argv_text.push_back(command.program.string());
    for (const auto& a : command.args) argv_text.push_back(a);
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp = child_environment(command);

    pid_t pid = -1;
    // glibc's posix_spawn waits for the exec, so a program that cannot be
    // run comes back here as an error rather than as a child's exit status.
    const int e = posix_spawn(&pid, argv_text[0].c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
    if (e) return fail(os_error(e));
    p.in_read.reset();
    p.out_write.reset();
    p.err_write.reset();
    return pid;
}

using Clock = std::chrono::steady_clock;

// The moment the child must have ended by, when it has a time limit.
struct Deadline {
    std::optional<Clock::time_point> at;

    [[nodiscard]] bool passed() const { return at && Clock::now() >= *at; }
    // Milliseconds a poll may wait: -1 (no end) without a limit, never
    // less than 0, rounded up so that a wait never ends just short of it.
    [[nodiscard]] int poll_wait() const {
        if (!at) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - Clock::now()).count();
        if (left <= 0) return 0;
        return left > 60'000 ? 60'000 : static_cast<int>(left);
    }
};

// Writes what input the pipe takes without waiting; done (the end closed)
// once all is written or a write fails.
void feed(Fd& in_write, std::string_view input, std::size_t& written, Output& result) {
    for (;;) {
        ssize_t put = ::write(in_write.get(), input.data() + written, input.size() - written);
        if (put > 0) {
            written += static_cast<std::size_t>(put);
            if (written == input.size()) {
                in_write.reset();
                return;
            }
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        result.write_error = os_error(put < 0 ? errno : EIO);
        in_write.reset();
        return;
    }
}

// Writes the input while draining both output streams, until the child has
// closed them and taken all of the input (or a write failed), or until the
// deadline has passed: then false, with the pipes still open.
Result<bool> exchange(Pipes& p, const Command& command, std::string_view input, const Deadline& deadline,
                      Output& result) {
    std::size_t written = 0;
    if (p.in_write) {
        if (input.empty()) p.in_write.reset();
        else if (auto s = set_nonblocking(p.in_write.get()); !s) {
            result.write_error = s.error();
            p.in_write.reset();
        }
    }
    if (auto s = set_nonblocking(p.out_read.get()); !s) return fail(s.error());
    if (p.err_read)
        if (auto s = set_nonblocking(p.err_read.get()); !s) return fail(s.error());

    while (p.in_write || p.out_read || p.err_read) {
        pollfd fds[3];
        nfds_t n = 0;
        int in_at = -1, out_at = -1, err_at = -1;
        if (p.in_write) { in_at = static_cast<int>(n); fds[n++] = {p.in_write.get(), POLLOUT, 0}; }
        if (p.out_read) { out_at = static_cast<int>(n); fds[n++] = {p.out_read.get(), POLLIN, 0}; }
        if (p.err_read) { err_at = static_cast<int>(n); fds[n++] = {p.err_read.get(), POLLIN, 0}; }
        if (deadline.passed()) return false;
        int ready = ::poll(fds, n, deadline.poll_wait());
        if (ready == 0) continue;
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Polling cannot fail here short of a broken system; stop feeding
            // and reading, and still reap the child.
            result.write_error = os_error(errno);
            p.in_write.reset();
            p.out_read.reset();
            p.err_read.reset();
            break;
        }
        if (in_at >= 0 && fds[in_at].revents) feed(p.in_write, input, written, result);
        if (out_at >= 0 && fds[out_at].revents &&
            !drain(p.out_read.get(), result.out, result.out_total, command.output_cap))
            p.out_read.reset();
        if (err_at >= 0 && fds[err_at].revents &&
            !drain(p.err_read.get(), result.err, result.err_total, command.error_cap))
            p.err_read.reset();
    }
    return true;
}

Exit exit_of(int status) {
    Exit exit;
    if (WIFSIGNALED(status)) {
        exit.signaled = true;
        exit.signal = WTERMSIG(status);
    } else {
        exit.code = WEXITSTATUS(status);
    }
    return exit;
}

// Waits for the child's end; none when the deadline passes first. A child
// that has closed its streams has mostly ended already, so the checks start
// close together and thin out to a tenth of a second.
Result<std::optional<Exit>> reap(pid_t pid, const Deadline& deadline) {
    int status = 0;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        pid_t got = ::waitpid(pid, &status, deadline.at ? WNOHANG : 0);
        if (got == pid) return std::optional<Exit>(exit_of(status));
        if (got < 0 && errno == EINTR) continue;
        if (got != 0) return fail(os_error(got < 0 ? errno : ECHILD));
        if (deadline.passed()) return std::optional<Exit>();
        const int wait = deadline.poll_wait();
        ::poll(nullptr, 0, wait < pause.count() ? wait : static_cast<int>(pause.count()));
        if (pause < std::chrono::milliseconds(100)) pause *= 2;
    }
}

// Ends a child that outlived its time limit, with its group when it leads
// one; SIGKILL ends a stopped process too. The child has not been reaped,
// so its number (and its group's) cannot belong to anyone else yet.
Result<Exit> kill_and_reap(pid_t pid, bool group) {
    ::kill(group ? -pid : pid, SIGKILL);
    int status = 0;
    for (;;) {
        pid_t got = ::waitpid(pid, &status, 0);
        if (got == pid) return exit_of(status);
        if (got < 0 && errno == EINTR) continue;
        return fail(os_error(got < 0 ? errno : ECHILD));
    }
}

}  // namespace

Result<Output> run(const Command& command, std::string_view input) {
    ignore_sigpipe();
    if (!command.program.is_absolute()) return fail(os_error(ENOENT).caused_by(command.program.string()));
    if (command.input == Stream::Null && !input.empty()) return fail(os_error(EINVAL));

    auto pipes = make_pipes(command);
    if (!pipes) return fail(pipes.error());
    Deadline deadline;
    if (command.time_limit) deadline.at = Clock::now() + *command.time_limit;
    auto pid = spawn(command, *pipes);
    if (!pid) return fail(pid.error());
    Output result;
    auto finished = exchange(*pipes, command, input, deadline, result);
    if (!finished) return fail(finished.error());
    if (*finished) {
        auto exit = reap(*pid, deadline);
        if (!exit) return fail(exit.error());
        if (*exit) {
            result.status = **exit;
            return result;
        }
    }
    result.timed_out = true;
    auto killed = kill_and_reap(*pid, command.own_group);
    if (!killed) return fail(killed.error());
    result.status = *killed;
    return result;
}

}  // namespace brisnel::platform
