/*
 * Starts programs through posix_spawnp from an argument vector. ArgumentPointers builds the
 * null-ended pointer array into the argument strings, and WaitForEnd collects a child's end.
 * StartDetachedProgram hands that wait to a detached thread and returns at once. RunForOutput
 * reads the child's standard output through a pipe until end of file, then waits for its status.
 */
#include "system/process_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// The child gets the caller's environment unchanged.
extern char** environ;

namespace qv {
namespace {

// The pointers point into argv's strings, so argv must stay unchanged until the spawn call
// returns.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int WaitForEnd(pid_t pid) {
    int status = 0;
    // Retries when a signal interrupts the wait; returns the raw wait status, or -1 on any other
    // error.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

} // namespace

bool StartDetachedProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> pointers = ArgumentPointers(argv);
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return false;
    // The started program is not ours to wait for, but its end must be collected.
    std::thread([pid] { WaitForEnd(pid); }).detach();
    return true;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    int pipeEnds[2];
    // Both ends are closed in the child when it runs its program; the copy dup2 puts on its
    // standard output is not, so it stays open there.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> pointers = ArgumentPointers(argv);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading; otherwise read would never see end of
    // file and the loop would block after the child ends.
    close(pipeEnds[1]);
    if (started != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, size_t(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    const int status = WaitForEnd(pid);
    // A child killed by a signal, or one ending with a nonzero status, yields nothing even if it
    // wrote output.
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

} // namespace qv
