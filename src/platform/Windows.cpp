// The Windows side of the platform functions: the console, UTF-8 arguments and file names, the
// show's folder, standard error, the environment and restarting.
#include "platform/Platform.hpp"
#include "platform/WindowsText.hpp"

#include <SFML/System/Err.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

std::wstring toWide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string toUtf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

namespace {

int savedStandardError = -1;
bool withoutConsole = false;
// The folder the program was started in: a restart starts there, so that a folder given on the
// command line by a relative name is found again.
std::wstring startFolder;
// Names the event a restarted program sets once it has taken over the console.
const char* const takenOverVariable = "ORBELLE_TAKEN_OVER";

bool isNothing(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
           GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

bool isConsoleOrNothing(DWORD which) {
    return isNothing(which) || GetFileType(GetStdHandle(which)) == FILE_TYPE_CHAR;
}

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Hands UTF-8 text to a console as UTF-16, which a console shows right whatever its code page.
// The C runtime would pass the bytes through a code page on the way (Wine's through the ANSI
// one), and other letters than ASCII would come out garbled. A letter cut between two writes
// waits for its other bytes.
class ConsoleWriter : public std::streambuf {
  public:
    explicit ConsoleWriter(HANDLE console) : console(console) {}

  protected:
    int overflow(int character) override {
        if (character != traits_type::eof()) {
            pending += static_cast<char>(character);
            if (character == '\n') {
                writePending();
            }
        }
        return traits_type::not_eof(character);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending.append(text, static_cast<std::size_t>(count));
        writePending();
        return count;
    }

    int sync() override {
        writePending();
        return 0;
    }

  private:
    void writePending() {
        std::size_t whole = pending.size();
        std::size_t lead = whole;
        while (lead > 0 && (static_cast<unsigned char>(pending[lead - 1]) & 0xC0) == 0x80) {
            --lead;
        }
        if (lead > 0) {
            const unsigned char first = static_cast<unsigned char>(pending[lead - 1]);
            const std::size_t length = first >= 0xF0   ? 4
                                       : first >= 0xE0 ? 3
                                       : first >= 0xC0 ? 2
                                                       : 1;
            if (whole - (lead - 1) < length) {
                whole = lead - 1;
            }
        }
        const std::wstring wide = toWide(pending.substr(0, whole));
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        pending.erase(0, whole);
    }

    HANDLE console;
    std::string pending;
};

// The C++ streams and the graphics library's error stream write to the console through a
// ConsoleWriter, which lives as long as the process: the streams are flushed at its very end.
void writeToConsole(bool output, bool errors) {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;
    }
    if (output) {
        std::cout.rdbuf(new ConsoleWriter(console));
    }
    if (errors) {
        ConsoleWriter* const writer = new ConsoleWriter(console);
        std::cerr.rdbuf(writer);
        sf::err().rdbuf(writer);
    }
}

// A program of the GUI subsystem gets no console: double-clicked, none opens. Started from one,
// it writes there what is not redirected (2> errors.txt keeps going to the file). A program of
// the console subsystem has its own.
void connectConsole() {
    if (GetConsoleWindow() != nullptr) {
        writeToConsole(isConsole(STD_OUTPUT_HANDLE), isConsole(STD_ERROR_HANDLE));
        return;
    }
    const bool outToConsole = isConsoleOrNothing(STD_OUTPUT_HANDLE);
    const bool errToConsole = isConsoleOrNothing(STD_ERROR_HANDLE);
    if (!outToConsole && !errToConsole) {
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        withoutConsole = isNothing(STD_ERROR_HANDLE);
        return;
    }
    // The C runtime's own streams too, for what is written there directly.
    if (outToConsole) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (errToConsole) {
        std::freopen("CONOUT$", "w", stderr);
    }
    writeToConsole(outToConsole, errToConsole);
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

// A program restarted by the one before it says when it has taken over that one's console, so
// that the one before can end: attaching needs it still there.
void sayTakenOver() {
    const char* event = std::getenv(takenOverVariable);
    if (event == nullptr) {
        return;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(std::strtoull(event, nullptr, 10));
    SetEvent(handle);
    CloseHandle(handle);
    removeEnvironment(takenOverVariable);
}

} // namespace

// The frame is the one the graphics library asks for: a title bar with its buttons and a border
// for resizing.
WindowRoom windowRoom() {
    WindowRoom room;
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        room.left = work.left;
        room.top = work.top;
        room.width = work.right - work.left;
        room.height = work.bottom - work.top;
    }
    RECT frame{0, 0, 0, 0};
    const DWORD style = WS_CAPTION | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_SYSMENU;
    if (AdjustWindowRectEx(&frame, style, FALSE, 0)) {
        room.frameLeft = -frame.left;
        room.frameTop = -frame.top;
        room.frameRight = frame.right;
        room.frameBottom = frame.bottom;
    }
    return room;
}

// The icon is the program file's first, the one Explorer shows; the graphics library's window
// has none of its own, so the title bar and the task bar would show the system's default.
void showProgramIcon(sf::WindowHandle window) {
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const auto iconOfSize = [program](int metricX, int metricY) {
        return reinterpret_cast<LPARAM>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(metricX),
                                                   GetSystemMetrics(metricY), LR_SHARED));
    };
    SendMessageW(window, WM_SETICON, ICON_BIG, iconOfSize(SM_CXICON, SM_CYICON));
    SendMessageW(window, WM_SETICON, ICON_SMALL, iconOfSize(SM_CXSMICON, SM_CYSMICON));
}

// Windows always has a desktop to draw on.
bool displayAvailable() {
    return true;
}

void startProgram(int& argc, char**& argv) {
    connectConsole();
    sayTakenOver();
    std::error_code error;
    startFolder = fs::current_path(error).wstring();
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

bool startedWithoutConsole() {
    return withoutConsole;
}

void showMessageBox(const std::string& title, const std::string& text) {
    MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::string showBesideProgram() {
    return programFolder().u8string();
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

// Windows has no exec: the program starts itself afresh, in the folder it was started in, and
// ends as soon as the new one has taken over its console. Whoever waits for the program waits for
// every process it starts (orbelle-preview.com does), so the wait goes on with the new one.
std::string restartProgram(char**) {
    const std::wstring name = programFile();
    std::wstring commandLine = GetCommandLineW();
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE takenOver = CreateEventW(&inherited, TRUE, FALSE, nullptr);
    setEnvironment(takenOverVariable, std::to_string(reinterpret_cast<std::uintptr_t>(takenOver)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::fflush(nullptr);
    const bool started =
        CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       startFolder.empty() ? nullptr : startFolder.c_str(), &startup, &process);
    const DWORD failure = GetLastError();
    removeEnvironment(takenOverVariable);
    if (!started) {
        CloseHandle(takenOver);
        return "error " + std::to_string(failure);
    }
    CloseHandle(process.hThread);
    const HANDLE either[] = {takenOver, process.hProcess};
    WaitForMultipleObjects(2, either, FALSE, 30000);
    std::exit(0);
}

std::string monospaceFontFile() {
    return (programFolder() / "DejaVuSansMono.ttf").u8string();
}
