// The test support that starts processes: shell commands, X servers and programs in the
// background. POSIX only; the rest of the support builds for Windows too.
#include "support/TestSupport.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the line through the shell with output and errors sent to files in a scratch directory,
// then reads them back. The parentheses make the redirections cover a whole list or pipeline. A
// command ended by a signal, or a shell that could not run, gives status -1.
ProcessResult runCommand(const std::string& commandLine) {
    ScratchDir capture;
    const std::string full = "( " + commandLine + " ) >" + quote(capture / "out") + " 2>" +
                             quote(capture / "err") + " </dev/null";
    const int raw = std::system(full.c_str());
    ProcessResult result;
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(capture / "out");
    result.err = readFile(capture / "err");
    return result;
}

// Xvfb picks a free display and writes its number to the pipe end named by -displayfd; the digits
// are read up to the newline, so "3\n" becomes ":3".
XvfbServer::XvfbServer(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing this copy of the write end lets read see end-of-file if Xvfb dies before writing, so
    // the failure becomes an empty number and an exception rather than a hang.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start");
    }
    display = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// The shell moves its own streams into the capture files and then execs the command, so pid is the
// command itself and a kill reaches it. Exit 126 means the directory could not be entered.
ChildProcess::ChildProcess(const std::string& commandLine, const std::string& cwd) {
    const std::string out = capture / "out";
    const std::string err = capture / "err";
    pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        const std::string full =
            "exec >" + quote(out) + " 2>" + quote(err) + " </dev/null; " + "exec " + commandLine;
        execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (!reaped && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Polls without blocking. Once reaped, the status stays in rawStatus and waitpid is not called on
// this pid again.
bool ChildProcess::finished() {
    if (!reaped && waitpid(pid, &rawStatus, WNOHANG) == pid) {
        reaped = true;
    }
    return reaped;
}

bool waitForText(ChildProcess& child, const std::string& stream, const std::string& text,
                 double timeoutSeconds) {
    const auto holds = [&] {
        return readFile(child.capture / stream).find(text) != std::string::npos;
    };
    // Stops early when the child exits, then checks once more, so text written just before exit
    // still counts.
    return waitFor(timeoutSeconds, [&] { return holds() || child.finished(); }) && holds();
}

// Polls every 20 ms; a child still running at the deadline is killed and reported as status -1.
ProcessResult ChildProcess::wait(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!finished() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ProcessResult result;
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, &rawStatus, 0);
        reaped = true;
        result.status = -1;
    } else {
        result.status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
    }
    result.out = readFile(capture / "out");
    result.err = readFile(capture / "err");
    return result;
}
