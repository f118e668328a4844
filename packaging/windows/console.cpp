// orbelle.com and orbelle-preview.com: what a command prompt runs for "orbelle" and
// "orbelle-preview". The programs themselves are of the GUI subsystem, so that double-clicked they
// open no console; but cmd neither waits for such a program nor takes its status. cmd looks for
// NAME.com before NAME.exe, so this small console program is found first: it starts the .exe beside
// it with the same arguments and the console's handles, waits for it and for every process it
// starts (the preview hands over to a fresh process of itself after an edit), and ends with the
// status of the last of them. A job object holds them all, and ends them if this program is ended.
#include <cstdio>
#include <map>
#include <string>
#include <windows.h>

namespace {

// The .exe beside this program, of the same name.
std::wstring programBeside() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return name.substr(0, name.find_last_of(L'.')) + L".exe";
}

// This program's command line with the .exe's name in place of its own, as the system reads a
// command line's first word: quoted, or up to the first blank.
std::wstring commandLineFor(const std::wstring& program) {
    const std::wstring line = GetCommandLineW();
    std::size_t end = 0;
    if (!line.empty() && line[0] == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        end = end == std::wstring::npos ? line.size() : end;
    }
    return L"\"" + program + L"\"" + line.substr(end);
}

// Ctrl+C and Ctrl+Break reach the program too, which ends; this one waits for it to.
BOOL WINAPI waitForTheProgram(DWORD) {
    return TRUE;
}

HANDLE jobWithPort(HANDLE port) {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                 sizeof association) ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        return nullptr;
    }
    return job;
}

// Waits until no process of the job is left; the status is the one of the process that ended
// last. Each process is opened as the job announces it, to read its status when it ends.
DWORD waitForJob(HANDLE port, DWORD firstId, HANDLE firstProcess) {
    std::map<DWORD, HANDLE> processes{{firstId, firstProcess}};
    DWORD status = 1;
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED data = nullptr;
    while (GetQueuedCompletionStatus(port, &message, &key, &data, INFINITE)) {
        const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
        if (message == JOB_OBJECT_MSG_NEW_PROCESS && processes.count(id) == 0) {
            processes[id] = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
        } else if (message == JOB_OBJECT_MSG_EXIT_PROCESS ||
                   message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS) {
            const auto found = processes.find(id);
            if (found != processes.end() && found->second != nullptr) {
                GetExitCodeProcess(found->second, &status);
                CloseHandle(found->second);
                processes.erase(found);
            }
        } else if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
            break;
        }
    }
    return status;
}

} // namespace

int main() {
    const std::wstring program = programBeside();
    SetConsoleCtrlHandler(waitForTheProgram, TRUE);
    const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    const HANDLE job = port != nullptr ? jobWithPort(port) : nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = commandLineFor(program);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "unable to start %ls: error %lu\n", program.c_str(), GetLastError());
        return 1;
    }
    // Suspended until it is in the job, so that nothing it starts escapes it.
    const bool inJob = job != nullptr && AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    DWORD status = 1;
    if (inJob) {
        status = waitForJob(port, process.dwProcessId, process.hProcess);
    } else {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
    }
    return static_cast<int>(status);
}
