/*
 * Test helpers that start the console program as a child process and collect what it prints, plus
 * small builders for input and output. Run turns argv0 and the arguments into a null-terminated
 * argv and gives Start a pipe for standard output and a temporary file for standard error. It then
 * reads the pipe to its end, waits for the child and rereads the error file from its start. Start
 * uses posix_spawn unless the child must change user or cap its address space, in which case it
 * forks and prepares itself before execve. The three public runners differ only in the ChildSetup
 * they pass.
 */
#include "console_fixtures.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace qvconsole_test {

// The header is text: P6, width, height and maximum 255. Three bytes per pixel follow, row by row:
// red rises across x to 255 at the last column, green rises down y, and blue is (x+y)*8 cut to a
// byte. For width 5, x=4 gives 4*255/4=255. A width of 1 divides by 1 instead of 0. A zero or
// negative size gives a header without pixels.
std::vector<uint8_t> MakePpm(int width, int height) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.push_back(uint8_t(x * 255 / (width > 1 ? width - 1 : 1)));
            bytes.push_back(uint8_t(y * 255 / (height > 1 ? height - 1 : 1)));
            bytes.push_back(uint8_t((x + y) * 8));
        }
    return bytes;
}

namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, size_t(n));
    return text;
}

// What the child changes about itself before it runs the program.
struct ChildSetup {
    // Null keeps the caller's user; gid is applied only together with it.
    const uid_t* uid = nullptr; // another user and group
    gid_t gid = 0;
    rlim_t addressSpace = 0; // a cap on the address space, on one thread
};

// Starts the program with standard output on `outFd` and standard error on `errFd`: through
// posix_spawn, or through fork when it must change itself first. The child's pid or -1.
pid_t Start(const std::string& program, std::vector<char*>& argv, const std::string& folder, int outFd,
            int readEnd, int errFd, const ChildSetup& setup) {
    // Either change must run in the child between fork and execve, which posix_spawn's file
    // actions cannot do.
    if (setup.uid || setup.addressSpace) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const int in = open("/dev/null", O_RDONLY);
        // Each setup step has its own exit code in the parent's exitCode: 127 for redirection or
        // exec, 126 for identity, 124 for the cap and 125 for the folder.
        if (in < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
        close(readEnd);
        // Supplementary groups are dropped and the group is set before the user, since after
        // setuid the process may no longer change its group.
        if (setup.uid && (setgroups(0, nullptr) != 0 || setgid(setup.gid) != 0 || setuid(*setup.uid) != 0))
            _exit(126);
        if (setup.addressSpace) {
            // Each thread reserves its own stack and heap arena; one thread keeps the need exact.
            const rlimit cap{setup.addressSpace, setup.addressSpace};
            if (setenv("QV_THREADS", "1", 1) != 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(124);
        }
        // chdir runs after setuid, so the folder must be reachable by the new user.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(125);
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addclose(&actions, readEnd);
    posix_spawn_file_actions_addclose(&actions, outFd);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

ProgramRun Run(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
               const std::string& folder, const ChildSetup& setup) {
    ProgramRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    // Standard error goes to a file, so neither stream can fill up while the other is read.
    FILE* errFile = std::tmpfile();
    if (!errFile) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }

    // argv points into the strings of all, which stay alive until Start returns; the copy also
    // gives the non-const char* that execve and posix_spawn take.
    std::vector<std::string> all{argv0};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = Start(program, argv, folder, pipeEnds[1], pipeEnds[0], fileno(errFile), setup);
    // The parent closes its write end before reading, so ReadAll sees end of file once the child's
    // copies close; held open, the read would never end.
    close(pipeEnds[1]);
    if (pid > 0) {
        run.out = ReadAll(pipeEnds[0]);
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        // The child wrote through a shared open file, so the offset sits at the end of what it
        // wrote; rewinding lets ReadAll see all of it.
        lseek(fileno(errFile), 0, SEEK_SET);
        run.err = ReadAll(fileno(errFile));
    }
    close(pipeEnds[0]);
    std::fclose(errFile);
    return run;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::string& argv0,
                      const std::vector<std::string>& args, const std::string& folder) {
    return Run(program, argv0, args, folder, ChildSetup{});
}

ProgramRun RunProgramAs(uid_t uid, gid_t gid, const std::string& program, const std::string& argv0,
                        const std::vector<std::string>& args, const std::string& folder) {
    // ChildSetup holds a pointer to the parameter uid, which lives until Run returns.
    return Run(program, argv0, args, folder, ChildSetup{&uid, gid, 0});
}

ProgramRun RunProgramInAddressSpace(uint64_t bytes, const std::string& program, const std::string& argv0,
                                    const std::vector<std::string>& args, const std::string& folder) {
    return Run(program, argv0, args, folder, ChildSetup{nullptr, 0, rlim_t(bytes)});
}

// A final newline adds no empty last line: "a\n\nb\n" gives "a", "" and "b", and empty text gives
// no lines. "a\n\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

CapturedStream::CapturedStream() : m_file(std::tmpfile()) {}

CapturedStream::~CapturedStream() {
    if (m_file) std::fclose(m_file);
}

// Flushing first includes writes still buffered from Stream(); each call reads from the start, so
// it returns everything written so far.
std::string CapturedStream::Text() {
    std::string text;
    if (!m_file) return text;
    std::fflush(m_file);
    std::rewind(m_file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0)
        text.append(buffer, n);
    return text;
}

} // namespace qvconsole_test
