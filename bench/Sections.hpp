// The sections of orbelle-bench's table, one file each in the order of docs/PERFORMANCE.md, and
// what they share: the programs they time, the table's rows and the children's sound device.
// Each measureX prints its section; the ones that need a fresh process of the benchmark itself
// for every run start it with the word that runs that measurement alone (measureFrames,
// printTimeline, measureJumps).
#pragma once

#include "BenchSupport.hpp"

#include <string>

// The programs the benchmark times, and the folder it runs them in: the sources, where
// config.json and assets/ are.
extern const std::string sourceDir;
extern const std::string programPath;
extern const std::string floorPath;
extern const std::string startupPath;
extern const std::string capturePath;
extern const std::string previewPath;
extern const std::string recordPath;

// This benchmark's own executable, for its one-run children.
std::string selfPath();
// The load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
std::string loadAverage();
long long elapsedNs(long long sinceNs);

// Whether the children started from now on have a sound device, as on a desktop: OpenAL Soft's
// null backend mixes like a sound card but plays nowhere. Without it they get the machine's own
// setting (on the reference machine: no sound card, no sound server, so no device).
void childrenHaveAudioDevice(bool device);

// One row of the table: its title, then the summary in format (median, min, max).
void printRow(const std::string& title, const Summary& s, const char* format);
// The format of the rows in milliseconds.
extern const char* const msFormat;

// Per-frame cost (FrameCost.cpp): "frames" is one run, measureFrameCost the section.
int measureFrames();
void measureFrameCost(int runs);

// Start-up (StartUpTime.cpp).
void measureStartUp(int runs);

// Peak memory (PeakMemory.cpp).
void measureMemory(int runs);

// Keeping time (KeepingTime.cpp): "timeline" is the show at the fixed step.
int printTimeline();
void measureRealTime(int runs);

// The preview (PreviewSpeed.cpp): "jumps" is one run of the jump measurement.
int measureJumps();
void measurePreview(int runs);

// Recording the show (Recording.cpp), at a size WIDTHxHEIGHT against a goal in wall time per
// second of show.
void measureRecording(int runs, const std::string& size, double wallGoal);

// Going to a moment of the show with the tools (Seeking.cpp).
void measureSeeking(int runs);
