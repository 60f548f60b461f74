/*
 * Locates executables on PATH, runs them as child processes, and flattens a loaded CxImage into
 * top-first RGB or RGBA bytes for comparison with what those tools write.
 */
#include "raster_oracle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace qvtest {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    // Empty entries are skipped and, with PATH unset, a fixed list of three folders is searched;
    // the first regular executable file wins.
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& stdoutFile) {
    std::vector<char*> argv;
    // The program path doubles as argv[0].
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = stdoutFile.empty() ? open("/dev/null", O_WRONLY)
                                           : open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("/dev/null", O_WRONLY);
        // When a file cannot be opened the child keeps the parent's descriptor; stdin is always
        // inherited.
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // Success means a normal exit with status 0; 127 also stands for a failed exec.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<uint8_t> PictureRgb(const CxImage& image, bool alpha) {
    std::vector<uint8_t> out;
    // Image rows run bottom-up, so starting at Height() - 1 yields the top row first; a 2 x 2
    // image gives 12 bytes, or 16 with alpha.
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            out.push_back(c.rgbRed);
            out.push_back(c.rgbGreen);
            out.push_back(c.rgbBlue);
            if (alpha) out.push_back(image.AlphaAt(x, y));
        }
    return out;
}

} // namespace qvtest
