// The lines of a program without a console, kept and shown when it fails.
#include "app/ProblemBox.hpp"

#include "app/ErrorLines.hpp"
#include "assets/SoundManager.hpp"
#include "platform/Platform.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The most lines a message box shows: about what a laptop's screen holds.
const std::size_t screenfulOfLines = 25;

std::vector<std::string> lines;

// Writes the lines to a file in the temporary folder; gives its name, or nothing when it could
// not be written. Notepad takes the leading byte-order mark for UTF-8.
std::string writeLinesFile(const char* program) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        return "";
    }
    const std::filesystem::path file = folder / (std::string(program) + "-problems.txt");
    std::ofstream out(file);
    out << "\xEF\xBB\xBF";
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.close();
    return out ? file.u8string() : "";
}

} // namespace

void keepLinesWithoutConsole() {
    if (startedWithoutConsole()) {
        // Kept for the life of the process: the streams write through it until the end.
        static ErrorCapture capture(lines);
    }
}

bool keptProblems() {
    for (const std::string& line : lines) {
        if (line != noAudioDeviceLine) {
            return true;
        }
    }
    return false;
}

int showKeptLines(const char* program, int status) {
    if (status == 0 || lines.empty()) {
        return status;
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < screenfulOfLines; ++i) {
        text += lines[i] + "\n";
    }
    if (lines.size() > screenfulOfLines) {
        text += "... and " + std::to_string(lines.size() - screenfulOfLines) + " more lines.\n";
    }
    const std::string file = writeLinesFile(program);
    if (!file.empty()) {
        text += "\nThe full list is in " + file + ".";
    }
    showMessageBox(program, text);
    return status;
}
