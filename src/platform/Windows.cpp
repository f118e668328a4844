// The Windows side of the platform functions: the console, UTF-8 arguments and file names, the
// show's folder, standard error, the environment and restarting.
#include "app/CommandLine.hpp"
#include "platform/Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

int savedStandardError = -1;

std::string toUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

bool isConsoleOrNothing(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
           GetFileType(handle) == FILE_TYPE_UNKNOWN || GetFileType(handle) == FILE_TYPE_CHAR;
}

// A program of the GUI subsystem gets no console: double-clicked, none opens. Started from one,
// it writes there what is not redirected (2> errors.txt keeps going to the file).
void attachParentConsole() {
    const bool outToConsole = isConsoleOrNothing(STD_OUTPUT_HANDLE);
    const bool errToConsole = isConsoleOrNothing(STD_ERROR_HANDLE);
    if (GetConsoleWindow() != nullptr || (!outToConsole && !errToConsole) ||
        !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (outToConsole) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (errToConsole) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

// The running .exe file's full name.
std::wstring programFile() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

fs::path programFolder() {
    return fs::path(programFile()).parent_path();
}

} // namespace

// Windows always has a desktop to draw on.
bool displayAvailable() {
    return true;
}

void startProgram(int& argc, char**& argv) {
    attachParentConsole();
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return;
    }
    // Kept for the life of the process, as main's own arguments are.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(toUtf8(wide[i]));
    }
    LocalFree(wide);
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

int enterShowFolder(const char* programName, int& argc, char** argv) {
    int kept = 1;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            argv[kept++] = argv[i];
        } else if (folder != nullptr) {
            std::fprintf(stderr, "%s: one folder only, not also '%s'\n", programName, argv[i]);
            return 2;
        } else {
            folder = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    std::error_code error;
    if (folder != nullptr) {
        if (!holdsShow(programName, folder)) {
            return 1;
        }
        fs::current_path(fs::u8path(folder), error);
    } else if (!fs::is_directory("assets", error)) {
        fs::current_path(programFolder(), error);
    }
    return -1;
}

void hideStandardError() {
    std::fflush(stderr);
    savedStandardError = _dup(2);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (savedStandardError >= 0 && nowhere >= 0) {
        _dup2(nowhere, 2);
    }
    if (nowhere >= 0) {
        _close(nowhere);
    }
}

void restoreStandardError() {
    std::fflush(stderr);
    if (savedStandardError >= 0) {
        _dup2(savedStandardError, 2);
        _close(savedStandardError);
        savedStandardError = -1;
    }
}

bool libraryOpensUtf8Names() {
    return false;
}

void setEnvironment(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}

void removeEnvironment(const char* name) {
    _putenv_s(name, "");
}

// Windows has no exec: the program starts itself again, waits for that one and ends with its
// status, so whoever started it waits for the show as before.
std::string restartProgram(char**) {
    const std::wstring name = programFile();
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::fflush(nullptr);
    if (!CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return "error " + std::to_string(GetLastError());
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    std::exit(static_cast<int>(status));
}

std::string monospaceFontFile() {
    return (programFolder() / "DejaVuSansMono.ttf").u8string();
}
