// Helpers shared by the tests: scratch folders, files, captured output, generated images and
// sounds, and running the real program.
#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh empty folder under /tmp; removed when the object goes away.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Makes path the working directory until the object goes away.
struct ScopedCwd {
    explicit ScopedCwd(const std::string& path);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;
    std::string previous;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
std::vector<std::string> splitLines(const std::string& text);

// The lines a call wrote to standard error / standard output.
std::vector<std::string> stderrLinesOf(const std::function<void()>& call);
std::vector<std::string> stdoutLinesOf(const std::function<void()>& call);

// What the JSON library itself says when it reads text the way the program reads its files (by
// stream extraction): the message of the error it raises, or "" when the text parses. Its
// wording differs between the library's versions, and the program passes it on unchanged.
std::string jsonParseMessage(const std::string& text);

// What the graphics library itself says when it fails to load the image file at path: its
// line, without the newline. The reason it gives differs between its versions.
std::string imageLoadMessage(const std::string& path);

// Drops the graphics and audio library's own diagnostics, keeping the program's lines.
std::vector<std::string> programLines(const std::vector<std::string>& lines);

// Checks condition every 50 ms until it holds or timeoutSeconds have passed; returns whether it
// held.
bool waitFor(double timeoutSeconds, const std::function<bool()>& condition);

// The smallest rectangle holding every pixel for which wanted holds; width 0 when there is none.
sf::IntRect boxOf(const sf::Image& image, const std::function<bool(const sf::Color&)>& wanted);
// True when every pixel outside inner is opaque black.
bool blackOutside(const sf::Image& image, const sf::IntRect& inner);

// The peak signal-to-noise ratio of a against b, images of one size, over the red, green and
// blue of every pixel, in dB (99 when they are the same).
double psnr(const sf::Image& a, const sf::Image& b);
// Whether a and b have one size and the same pixels, alpha included.
bool samePixels(const sf::Image& a, const sf::Image& b);
// Whether a and b have one size and the same red, green and blue at every pixel; alpha is not
// looked at, as a window ignores it.
bool sameColours(const sf::Image& a, const sf::Image& b);

// Writes an opaque PNG of the given size and colour, creating missing folders.
void makePng(const std::string& path, unsigned width, unsigned height, unsigned rgba = 0xffffffff);
// The same, in one-pixel checks of that colour and black: detail that any scaling changes.
void makeCheckedPng(const std::string& path, unsigned width, unsigned height, unsigned rgba);
// Writes a 44.1 kHz mono WAV holding a sine tone of the given length.
void makeWav(const std::string& path, float seconds, float frequency = 440.0f);
// Writes a 16-bit PCM WAV of the given interleaved samples.
void writeWav(const std::string& path, unsigned rate, unsigned channels,
              const std::vector<std::int16_t>& samples);

// A 16-bit PCM WAV file as read back: its format and its samples, interleaved by channel. A data
// chunk longer than the file (a writer that was never closed leaves its size unset) is read to
// the file's end.
struct Wav {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned bits = 0;
    std::vector<std::int16_t> samples;
};
Wav readWav(const std::string& path);

// Sound recorded through OpenAL Soft's wave writer: an ALSOFT_CONF file holding
// waveRecorderConfig(wav) makes every sound played go into wav, as 16-bit mono at
// recordingRate without dither, so silence is exact zeros.
const unsigned recordingRate = 44100;
std::string waveRecorderConfig(const std::string& wav);
// The samples of such a recording, checked to be in that format.
std::vector<std::int16_t> recordedSamples(const std::string& path);
// The largest magnitude among samples [from, to).
int loudest(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);

struct ProcessResult {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};
// Runs a shell command line, capturing its standard output and error.
ProcessResult runCommand(const std::string& commandLine);
// Shell-quotes a word.
std::string quote(const std::string& word);

// A private X server for one test, so a held key or a closed window touches nothing else. The
// screen is given as WIDTHxHEIGHTxDEPTH.
struct XvfbServer {
    explicit XvfbServer(const std::string& screen = "1920x1080x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    std::string display; // e.g. ":7"
    int pid = -1;
};

// A small screen for the tests that play the real show for what it writes and plays rather than
// for what it shows: with "fullscreen": true the show draws at this size, which costs the
// software renderer a small part of a 1920 x 1080 window's work.
const std::string smallScreen = "384x216x24";

// A command line started in the background with its output captured to files.
struct ChildProcess {
    // Runs commandLine through /bin/sh in the folder cwd.
    ChildProcess(const std::string& commandLine, const std::string& cwd);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Waits at most timeoutSeconds; kills the process when it is still running then.
    ProcessResult wait(double timeoutSeconds);
    bool finished();
    ScratchDir capture;
    int pid = -1;
    int rawStatus = 0;
    bool reaped = false;
};

// Waits until the child's standard output ("out") or standard error ("err") holds text; false
// when the child ends or timeoutSeconds pass first.
bool waitForText(ChildProcess& child, const std::string& stream, const std::string& text,
                 double timeoutSeconds);
