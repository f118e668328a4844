// Recording the show: orbelle-record on the whole bundled show to MP4, its wall and CPU time
// against the show's length, and the file's size.
#include "Sections.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The video frames ffprobe counts in the file's header; -1 when it cannot tell.
long videoFrames(const std::string& path) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries "
                                "stream=nb_frames -of default=nw=1:nk=1 '" +
                                path + "'";
    FILE* probe = popen(command.c_str(), "r");
    if (probe == nullptr) {
        return -1;
    }
    long frames = -1;
    if (std::fscanf(probe, "%ld", &frames) != 1) {
        frames = -1;
    }
    pclose(probe);
    return frames;
}

} // namespace

// The recorder on the whole bundled show at the given size (WIDTHxHEIGHT), from the command's
// start to its end: wall and CPU time (ffmpeg's included), each against the length of the video
// it wrote, and the file's size.
void measureRecording(int runs, const std::string& size, double wallGoal) {
    const std::string video = "/tmp/orbelle-bench-" + std::to_string(getpid()) + ".mp4";
    std::vector<double> wall, cpu, wallRatio, cpuRatio, length, megabytes;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runChild({recordPath, "--size", size, video}, sourceDir);
        const double wallSeconds = (monotonicNs() - child.startNs) / 1e9;
        const long frames = videoFrames(video);
        std::error_code unknown;
        const std::uintmax_t bytes = std::filesystem::file_size(video, unknown);
        std::remove(video.c_str());
        if (child.status != 0 || frames <= 0) {
            std::fprintf(stderr, "recording run %d failed\n", run + 1);
            continue;
        }
        const double seconds = frames / 60.0;
        length.push_back(seconds);
        wall.push_back(wallSeconds);
        cpu.push_back(child.cpuNs / 1e9);
        wallRatio.push_back(wallSeconds / seconds);
        cpuRatio.push_back(child.cpuNs / 1e9 / seconds);
        megabytes.push_back(unknown ? 0.0 : bytes / 1e6);
    }
    std::printf("\nRecording the whole show to MP4 at %s (orbelle-record --size %s), median "
                "(min - max)\n",
                size.c_str(), size.c_str());
    const char* format = "%8.2f (%6.2f - %6.2f)";
    char goal[64];
    std::snprintf(goal, sizeof goal, "wall time / show's length (goal: at most %.1f)", wallGoal);
    printRow("show's length, s", summarise(length), format);
    printRow("wall time, s", summarise(wall), format);
    printRow("CPU time, s (the recorder and ffmpeg, every thread)", summarise(cpu), format);
    printRow(goal, summarise(wallRatio), format);
    printRow("CPU time / show's length (2 cores: at most 2 per second)", summarise(cpuRatio),
             format);
    printRow("file size, MB", summarise(megabytes), format);
}
