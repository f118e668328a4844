// What the preview adds around the show: the lines written on standard error kept for showing
// over the picture, the files whose edits it watches, and the small text it draws over the
// picture (those lines, and the heads-up line about where the show is).
#pragma once

#include "app/ErrorLines.hpp"

#include <SFML/Graphics.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A file as last seen: whether it is there, when it was written and its size. Those tell every
// edit but one made within the file system's time step of the write before it, which can keep
// both: only then are the file's bytes read, and hashed.
struct FileStamp {
    bool present = false;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    // Written within the time step before the look: the next look reads the bytes again if the
    // time and size have not changed.
    bool unsettled = false;
    std::optional<std::uint64_t> contentHash; // of the bytes, when they were read
    // Two looks at a file, the earlier first, agree. The hashes count when both looks have one.
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Every file an edit to which changes the show, by path: config.json, every file under assets/
// (but hidden files and editors' backups), through symbolic links as the show reads them, and every
// file the texture and sound manifests name, wherever it is. Read relative to the working
// directory, like the show reads them. A look costs the same whatever the files' sizes: a file's
// bytes are read only while its time cannot tell a later edit, written within the file system's
// time step before now, and at the first look after, to compare with them. previous is the look
// before this one; an edit shows as a difference between two looks in a row.
std::map<std::string, FileStamp> stampWatchedFiles(
    const std::map<std::string, FileStamp>& previous = {},
    std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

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
