// The Linux side of the platform functions but the display check: file descriptors, the
// environment and exec.
#include "platform/Platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The copy of descriptor 2 taken by hideStandardError, or -1 when none is held, so that a restore
// without a hide, or a second restore, does nothing.
int savedStandardError = -1;

} // namespace

void startProgram(int&, char**&) {}

void showProgramIcon(sf::WindowHandle) {}

bool startedWithoutConsole() {
    return false;
}

void showMessageBox(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

std::string showBesideProgram() {
    return "";
}

void hideStandardError() {
    // Text already buffered for standard error is written out now, so it reaches the real
    // destination rather than /dev/null.
    std::fflush(stderr);
    savedStandardError = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    // Descriptor 2 is redirected only when the copy succeeded, so a restore can always put it
    // back.
    if (savedStandardError >= 0 && devNull >= 0) {
        dup2(devNull, 2);
    }
    if (devNull >= 0) {
        close(devNull);
    }
}

void restoreStandardError() {
    // Text buffered while hidden is flushed into /dev/null, not into the restored stream.
    std::fflush(stderr);
    if (savedStandardError >= 0) {
        dup2(savedStandardError, 2);
        close(savedStandardError);
        savedStandardError = -1;
    }
}

bool libraryOpensUtf8Names() {
    return true;
}

void setEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

void removeEnvironment(const char* name) {
    unsetenv(name);
}

std::string restartProgram(char** argv) {
    // /proc/self/exe names the running program file whatever argv[0] says; execv returns only on
    // failure, leaving errno set.
    execv("/proc/self/exe", argv);
    return std::strerror(errno);
}

std::string monospaceFontFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}
