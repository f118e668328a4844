// The recorder's system functions on Windows: the partial file through a handle that keeps it
// from being renamed or removed by anyone else while it is written, ffmpeg.exe started with
// CreateProcessW in a job object that ends it with the recorder, its second pipe handed over as
// the C runtime's descriptor 3, and the console's events.
#include "System.hpp"

#include "platform/WindowsText.hpp"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <windows.h>

namespace {

// The system's words for an error code, without the full stop and line end it ends with.
std::string systemReason(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? toUtf8(text) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && std::strchr(" .\r\n", reason.back()) != nullptr) {
        reason.pop_back();
    }
    return reason;
}

HANDLE handleOf(SystemHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

SystemHandle systemHandle(HANDLE handle) {
    return reinterpret_cast<SystemHandle>(handle);
}

void closeHandle(SystemHandle& handle) {
    if (handle != -1) {
        CloseHandle(handleOf(handle));
        handle = -1;
    }
}

std::wstring recorderFolder() {
    // The longest path Windows has, so one call gives the whole name.
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return std::filesystem::path(name).parent_path().wstring();
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One argument as the C runtime's command line parser reads it back: quoted when it holds a
// space or a quote, its quotes escaped, and the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            backslashes += 1;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

std::wstring commandLine(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        line += (line.empty() ? L"" : L" ") + quoted(toWide(argument));
    }
    return line;
}

// An inheritable copy of one of the recorder's standard handles, or of NUL when it has none.
HANDLE inheritableCopy(DWORD which) {
    HANDLE copy = nullptr;
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        copy = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
    }
    return copy;
}

// The C runtime's descriptors a child starts with, as its start-up code reads them from the
// reserved part of STARTUPINFO: their count, a flags byte each, then their handles.
std::vector<BYTE> runtimeDescriptors(const std::vector<HANDLE>& handles) {
    const BYTE open = 0x01, pipe = 0x08, device = 0x40;
    const int count = static_cast<int>(handles.size());
    std::vector<BYTE> block(sizeof count + handles.size() * (1 + sizeof(HANDLE)));
    std::memcpy(block.data(), &count, sizeof count);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const DWORD type = GetFileType(handles[i]);
        block[sizeof count + i] = open | (type == FILE_TYPE_PIPE   ? pipe
                                          : type == FILE_TYPE_CHAR ? device
                                                                   : 0);
        std::memcpy(block.data() + sizeof count + handles.size() + i * sizeof(HANDLE), &handles[i],
                    sizeof(HANDLE));
    }
    return block;
}

// Starts program with the given handles as its descriptors 0, 1, 2 (and 3, when given), all of
// them inheritable. In a process group of its own, it does not get Ctrl-C from the console.
bool startProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<HANDLE>& descriptors, PROCESS_INFORMATION& process) {
    std::vector<BYTE> runtime = runtimeDescriptors(descriptors);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = descriptors[0];
    startup.hStdOutput = descriptors[1];
    startup.hStdError = descriptors[2];
    startup.cbReserved2 = static_cast<WORD>(runtime.size());
    startup.lpReserved2 = runtime.data();
    std::wstring line = commandLine(arguments);
    return CreateProcessW(toWide(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                          &process) != 0;
}

// A pipe whose reading end a child inherits and whose writing end stays the recorder's.
bool openPipe(HANDLE& read, HANDLE& write, std::size_t bytes) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, static_cast<DWORD>(bytes))) {
        return false;
    }
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// A job object that ends every process in it when its last handle closes: when the recorder
// ends, however it ends.
HANDLE jobThatEndsWithRecorder() {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job != nullptr) {
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return job;
}

// What an interruption cleans up, for the console's handler.
PartialFile* interruptedFile = nullptr;
ChildProgram* interruptedChild = nullptr;

// Console events as the signals a terminal sends on Linux: Ctrl-C as INT, Ctrl-Break as QUIT,
// the console closed as HUP, a log-off or shutdown as TERM.
int statusOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return 128 + 2;
    case CTRL_BREAK_EVENT:
        return 128 + 3;
    case CTRL_CLOSE_EVENT:
        return 128 + 1;
    default:
        return 128 + 15;
    }
}

BOOL WINAPI endInterrupted(DWORD event) {
    const int status = statusOf(event);
    if (interruptedChild->group != -1) {
        TerminateJobObject(handleOf(interruptedChild->group), static_cast<UINT>(status));
    }
    // ffmpeg holds the partial file open until it has ended.
    if (interruptedChild->process != -1) {
        WaitForSingleObject(handleOf(interruptedChild->process), 5000);
    }
    removePartialFile(*interruptedFile);
    ExitProcess(static_cast<UINT>(status));
}

} // namespace

bool createNewFile(const std::string& path, SystemHandle& handle, bool& taken,
                   std::string& reason) {
    // CREATE_NEW makes the file or fails: it never opens what is there, a link included. Shared
    // for reading and writing, with ffmpeg, but not for removing or renaming.
    const HANDLE made =
        CreateFileW(toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        handle = systemHandle(made);
        return true;
    }
    const DWORD error = GetLastError();
    taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    reason = systemReason(error);
    return false;
}

