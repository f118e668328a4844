// The preview's pieces around the show: the error lines it keeps, the files it watches and the
// text it draws over the picture.
#include "Preview.hpp"

#include "app/App.hpp"
#include "assets/Files.hpp"
#include "assets/SpriteManager.hpp"
#include "platform/Platform.hpp"
#include "scenes/Ball.hpp"
#include "scenes/BallScene.hpp"

#include <SFML/Config.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

bool FileStamp::operator==(const FileStamp& other) const {
    return present == other.present && written == other.written && size == other.size &&
           (!contentHash || !other.contentHash || *contentHash == *other.contentHash);
}

namespace {

// A hash of the file's bytes, a piece at a time with the standard library's string hash: no
// cryptographic strength is needed to tell an edit.
std::uint64_t hashOfFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint64_t hash = 0;
    char piece[65536];
    while (file.read(piece, sizeof piece) || file.gcount() > 0) {
        const std::size_t bytes = std::hash<std::string_view>{}(
            std::string_view(piece, static_cast<std::size_t>(file.gcount())));
        hash = hash * 1099511628211ull ^ bytes;
    }
    return hash;
}

// How far apart two writes can be and still leave a file the same time. File systems that keep
// fractions of a second step by a clock tick, a few milliseconds; those that keep whole seconds
// (FAT, HFS+, ext3) by one or two.
fs::file_time_type::duration timeStep(fs::file_time_type written) {
    const bool wholeSecond = written.time_since_epoch() % std::chrono::seconds(1) ==
                             fs::file_time_type::duration::zero();
    return wholeSecond ? fs::file_time_type::duration(std::chrono::seconds(2))
                       : fs::file_time_type::duration(std::chrono::milliseconds(100));
}

// One look at the watched files: the look before it and the time it is taken at, and what it
// has found so far.
struct Look {
    const std::map<std::string, FileStamp>& previous;
    fs::file_time_type now;
    std::map<std::string, FileStamp> stamps;
};

// Time and size, and the bytes only where those cannot tell an edit: while the file's time is
// within a time step of now, a second write in the same step would keep it (and a time ahead of
// the clock may be a file system's whose clock is ahead), and once more after such a look.
void lookAt(Look& look, const std::string& key, const fs::path& path) {
    FileStamp stamp;
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        stamp.present = true;
        stamp.written = fs::last_write_time(path, error);
        stamp.size = fs::file_size(path, error);
        stamp.unsettled = stamp.written > look.now - timeStep(stamp.written);
        const auto before = look.previous.find(key);
        const bool compare = before != look.previous.end() && before->second.unsettled &&
                             before->second.written == stamp.written &&
                             before->second.size == stamp.size;
        if (stamp.unsettled || compare) {
            stamp.contentHash = hashOfFile(path);
        }
    }
    look.stamps[key] = stamp;
}

// Hidden files, and the backups and locks editors write beside the file being edited: they
// change while nothing the show reads does.
bool isEditorScratch(const fs::path& path) {
    const std::string name = path.filename().u8string();
    return name.empty() || name[0] == '.' || name[0] == '#' || name.back() == '~';
}

// Folders linked into assets/ are walked too, since the show reads through them; each folder
// once, so a link back up the tree ends there.
void stampAssetsFolder(Look& look) {
    std::error_code error;
    std::set<fs::path> walked;
    const auto firstVisit = [&walked](const fs::path& folder) {
        std::error_code failed;
        const fs::path real = fs::canonical(folder, failed);
        return !failed && walked.insert(real).second;
    };
    firstVisit("assets");
    fs::recursive_directory_iterator entry("assets",
                                           fs::directory_options::skip_permission_denied |
                                               fs::directory_options::follow_directory_symlink,
                                           error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (isEditorScratch(entry->path())) {
            entry.disable_recursion_pending();
        } else if (entry->is_directory(error)) {
            if (!firstVisit(entry->path())) {
                entry.disable_recursion_pending();
            }
        } else if (entry->is_regular_file(error)) {
            lookAt(look, entry->path().u8string(), entry->path());
        }
    }
}

