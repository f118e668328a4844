// What the preview adds around the show: the lines written on standard error kept for showing
// over the picture, the files whose edits it watches, and the small text it draws over the
// picture (those lines, and the heads-up line about where the show is).
#pragma once

#include <SFML/Graphics.hpp>
#include <filesystem>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

// Passes everything written to it on to another stream buffer, and keeps each complete line.
class LineTee : public std::streambuf {
  public:
    LineTee(std::streambuf* destination, std::vector<std::string>& lines);

  protected:
    int overflow(int character) override;
    int sync() override;

  private:
    std::streambuf* destination;
    std::vector<std::string>& lines;
    std::string partial;
};

// Keeps every line written to std::cerr and to the graphics library's error stream in lines
// while it exists; both still reach standard error.
struct ErrorCapture {
    explicit ErrorCapture(std::vector<std::string>& lines);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    std::streambuf* programStream; // std::cerr's own buffer
    std::streambuf* libraryStream; // the graphics library's error stream's own buffer
    LineTee programTee;
    LineTee libraryTee;
};

// A file as last seen: whether it is there, when it was written and its size.
struct FileStamp {
    bool present = false;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Every file an edit to which changes the show, by path: config.json, every file under assets/
// (but hidden files and editors' backups) and every file the texture and sound manifests name,
// wherever it is. Read relative to the working directory, like the show reads them.
std::map<std::string, FileStamp> stampWatchedFiles();

// The font of the preview's text, from the fonts-dejavu-core package.
extern const std::string previewFontPath;

// Draws the lines over the bottom of the target in a box of small text, each distinct line once
// in the order first written, long lines wrapped. The box stays in the bottom two fifths of the
// target; lines past that are summed up in its last row.
void drawErrorLines(sf::RenderTarget& target, const sf::Font& font,
                    const std::vector<std::string>& lines);

// The heads-up line for the frame in replay order: show time, frame number, scene, the moving
// ball and its bounces left, the preview's frame rate and whether it is paused.
std::string headsUpLine(long frame, double framesPerSecond, bool paused);

// Draws one line of text in a box at the target's top left.
void drawHeadsUp(sf::RenderTarget& target, const sf::Font& font, const std::string& line);
