// Spawned helpers, and the zygote that forks them.
#include "shader_gate/launch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;  // NOLINT: the process environment, handed on to the helper

namespace glintvale::shader_gate {

namespace {

constexpr char k_request = 'H';
constexpr char k_request_below_game = 'L';
// How long the zygote may take to fork a helper: a fork of a small process,
// normally a millisecond.
constexpr std::chrono::seconds k_fork_budget{5};
constexpr std::string_view k_cannot_start = "The shader checker could not be started: ";

// End 0 stays with the game and end 1 goes to the helper, one socket for both directions.
// Close-on-exec keeps stray copies out of other programs; a stray copy of one end would hide its
// closing from the other.
Result<std::array<FileDescriptor, 2>> socket_pair() {
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        return Error{std::string(k_cannot_start) + errno_text(errno)};
    }
    return std::array<FileDescriptor, 2>{FileDescriptor::adopt(ends[0]),
                                         FileDescriptor::adopt(ends[1])};
}

// --- The zygote's side ---------------------------------------------------------

struct HelperRequest {
    int connection = -1;  // -1 when the game's end closed (or broke)
    Priority priority = Priority::Game;
};

// The next request.
HelperRequest receive_request(int control) {
    char byte = 0;
    iovec data{&byte, 1};
    // Room for one descriptor with its header and padding, aligned because the CMSG macros read it
    // as a cmsghdr.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> space{};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space.data();
    message.msg_controllen = space.size();
    ssize_t got = 0;
    while ((got = ::recvmsg(control, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    // The default request carries connection -1, on which zygote_loop exits.
    if (got <= 0 || (byte != k_request && byte != k_request_below_game)) return {};
    const Priority priority = byte == k_request ? Priority::Game : Priority::BelowGame;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
            // The descriptor now belongs to the zygote, which closes it after answering.
            return {fd, priority};
        }
    }
    return {};
}

// Sends the value lowest byte first, as Zygote::launch puts it together: 300 goes as 2C 01 00 00,
// and -11 as F5 FF FF FF.
void answer(int control, std::int32_t value) {
    std::array<char, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFFU);
    }
    (void)write_all(control, std::string_view(bytes.data(), bytes.size()));
}

// The helper: its connection on stdin and stdout, nothing else of ours open,
// and its priority set while it has a single thread.
[[noreturn]] void become_helper(int connection, Priority priority, Zygote::Serve serve) {
    if (::dup2(connection, STDIN_FILENO) < 0 || ::dup2(connection, STDOUT_FILENO) < 0) {
        std::_Exit(EXIT_FAILURE);
    }
    if (priority == Priority::BelowGame) {
        // getpriority may return -1 as a value; errno tells an error.
        errno = 0;
        const int niceness = ::getpriority(PRIO_PROCESS, 0);
        // Linux keeps niceness per thread and new threads inherit it, so setting it before serve()
        // covers the threads serve() makes. A failure is ignored and the helper runs at the
        // priority it has.
        if (errno == 0) (void)::setpriority(PRIO_PROCESS, 0, niceness + k_below_game_niceness);
    }
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    // _Exit skips the exit handlers, static destructors and unflushed stdio buffers copied from
    // the game by the forks. The result of serve() becomes the exit status.
    std::_Exit(serve());
}

// Forks a child that forks the helper and leaves; the helper's pid, or minus
// the errno of the fork that failed. The child tells its parent the pid
// through a pipe.
std::int32_t fork_helper(int control, HelperRequest request, Zygote::Serve serve) {
    // Two forks, because the game must be able to wait for the helper as for its own child. When
    // the child in the middle leaves, the orphaned helper passes to the nearest subreaper, which
    // Zygote::start made the game. The child is waited for before returning, so this has happened
    // by the time the game learns the pid.
    std::array<int, 2> pipe_ends{};
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return -errno;
    const pid_t child = ::fork();
    if (child < 0) {
        // Kept now, as the closes below may change errno.
        const int error = errno;
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return -error;
    }
    if (child == 0) {
        ::close(control);
        ::close(pipe_ends[0]);
        const pid_t helper = ::fork();
        if (helper == 0) {
            ::close(pipe_ends[1]);
            become_helper(request.connection, request.priority, serve);
        }
        const std::int32_t told = helper < 0 ? -errno : helper;
        (void)write_all(pipe_ends[1], std::string_view(reinterpret_cast<const char*>(&told),
                                                       sizeof told));
        std::_Exit(EXIT_SUCCESS);
    }
    ::close(pipe_ends[1]);
    // The zygote's own write end had to be closed before this read: with it open, a child that
    // died without writing would leave the read waiting forever instead of at the end of the pipe.
    std::int32_t told = -EPIPE;
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], &told, sizeof told)) < 0 && errno == EINTR) {
    }
    // A short read or none means the child never told a whole pid.
    if (got != sizeof told) told = -EPIPE;
    ::close(pipe_ends[0]);
    // Once the child is gone, the helper is the subreaper's.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return told;
}

// Handles one request at a time and answers in order; the answers carry no other mark of which
// request they belong to.
[[noreturn]] void zygote_loop(int control, Zygote::Serve serve) {
    // The game may die without closing anything; the zygote goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(control) - 1, 0);
    ::close_range(static_cast<unsigned>(control) + 1, ~0U, 0);
    while (true) {
        const HelperRequest request = receive_request(control);
        if (request.connection < 0) std::_Exit(EXIT_SUCCESS);
        // The zygote's copy of the connection is closed after this. If it stayed open, the game
        // would not see the connection end when the helper dies.
        answer(control, fork_helper(control, request, serve));
        ::close(request.connection);
    }
}

}  // namespace

