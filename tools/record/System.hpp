// What the recorder needs from the system, behind one set of functions with one file for each:
// SystemPosix.cpp on Linux, SystemWindows.cpp on Windows, which CMake picks; System.cpp holds
// what is the same on both. The partial file a
// recording is written to, ffmpeg as a child process fed through two pipes, and what an
// interrupted recording leaves. The functions answer and report the system's reasons; the
// recorder words its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file descriptor, or a Windows handle; -1 when there is none.
using SystemHandle = std::intptr_t;

// The file a recording is written to until it is whole, in the finished file's folder.
struct PartialFile {
    std::string path;         // UTF-8, as the command line names it
    SystemHandle handle = -1; // held open from its making until it is in place or removed
};

// Makes the partial file of target: new, and the recorder's alone, never an existing file or
// link. It is target.part, or target.2.part, target.3.part... while that name is taken, which
// is left as it is. Missing folders on the way are made first, as the capture tool does. False
// with the system's reason.
bool makePartialFile(PartialFile& file, const std::string& target, std::string& reason);

// Creates a new file at path, never opening one that is there, a link included: false with the
// system's reason, and taken when the name holds something already.
bool createNewFile(const std::string& path, SystemHandle& handle, bool& taken, std::string& reason);

// Appends size bytes to the partial file.
bool writePartialFile(PartialFile& file, const void* data, std::size_t size, std::string& reason);

// Puts the whole partial file in place under target's name: its data reaches the disk before
// the name does, and the folder after it, so a power loss soon after never leaves a short file
// under the finished name. False with the reason when it is not in place. A folder that could
// not be flushed leaves the file in place; folderReason then says why.
bool putPartialInPlace(PartialFile& file, const std::string& target, std::string& reason,
                       std::string& folderReason);

// Removes the partial file, when its name still holds the file made; safe in a signal handler.
void removePartialFile(PartialFile& file);

// A program run by the recorder, reading two pipes: its standard input and, as its file
// descriptor 3, a second one. The handles are the pipes' writing ends.
struct ChildProgram {
    SystemHandle process = -1;
    SystemHandle inputPipe = -1;
    SystemHandle extraPipe = -1;
    SystemHandle group = -1; // what ends the child with the recorder, where the system has one
};

// Sets the recorder up to start programs and read their exit status, and to write to pipes
// whose reader has gone: a write then fails, which the recorder reports, and ends nothing.
void prepareChildPrograms();

// Where the program of that name is: the recorder's own folder first, where the system looks
// there (programsBesideRecorder), then PATH, or the system's own search path when PATH is
// unset. Empty when it is nowhere.
std::string findProgram(const std::string& name);
bool programsBesideRecorder();

// What program writes on standard output when run with arguments (arguments[0] is its name),
// its standard input empty and its errors dropped; empty when it does not run.
std::string programOutput(const std::string& program, const std::vector<std::string>& arguments);

// Starts program with arguments, its standard input and descriptor 3 reading two new pipes
// that hold pipeBytes each, its standard output and error the recorder's. It does not get the
// terminal's interrupts, and writes to the terminal even when only its foreground may: the
// recorder decides what an interrupted recording leaves, never the child by itself.
bool startChildProgram(ChildProgram& child, const std::string& program,
                       const std::vector<std::string>& arguments, std::size_t pipeBytes);

// Writes all of data to a pipe; false when its reader has gone.
bool writePipe(SystemHandle pipe, const void* data, std::size_t size);

void closePipe(SystemHandle& pipe);

// Waits for the child to end; true only when it exited with status 0.
bool waitChildProgram(ChildProgram& child);

// From now on an interrupted recording (Ctrl-C, its terminal or console closed, Ctrl-\ or
// Ctrl-Break, or told to stop) kills the child, removes the partial file and ends the recorder
// with a shell's status for it: 128 and the signal's number (129 HUP, 130 INT, 131 QUIT,
// 143 TERM), Windows' console events counted as their nearest signal.
void cleanUpOnInterrupt(PartialFile& file, ChildProgram& child);

// Whether standard error is a terminal that takes a line rewritten in place.
bool errorsOnTerminal();