// The files a manifest names. Like the registries, entries read before a syntax error count.
void stampNamedFiles(Look& look, const char* manifest, const char* rootKey) {
    std::ifstream file(manifest);
    nlohmann::json document;
    try {
        file >> document;
    } catch (const nlohmann::detail::exception&) {
        // What was read so far is in document; the show reports the error itself.
    }
    if (!document.is_object() || !document.contains(rootKey)) {
        return;
    }
    for (const auto& item : document.at(rootKey).items()) {
        const nlohmann::json& entry = item.value();
        if (entry.is_object() && entry.contains("file") && entry.at("file").is_string()) {
            const std::string path = entry.at("file").get<std::string>();
            lookAt(look, path, pathOf(path));
        }
    }
}

const unsigned textSize = 15;
const float margin = 8.0f;
const float padding = 6.0f;
const sf::Color boxColour(0, 0, 0, 200);
const sf::Color errorColour(255, 176, 144);
const sf::Color headsUpColour(255, 255, 255);

// The width of one character of the font, which is monospaced.
float advanceOf(const sf::Font& font) {
    return font.getGlyph(U'M', textSize, false).advance;
}

// The size of the box that holds the rows.
sf::Vector2f textBoxSize(const sf::Font& font, const std::vector<sf::String>& rows) {
    std::size_t widest = 0;
    for (const sf::String& row : rows) {
        widest = std::max(widest, row.getSize());
    }
    return sf::Vector2f(widest * advanceOf(font) + 2.0f * padding,
                        rows.size() * font.getLineSpacing(textSize) + 2.0f * padding);
}

// Draws rows of text in a box whose top left corner is at corner, in the target's own pixels
// whatever its view, so the text stays small and sharp in a window of any size.
void drawTextBox(sf::RenderTarget& target, const sf::Font& font,
                 const std::vector<sf::String>& rows, sf::Vector2f corner, sf::Color colour) {
    const sf::View previous = target.getView();
    const sf::Vector2f size(target.getSize());
    target.setView(sf::View(sf::FloatRect(0.0f, 0.0f, size.x, size.y)));

    sf::RectangleShape box(textBoxSize(font, rows));
    box.setPosition(corner);
    box.setFillColor(boxColour);
    target.draw(box);
    sf::Text text("", font, textSize);
    text.setFillColor(colour);
    const float lineHeight = font.getLineSpacing(textSize);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        text.setString(rows[row]);
        text.setPosition(std::round(corner.x + padding),
                         std::round(corner.y + padding + row * lineHeight));
        target.draw(text);
    }
    target.setView(previous);
}

// The line cut into rows of at most columns characters, the rows after the first indented by
// two, so a wrapped line is told from the next one; a tab counts as four spaces, and a letter
// the font lacks as its code.
std::vector<sf::String> wrap(const sf::Font& font, const std::string& line, std::size_t columns) {
    std::string expanded;
    for (char c : line) {
        expanded += c == '\t' ? std::string(4, ' ') : std::string(1, c);
    }
    const sf::String text =
        lettersTheFontShows(font, sf::String::fromUtf8(expanded.begin(), expanded.end()));
    std::vector<sf::String> rows;
    for (std::size_t start = 0; start < text.getSize();) {
        const std::size_t length = rows.empty() ? columns : columns - 2;
        rows.push_back((rows.empty() ? "" : "  ") + text.substring(start, length));
        start += length;
    }
    return rows;
}

bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// The key of the ball's sprite, found among the ball keys.
std::string ballName(const Ball& ball) {
    for (const char* key : ballLaunchOrder) {
        if (SpriteManager::exists(key) && SpriteManager::get(key) == ball.sprite) {
            return key;
        }
    }
    return "?";
}

} // namespace

std::map<std::string, FileStamp> stampWatchedFiles(const std::map<std::string, FileStamp>& previous,
                                                   fs::file_time_type now) {
    Look look{previous, now, {}};
    lookAt(look, "config.json", "config.json");
    stampAssetsFolder(look);
    stampNamedFiles(look, "assets/textures.json", "textures");
    stampNamedFiles(look, "assets/sounds.json", "sounds");
    return look.stamps;
}

