// What the benchmark's sections share: the programs they time, the rows of the table and the
// children's sound device.
#include "Sections.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

// The macro values are fixed when the benchmark is built; nothing here checks that the paths
// exist.
const std::string sourceDir = ORBELLE_SOURCE_DIR;
const std::string programPath = ORBELLE_BINARY;
const std::string floorPath = ORBELLE_FLOOR_BINARY;
const std::string startupPath = ORBELLE_STARTUP_BINARY;
const std::string capturePath = ORBELLE_CAPTURE_BINARY;
const std::string previewPath = ORBELLE_PREVIEW_BINARY;
const std::string recordPath = ORBELLE_RECORD_BINARY;

const char* const msFormat = "%8.1f (%6.1f - %6.1f)";

std::string selfPath() {
    char path[4096];
    // readlink writes no terminating null, so its length sizes the string; on failure (-1) the
    // result is empty.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

long long elapsedNs(long long sinceNs) {
    return monotonicNs() - sinceNs;
}

void childrenHaveAudioDevice(bool device) {
    // Static: built once with this process's id, so both branches name the same file.
    static const std::string config = "/tmp/orbelle-bench-" + std::to_string(getpid()) + ".conf";
    if (device) {
        // The file is written before ALSOFT_CONF names it, and only children started after this
        // call inherit the setting.
        std::ofstream(config) << "[general]\ndrivers = null\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
    } else {
        unsetenv("ALSOFT_CONF");
        std::remove(config.c_str());
    }
}

void printRow(const std::string& title, const Summary& s, const char* format) {
    // The title is padded to 70 columns so the figures of every row line up.
    std::printf("  %-70s ", title.c_str());
    std::printf(format, s.median, s.min, s.max);
    std::printf("\n");
}
