// The recorder's system functions on Linux: the partial file through file descriptors, ffmpeg
// started with posix_spawn, and signals.
#include "System.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Whether the partial file's name still holds the file made under it: not removed or replaced
// by someone else's since.
bool holdsFileMade(const PartialFile& file) {
    struct stat made {};
    struct stat named {};
    return file.handle >= 0 && fstat(static_cast<int>(file.handle), &made) == 0 &&
           lstat(file.path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
           made.st_ino == named.st_ino;
}

bool syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

// The same pipe end at a number above the standard three and the child's 3, so that giving
// the child its descriptors never lands one on itself.
int raisedPipeEnd(int fd) {
    const int raised = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return raised;
}

bool openPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    ends[0] = raisedPipeEnd(ends[0]);
    ends[1] = raisedPipeEnd(ends[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeEnd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

std::vector<char*> argumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

bool waitFor(pid_t pid, int& status) {
    pid_t waited = -1;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid;
}

// What an interruption cleans up, for the signal handler.
PartialFile* interruptedFile = nullptr;
ChildProgram* interruptedChild = nullptr;

void endInterrupted(int signal) {
    if (interruptedChild->process > 0) {
        kill(static_cast<pid_t>(interruptedChild->process), SIGKILL);
    }
    removePartialFile(*interruptedFile);
    _exit(128 + signal);
}

} // namespace

bool createNewFile(const std::string& path, SystemHandle& handle, bool& taken,
                   std::string& reason) {
    // O_EXCL makes the file or fails: it never opens what is there, a link included.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        handle = fd;
        return true;
    }
    taken = errno == EEXIST;
    reason = std::strerror(errno);
    return false;
}

bool writePartialFile(PartialFile& file, const void* data, std::size_t size, std::string& reason) {
    if (!writePipe(file.handle, data, size)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool putPartialInPlace(PartialFile& file, const std::string& target, std::string& reason,
                       std::string& folderReason) {
    if (fsync(static_cast<int>(file.handle)) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!holdsFileMade(file)) {
        reason = file.path + " was replaced while recording";
        return false;
    }
    if (std::rename(file.path.c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(static_cast<int>(file.handle));
    file.handle = -1;
    file.path.clear();
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!syncFolder(folder.empty() ? "." : folder.string())) {
        folderReason = std::strerror(errno);
    }
    return true;
}

void removePartialFile(PartialFile& file) {
    if (holdsFileMade(file)) {
        unlink(file.path.c_str());
    }
    if (file.handle >= 0) {
        close(static_cast<int>(file.handle));
        file.handle = -1;
    }
}

void prepareChildPrograms() {
    // Inherited ignored, SIGCHLD would take the child's exit status away before it is read.
    std::signal(SIGCHLD, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
}

std::string findProgram(const std::string& name) {
    std::string folders;
    if (const char* path = std::getenv("PATH")) {
        folders = path;
    } else {
        // Where the C library's own search looks without PATH.
        folders.resize(confstr(_CS_PATH, nullptr, 0));
        confstr(_CS_PATH, folders.data(), folders.size());
        folders.resize(std::strlen(folders.c_str()));
    }
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool programsBesideRecorder() {
    return false;
}

std::string programOutput(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    if (!openPipe(out)) {
        return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    closeEnd(out[1]);
    std::string output;
    char buffer[4096];
    while (spawned == 0) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    closeEnd(out[0]);
    int status = 0;
    if (spawned == 0) {
        waitFor(pid, status);
    }
    return output;
}

bool startChildProgram(ChildProgram& child, const std::string& program,
                       const std::vector<std::string>& arguments, std::size_t pipeBytes) {
    int input[2];
    int extra[2];
    if (!openPipe(input) || !openPipe(extra)) {
        return false;
    }
    fcntl(input[1], F_SETPIPE_SZ, static_cast<int>(pipeBytes));
    fcntl(extra[1], F_SETPIPE_SZ, static_cast<int>(pipeBytes));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, extra[0], 3);
    // In a process group of its own, the child does not get the terminal's signals. It is then
    // a background job there, which a terminal set to "stty tostop" stops at its first line
    // unless it ignores SIGTTOU: the line would never come and the recorder would wait on it.
    // An ignored signal stays ignored across exec, and no program sets it back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = -1;
    struct sigaction ignore {};
    struct sigaction kept {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &ignore, &kept);
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    sigaction(SIGTTOU, &kept, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    closeEnd(input[0]);
    closeEnd(extra[0]);
    if (spawned != 0) {
        closeEnd(input[1]);
        closeEnd(extra[1]);
        return false;
    }
    child.process = pid;
    child.inputPipe = input[1];
    child.extraPipe = extra[1];
    return true;
}

bool writePipe(SystemHandle pipe, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(static_cast<int>(pipe), at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void closePipe(SystemHandle& pipe) {
    if (pipe >= 0) {
        close(static_cast<int>(pipe));
        pipe = -1;
    }
}

bool waitChildProgram(ChildProgram& child) {
    if (child.process < 0) {
        return false;
    }
    // Only the child's own exit status says it succeeded: a wait that fails says nothing.
    int status = 0;
    const bool waited = waitFor(static_cast<pid_t>(child.process), status);
    child.process = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void cleanUpOnInterrupt(PartialFile& file, ChildProgram& child) {
    interruptedFile = &file;
    interruptedChild = &child;
    const int stopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    struct sigaction action {};
    action.sa_handler = endInterrupted;
    sigemptyset(&action.sa_mask);
    for (const int stop : stopSignals) {
        sigaddset(&action.sa_mask, stop);
    }
    for (const int stop : stopSignals) {
        sigaction(stop, &action, nullptr);
    }
}

bool errorsOnTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