const std::string previewFontPath = monospaceFontFile();

sf::String lettersTheFontShows(const sf::Font& font, const sf::String& text) {
#if SFML_VERSION_MAJOR == 2 && SFML_VERSION_MINOR < 6
    (void)font;
    return text;
#else
    sf::String shown;
    for (const sf::Uint32 letter : text) {
        if (font.hasGlyph(letter)) {
            shown += letter;
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(letter));
            shown += code;
        }
    }
    return shown;
#endif
}

void drawErrorLines(sf::RenderTarget& target, const sf::Font& font,
                    const std::vector<std::string>& lines) {
    // A line written again, as replaying the show does, adds nothing.
    std::vector<std::string> distinct;
    for (const std::string& line : lines) {
        if (!isBlank(line) && std::find(distinct.begin(), distinct.end(), line) == distinct.end()) {
            distinct.push_back(line);
        }
    }
    if (distinct.empty()) {
        return;
    }
    const sf::Vector2f size(target.getSize());
    const float width = std::max(1.0f, size.x - 2.0f * margin);
    const float lineHeight = font.getLineSpacing(textSize);
    const std::size_t columns = std::max<std::size_t>(
        20, static_cast<std::size_t>((width - 2.0f * padding) / advanceOf(font)));
    const std::size_t maxRows = std::max<std::size_t>(
        2, static_cast<std::size_t>((size.y * 0.4f - margin - 2.0f * padding) / lineHeight));

    std::vector<sf::String> rows;
    std::size_t linesShown = 0;
    for (const std::string& line : distinct) {
        const std::vector<sf::String> lineRows = wrap(font, line, columns);
        // Room is kept for the summing-up row while lines are left after this one.
        const std::size_t summary = linesShown + 1 < distinct.size() ? 1 : 0;
        if (rows.size() + lineRows.size() + summary > maxRows) {
            // A first line too long for the box is cut rather than left out.
            if (rows.empty()) {
                rows.assign(lineRows.begin(), lineRows.begin() + (maxRows - 1));
                linesShown = 1;
            }
            break;
        }
        rows.insert(rows.end(), lineRows.begin(), lineRows.end());
        linesShown += 1;
    }
    if (linesShown < distinct.size()) {
        rows.push_back("... " + std::to_string(distinct.size() - linesShown) +
                       " more on standard error");
    }
    const float height = textBoxSize(font, rows).y;
    drawTextBox(target, font, rows, sf::Vector2f(margin, size.y - margin - height), errorColour);
}

std::string headsUpLine(long frame, double framesPerSecond, bool paused) {
    std::ostringstream line;
    // The moment the frame appears, (frame - 1) / 60 s, rounded up to the millisecond: still
    // within the frame, so --at with the time shown lands on it.
    const long long milliseconds = ((frame - 1) * 1000LL + 59) / 60;
    line << milliseconds / 1000 << '.' << std::setw(3) << std::setfill('0') << milliseconds % 1000
         << " s   frame " << frame << "   ";
    if (!running || scene == Scene::Quit) {
        line << "end";
    } else if (scene == Scene::Intro) {
        line << "intro";
    } else {
        line << "balls";
        if (ballScene.currentBall >= 0) {
            const Ball& ball = *balls[static_cast<std::size_t>(ballScene.currentBall)];
            line << "   ball " << ballScene.currentBall + 1 << "/" << balls.size() << " "
                 << ballName(ball) << ", " << ball.bouncesLeft << " bounces left";
        }
    }
    line << "   " << std::fixed << std::setprecision(0) << framesPerSecond << " fps";
    if (paused) {
        line << "   paused";
    }
    return line.str();
}

void drawHeadsUp(sf::RenderTarget& target, const sf::Font& font, const std::string& line) {
    drawTextBox(target, font, {sf::String::fromUtf8(line.begin(), line.end())},
                sf::Vector2f(margin, margin), headsUpColour);
}