bool writePartialFile(PartialFile& file, const void* data, std::size_t size, std::string& reason) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        if (!WriteFile(handleOf(file.handle), at, chunk, &written, nullptr)) {
            reason = systemReason(GetLastError());
            return false;
        }
        at += written;
        size -= written;
    }
    return true;
}

bool putPartialInPlace(PartialFile& file, const std::string& target, std::string& reason,
                       std::string&) {
    if (!FlushFileBuffers(handleOf(file.handle))) {
        reason = systemReason(GetLastError());
        return false;
    }
    // The file is let go only now, for the move: until then no one else could rename or remove
    // it. Written through, the move has reached the disk when it returns, the folder's entry
    // with it: Windows has no flush of a folder of its own.
    closeHandle(file.handle);
    if (!MoveFileExW(toWide(file.path).c_str(), toWide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = systemReason(GetLastError());
        return false;
    }
    file.path.clear();
    return true;
}

void removePartialFile(PartialFile& file) {
    closeHandle(file.handle);
    if (!file.path.empty()) {
        DeleteFileW(toWide(file.path).c_str());
        file.path.clear();
    }
}

void prepareChildPrograms() {}

std::string findProgram(const std::string& name) {
    const std::wstring file = toWide(name) + L".exe";
    std::vector<std::wstring> folders = {recorderFolder()};
    if (const wchar_t* path = _wgetenv(L"PATH")) {
        const std::wstring list = path;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(L';', start);
            end = end == std::wstring::npos ? list.size() : end;
            std::wstring folder = list.substr(start, end - start);
            folder.erase(std::remove(folder.begin(), folder.end(), L'"'), folder.end());
            if (!folder.empty()) {
                folders.push_back(folder);
            }
            start = end + 1;
        }
    }
    for (const std::wstring& folder : folders) {
        const std::wstring candidate = (std::filesystem::path(folder) / file).wstring();
        if (isFile(candidate)) {
            return toUtf8(candidate);
        }
    }
    return "";
}

bool programsBesideRecorder() {
    return true;
}

std::string programOutput(const std::string& program, const std::vector<std::string>& arguments) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        return "";
    }
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    PROCESS_INFORMATION process{};
    const bool started = startProcess(program, arguments, {nothing, write, nothing}, process);
    CloseHandle(write);
    CloseHandle(nothing);
    std::string output;
    if (started) {
        ResumeThread(process.hThread);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            output.append(buffer, got);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read);
    return output;
}

bool startChildProgram(ChildProgram& child, const std::string& program,
                       const std::vector<std::string>& arguments, std::size_t pipeBytes) {
    HANDLE inputRead = nullptr, inputWrite = nullptr, extraRead = nullptr, extraWrite = nullptr;
    if (!openPipe(inputRead, inputWrite, pipeBytes)) {
        return false;
    }
    if (!openPipe(extraRead, extraWrite, pipeBytes)) {
        CloseHandle(inputRead);
        CloseHandle(inputWrite);
        return false;
    }
    const HANDLE out = inheritableCopy(STD_OUTPUT_HANDLE);
    const HANDLE err = inheritableCopy(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started =
        startProcess(program, arguments, {inputRead, out, err, extraRead}, process);
    for (const HANDLE handle : {inputRead, extraRead, out, err}) {
        CloseHandle(handle);
    }
    if (!started) {
        CloseHandle(inputWrite);
        CloseHandle(extraWrite);
        return false;
    }
    // Started suspended, it joins the job before it can start anything of its own.
    const HANDLE job = jobThatEndsWithRecorder();
    if (job != nullptr) {
        AssignProcessToJobObject(job, process.hProcess);
        child.group = systemHandle(job);
    }
    child.process = systemHandle(process.hProcess);
    child.inputPipe = systemHandle(inputWrite);
    child.extraPipe = systemHandle(extraWrite);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return true;
}

bool writePipe(SystemHandle pipe, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        if (!WriteFile(handleOf(pipe), at, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        at += written;
        size -= written;
    }
    return true;
}

void closePipe(SystemHandle& pipe) {
    closeHandle(pipe);
}

bool waitChildProgram(ChildProgram& child) {
    if (child.process == -1) {
        return false;
    }
    DWORD status = 1;
    const bool waited = WaitForSingleObject(handleOf(child.process), INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(handleOf(child.process), &status);
    closeHandle(child.process);
    closeHandle(child.group);
    return waited && status == 0;
}

void cleanUpOnInterrupt(PartialFile& file, ChildProgram& child) {
    interruptedFile = &file;
    interruptedChild = &child;
    SetConsoleCtrlHandler(endInterrupted, TRUE);
}

bool errorsOnTerminal() {
    // A console rewrites a line in place once it is told to read the escape that clears the
    // rest of it; one that cannot (before Windows 10) gets plain lines.
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) &&
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
