// orbelle-own-display: runs a test program on an X server of its own, so that tests run side by
// side never share windows, keyboard state or focus, and a machine without a display runs them
// too. CTest starts every test through it.
//
//   orbelle-own-display PROGRAM [ARGUMENTS ...]
//
// It starts Xvfb on a free display (the server picks the number, so parallel starts never
// collide), sets DISPLAY, and then becomes the program, which keeps its exit status. The server
// is the program's child and is told to end when the program does, however it ends.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The screen the tests are written for: the show's own size.
const char* const screen = "1920x1080x24";

// Starts the server and returns its display name, ":N"; empty when it did not start.
std::string startServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        return "";
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Ends with the test program; the check covers a program that ended before this line.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        // The server's own lines would mix with the test's output.
        std::freopen("/dev/null", "w", stderr);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-noreset",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: orbelle-own-display PROGRAM [ARGUMENTS ...]\n", stderr);
        return 2;
    }
    const std::string display = startServer();
    if (display.empty()) {
        std::fputs("orbelle-own-display: Xvfb did not start (package xvfb)\n", stderr);
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "orbelle-own-display: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
