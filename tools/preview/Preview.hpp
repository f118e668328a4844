// What the preview adds around the show: the lines written on standard error kept for showing
// over the picture, the files whose edits it watches, and the small text it draws over the
// picture (those lines, and the heads-up line about where the show is).
#pragma once

#include "app/ErrorLines.hpp"

#include <SFML/Graphics.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A file as last seen: whether it is there, when it was written, its size and a hash of its
// bytes. The hash catches an edit that keeps the size within the file system's time step.
struct FileStamp {
    bool present = false;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::uint64_t contentHash = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Every file an edit to which changes the show, by path: config.json, every file under assets/
// (but hidden files and editors' backups), through symbolic links as the show reads them, and every
// file the texture and sound manifests name, wherever it is. Read relative to the working
// directory, like the show reads them.
std::map<std::string, FileStamp> stampWatchedFiles();

// The font of the preview's text, from the fonts-dejavu-core package.
extern const std::string previewFontPath;

// The text with each letter the font has no glyph for written as its code point, <U+65E5>, so
// that a file name in a script the font lacks is still read rather than shown as boxes. SFML
// 2.5 cannot tell which letters a font has: there the text is left as it is.
sf::String lettersTheFontShows(const sf::Font& font, const sf::String& text);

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