// --- Spawned helpers -------------------------------------------------------------

Launcher spawn_launcher(std::filesystem::path executable, std::vector<std::string> arguments) {
    // Each call makes a new connection and process, so one launcher can start helper after helper.
    return [executable = std::move(executable),
            arguments = std::move(arguments)]() -> Result<Launched> {
        auto ends = socket_pair();
        if (!ends) return Error{ends.error()};
        // The helper's end becomes its stdin and stdout; every other
        // descriptor of ours stays behind.
        const int theirs = ends.value()[1].get();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies come before the closefrom, which would close the original. dup2 leaves
        // close-on-exec off on the copies, so they survive the exec.
        posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, theirs, STDOUT_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // A thread of the game may block signals; the helper starts with none
        // blocked.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Without this flag the mask set above would be ignored.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

        const std::string path = executable.string();
        // Holds pointers into `path` and `arguments`, which both outlive the spawn; the null at
        // the end marks where the list stops.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));  // NOLINT: posix_spawn's signature
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));  // NOLINT: as above
        }
        argv.push_back(nullptr);

        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number instead of setting errno.
        if (spawned != 0) return Error{std::string(k_cannot_start) + path + ": " + errno_text(spawned)};
        // The game's copy of the helper's end closes as `ends` goes out of scope, here and on
        // failure, leaving the helper the one to hold it open.
        return Launched{pid, std::move(ends.value()[0])};
    };
}

// --- The zygote ------------------------------------------------------------------

Result<std::shared_ptr<Zygote>> Zygote::start(Serve serve) {
    // Set before the fork so that it holds for the first helper. The zygote does not inherit it,
    // so orphaned helpers pass over the zygote to this process.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        return Error{std::string(k_cannot_start) + "no subreaper: " + errno_text(errno)};
    }
    auto ends = socket_pair();
    if (!ends) return Error{ends.error()};
    // fork copies only the calling thread. A lock held by another thread at this moment would stay
    // locked in the zygote and in the helpers forked from it, so the time of this call matters.
    const pid_t pid = ::fork();
    if (pid < 0) return Error{std::string(k_cannot_start) + errno_text(errno)};
    if (pid == 0) {
        // While the zygote held a copy of the game's end, it would never see that end close and
        // never leave its loop.
        ends.value()[0].reset();
        // Released to a plain descriptor because the loop does not return, so no destructor would
        // run.
        zygote_loop(ends.value()[1].release(), serve);
    }
    ends.value()[1].reset();
    return std::shared_ptr<Zygote>(new Zygote(pid, std::move(ends.value()[0])));
}

Zygote::~Zygote() {
    // Closing the control socket is what makes the zygote exit; waiting first would hang.
    control_.reset();
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

Result<Launched> Zygote::launch(Priority priority) {
    auto ends = socket_pair();
    if (!ends) return Error{ends.error()};
    // Held from the request to the end of its answer, so that two threads cannot take each other's
    // pids.
    std::lock_guard lock(mutex_);
    // The byte names the priority and also carries the descriptor: a stream socket needs at least
    // one byte of ordinary data to pass one along.
    char byte = priority == Priority::Game ? k_request : k_request_below_game;
    iovec data{&byte, 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> space{};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space.data();
    message.msg_controllen = space.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    // CMSG_LEN counts the header and the descriptor without the trailing padding, which CMSG_SPACE
    // included in the buffer.
    header->cmsg_len = CMSG_LEN(sizeof(int));
    const int theirs = ends.value()[1].get();
    std::memcpy(CMSG_DATA(header), &theirs, sizeof theirs);
    ssize_t sent = 0;
    while ((sent = ::sendmsg(control_.get(), &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent != 1) {
        return Error{std::string(k_cannot_start) + "the zygote is gone: " + errno_text(errno)};
    }
    std::array<unsigned char, 4> bytes{};
    std::size_t have = 0;
    // One deadline for the whole answer, not a new one for each read.
    const auto deadline = std::chrono::steady_clock::now() + k_fork_budget;
    while (have < bytes.size()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{control_.get(), POLLIN, 0};
        // Clamped at 0, since a negative timeout would make poll wait without end.
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            // A zygote that does not answer cannot be trusted with the next
            // request either.
            ::kill(pid_, SIGKILL);
            return Error{std::string(k_cannot_start) + "the zygote did not answer"};
        }
        // Asks only for the bytes still missing, as a stream may deliver the four in pieces.
        const ssize_t got = ::read(control_.get(), bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Error{std::string(k_cannot_start) + "the zygote is gone"};
        have += static_cast<std::size_t>(got);
    }
    std::uint32_t value = 0;
    // The bytes are unsigned, so F5 adds 245 and does not spread sign bits over the higher bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
    const auto told = static_cast<std::int32_t>(value);
    // Not a pid but a negated errno from fork_helper: -11 is reported as the text of error 11.
    if (told <= 0) return Error{std::string(k_cannot_start) + errno_text(-told)};
    return Launched{static_cast<pid_t>(told), std::move(ends.value()[0])};
}

// The launcher shares ownership, so the zygote lives at least as long as any launcher made from
// it. Launchers of different priorities can share one zygote.
Launcher Zygote::launcher(std::shared_ptr<Zygote> zygote, Priority priority) {
    return [zygote = std::move(zygote), priority] { return zygote->launch(priority); };
}

}  // namespace glintvale::shader_gate
