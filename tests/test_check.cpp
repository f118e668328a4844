// Keys nothing reads, named when reportUnknownKeys is on and never otherwise, and orbelle --check
// end to end: silent on the bundled show, the show's own lines on a broken copy, those of loading
// and those for the keys the scenes ask for, without a display or a sound device.
#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/ErrorLines.hpp"
#include "assets/Manifest.hpp"
#include "assets/SoundManager.hpp"
#include "assets/SpriteManager.hpp"
#include "assets/TextureManager.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const std::string program = ORBELLE_BINARY;

// Runs call with the unknown keys reported, as the check and the preview run start-up.
Lines linesReportingUnknownKeys(const std::function<void()>& call) {
    reportUnknownKeys = true;
    const Lines lines = stderrLinesOf(call);
    reportUnknownKeys = false;
    return lines;
}

struct UnknownKeyCase {
    const char* name;
    const char* path; // the manifest written, or config.json
    const char* content;
    Lines lines; // every line written, the loaders' own included
};

// Keys are unique across cases: the registries keep what they load for the whole process.
const UnknownKeyCase unknownKeyCases[] = {
    {"SpellingSlip",
     "assets/sprites.json",
     R"({"sprites": {"uk-pk1": {"texture": "uk-logo", "autocentre": true}}})",
     {"assets/sprites.json: [uk-pk1]: unknown property \"autocentre\" (did you mean "
      "\"autocenter\"?)"}},
    {"LetterCase",
     "assets/textures.json",
     R"({"textures": {"uk-tiled": {"file": "logo.png", "Repeated": true}}})",
     {"assets/textures.json: [uk-tiled]: unknown property \"Repeated\" (did you mean "
      "\"repeated\"?)"}},
    {"NothingNear",
     "assets/sprites.json",
     R"({"sprites": {"uk-tinted": {"texture": "uk-logo", "colour": "red", "x": 1}}})",
     {"assets/sprites.json: [uk-tinted]: unknown property \"colour\"",
      "assets/sprites.json: [uk-tinted]: unknown property \"x\""}},
    {"EveryKnownPropertyPassesUnnamed",
     "assets/sprites.json",
     R"({"sprites": {"uk-all": {"texture": "uk-logo", "originX": 1, "originY": 1, "rectX": 0,
        "rectY": 0, "rectW": 4, "rectH": 4, "autocenter": false}}})",
     {}},
    {"EntryWithoutItsMandatoryProperty",
     "assets/sounds.json",
     R"({"sounds": {"uk-bounce": {"fiel": "bounce.wav", "instances": 2}}})",
     {"SoundManager: Missing FILE property for [uk-bounce]",
      "assets/sounds.json: [uk-bounce]: unknown property \"fiel\" (did you mean \"file\"?)"}},
    {"RootKeyMistyped",
     "assets/textures.json",
     R"({"texture": {"uk-lost": {"file": "logo.png"}}, "notes": "mine"})",
     {"validateJson: Missing prop: textures.",
      "TextureManager: Missing properties in texturesfile.",
      "assets/textures.json: unknown key \"notes\"",
      "assets/textures.json: unknown key \"texture\" (did you mean \"textures\"?)"}},
    {"ConfigKeys",
     "config.json",
     R"({"vsinc": false, "Sound": false, "VSYNC": true, "fullscreen": false, "volume": 3})",
     {"config.json: unknown key \"Sound\" (did you mean \"sound\"?)",
      "config.json: unknown key \"VSYNC\" (did you mean \"vsync\"?)",
      "config.json: unknown key \"volume\"",
      "config.json: unknown key \"vsinc\" (did you mean \"vsync\"?)"}},
    {"ConfigNotAnObject", "config.json", R"([{"vsinc": false}])", {}},
};

void load(const std::string& path) {
    if (path == "config.json") {
        loadConfig();
    } else if (path == "assets/textures.json") {
        TextureManager::loadFromFile(path);
    } else if (path == "assets/sprites.json") {
        SpriteManager::loadFromFile(path);
    } else {
        SoundManager::loadFromFile(path);
    }
}

class UnknownKeys : public testing::TestWithParam<UnknownKeyCase> {};

TEST_P(UnknownKeys, EachIsNamedWithTheNearestKnownName) {
    const UnknownKeyCase& c = GetParam();
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    makePng(dir / "logo.png", 4, 4);
    makeWav(dir / "bounce.wav", 0.1f);
    writeFile(dir / "assets/textures.json", R"({"textures": {"uk-logo": {"file": "logo.png"}}})");
    TextureManager::loadFromFile("assets/textures.json");
    writeFile(dir / c.path, c.content);
    const bool vsync = vsyncEnabled;
    const bool muted = soundMuted;

    EXPECT_EQ(linesReportingUnknownKeys([&] { load(c.path); }), c.lines);
    // Naming a key changes nothing it would do: a near miss is still not the key.
    EXPECT_EQ(vsyncEnabled, vsync);
    EXPECT_EQ(soundMuted, muted);
}

INSTANTIATE_TEST_SUITE_P(Check, UnknownKeys, testing::ValuesIn(unknownKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What reaches a stream buffer: how many pieces, and the text.
struct CountingBuffer : std::streambuf {
    int overflow(int character) override {
        pieces += 1;
        text += static_cast<char>(character);
        return character;
    }
    std::streamsize xsputn(const char* piece, std::streamsize count) override {
        pieces += 1;
        text.append(piece, static_cast<std::size_t>(count));
        return count;
    }
    int pieces = 0;
    std::string text;
};

// The lines the check counts are kept on their way to standard error, which has no buffer of
// its own: a line of any length, such as an unknown key of a million letters, goes on in the
// pieces it was written in, not a write to the system for each letter, and is kept whole.
TEST(ErrorLines, PassTheTextOnInItsPiecesAndKeepEveryLine) {
    CountingBuffer destination;
    Lines lines;
    LineTee tee(&destination, lines);
    std::ostream out(&tee);
    const std::string key(1000000, 'v');
    out << "config.json: unknown key \"" << key << "\"" << std::endl << "second" << '\n' << "part";

    EXPECT_EQ(lines, (Lines{"config.json: unknown key \"" + key + "\"", "second"}));
    EXPECT_EQ(destination.text, "config.json: unknown key \"" + key + "\"\nsecond\npart");
    EXPECT_LT(destination.pieces, 20);
}

// The show ignores what it does not read, to the letter: the same files, reported as it loads,
// give no line of their own.
TEST(UnknownKeysInTheShow, AreNotNamed) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    makePng(dir / "logo.png", 4, 4);
    writeFile(dir / "config.json", R"({"vsinc": false})");
    writeFile(dir / "assets/textures.json",
              R"({"textures": {"quiet-logo": {"file": "logo.png", "Repeated": true}}, "x": 1})");
    ASSERT_FALSE(reportUnknownKeys);
    EXPECT_EQ(stderrLinesOf([] {
                  loadConfig();
                  TextureManager::loadFromFile("assets/textures.json");
              }),
              Lines{});
    EXPECT_TRUE(TextureManager::exists("quiet-logo"));
}

// A copy of the bundled show.
void copyBundledShow(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    fs::copy(std::string(ORBELLE_SOURCE_DIR) + "/assets", dir + "/assets",
             fs::copy_options::recursive);
    fs::copy(std::string(ORBELLE_SOURCE_DIR) + "/config.json", dir + "/config.json");
}

// Replaces the first occurrence of text in the file by replacement.
void replaceIn(const std::string& file, const std::string& text, const std::string& replacement) {
    std::string content = readFile(file);
    const std::size_t at = content.find(text);
    ASSERT_NE(at, std::string::npos) << text << " in " << content;
    content.replace(at, text.size(), replacement);
    writeFile(file, content);
}

// A copy of the bundled show, changed as a newcomer might: two mistyped keys, a picture gone and
// the sound the scenes ask for under another key.
void writeBrokenShow(const std::string& dir) {
    copyBundledShow(dir);
    writeFile(dir + "/config.json", R"({"fullscreen": false, "sound": true, "vsinc": false})");
    replaceIn(dir + "/assets/sprites.json", R"("pk1": { "texture": "vantorLogo", "autocenter")",
              R"("pk1": { "texture": "vantorLogo", "autocentre")");
    replaceIn(dir + "/assets/sounds.json", R"("bounce")", R"("Bounce")");
    ASSERT_TRUE(std::filesystem::remove(dir + "/assets/images/tosk.png"));
}

// orbelle --check run in dir on a machine without a display or a sound device.
ProcessResult checkIn(const std::string& dir, const std::string& arguments) {
    return runCommand("cd " + quote(dir) +
                      " && env -u DISPLAY -u ALSOFT_CONF ALSOFT_DRIVERS=none " + quote(program) +
                      " --check" + arguments);
}

TEST(CheckCommand, TheBundledShowIsSilentWithStatus0WithOrWithoutADisplay) {
    for (const bool display : {false, true}) {
        SCOPED_TRACE(display ? "with a display" : "without a display");
        const ProcessResult result = display ? runCommand("cd " + quote(ORBELLE_SOURCE_DIR) +
                                                          " && " + quote(program) + " --check")
                                             : checkIn(ORBELLE_SOURCE_DIR, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "");
    }
}

// The graphics library's own line for the missing image, whose reason differs between its
// versions, is asked of it in the test's folder, which has no such file.
Lines brokenShowLines() {
    return {
        "config.json: unknown key \"vsinc\" (did you mean \"vsync\"?)",
        imageLoadMessage("assets/images/tosk.png"),
        "TextureManager: Unable to load file assets/images/tosk.png.",
        "assets/sprites.json: [pk1]: unknown property \"autocentre\" (did you mean "
        "\"autocenter\"?)",
        "TextureManager: Texture with key tosk does not exist.",
        "SpriteManager: Sprite with key tosk does not exist.",
        "SoundManager: Sound with key bounce does not exist.",
    };
}

// The folder is given, or the check is run in it.
TEST(CheckCommand, ABrokenCopyGetsTheLoadingLinesAndTheUnknownKeysWithStatus1) {
    ScratchDir dir;
    writeBrokenShow(dir / "my-intro");
    for (const ProcessResult& result :
         {checkIn(dir.path, " my-intro"), checkIn(dir / "my-intro", "")}) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(splitLines(result.err), brokenShowLines());
        EXPECT_EQ(result.out, "");
    }
}

// Word for word: the show itself, run in the broken copy past its first bounces, writes the
// check's lines but the unknown keys, in the same order, each the first time it is written. The
// capture tool runs the show's own frames, small ones for speed, and at 17 s the first ball has
// bounced.
TEST(CheckCommand, ItsLinesAreTheShowsOwnButTheUnknownKeys) {
    ScratchDir dir;
    writeBrokenShow(dir.path);
    const ProcessResult played = runCommand("cd " + quote(dir.path) + " && " +
                                            quote(ORBELLE_CAPTURE) + " --size 320x180 17 shot.png");
    ASSERT_EQ(played.status, 0) << played.err;
    Lines showLines;
    for (const std::string& line : splitLines(played.err)) {
        if (std::find(showLines.begin(), showLines.end(), line) == showLines.end()) {
            showLines.push_back(line);
        }
    }

    const Lines all = brokenShowLines();
    Lines expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [](const std::string& line) {
        return line.find(": unknown ") == std::string::npos;
    });
    EXPECT_EQ(showLines, expected);
}

// Each key the scenes ask for, given under another name in its manifest, is the show's line for
// it: the intro's logos as soon as it starts, the balls when their scene starts, the sound at the
// first bounce. The fade overlay's is written at start-up.
TEST(CheckCommand, NamesEachKeyTheScenesAskForThatNoManifestGives) {
    ScratchDir dir;
    copyBundledShow(dir.path);
    const std::string sprites = readFile(dir / "assets/sprites.json");
    const std::string sounds = readFile(dir / "assets/sounds.json");
    for (const char* key : {"black", "pk1", "pk2", "mirel", "tosk", "vantor", "greets", "fennick",
                            "grumbel", "quade", "bounce"}) {
        SCOPED_TRACE(key);
        const bool sound = std::string(key) == "bounce";
        const std::string manifest = dir / (sound ? "assets/sounds.json" : "assets/sprites.json");
        replaceIn(manifest, "\"" + std::string(key) + "\":", "\"renamed\":");
        const ProcessResult result = checkIn(dir.path, "");
        writeFile(dir / "assets/sprites.json", sprites);
        writeFile(dir / "assets/sounds.json", sounds);

        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(splitLines(result.err),
                  Lines{sound ? "SoundManager: Sound with key bounce does not exist."
                              : "SpriteManager: Sprite with key " + std::string(key) +
                                    " does not exist."});
        EXPECT_EQ(result.out, "");
    }
}

// An MP3 saved as the bounce's WAV loads with SFML 2.6 but not with Debian 12's 2.5: the check
// says so on every system, besides what loading it says where it does not load.
TEST(CheckCommand, NamesASoundThatSomeSupportedSystemDoesNotRead) {
    ScratchDir dir;
    copyBundledShow(dir.path);
    const std::string bounce = dir / "assets/sounds/bounce.wav";
    ASSERT_EQ(runCommand("ffmpeg -loglevel error -y -f lavfi -i sine=duration=0.3 -f mp3 " +
                         quote(bounce))
                  .status,
              0);
    sf::InputSoundFile probe;
    const bool loadsHere = probe.openFromFile(bounce);

    const ProcessResult result = checkIn(dir.path, "");
    const std::string line = "SoundManager: assets/sounds/bounce.wav is MP3, which Debian 12's "
                             "SFML 2.5 does not read: WAV, Ogg Vorbis and FLAC play everywhere.";
    EXPECT_EQ(result.status, 1);
    const Lines expected =
        loadsHere ? Lines{line}
                  : Lines{"SoundManager: Unable to load file assets/sounds/bounce.wav.", line,
                          "SoundManager: Sound with key bounce does not exist."};
    EXPECT_EQ(programLines(splitLines(result.err)), expected);
    EXPECT_EQ(result.out, "");
}

TEST(CheckCommand, AFolderWithoutAShowIsOneLineNamingIt) {
    ScratchDir dir;
    const std::string here = std::filesystem::canonical(dir.path).string();
    writeFile(dir / "file/assets", "not a folder");
    const struct {
        std::string arguments;
        std::string line;
    } cases[] = {
        {"", "orbelle: no show in '" + here + "': it has no assets/ folder"},
        {" nowhere", "orbelle: no show in 'nowhere': it has no assets/ folder"},
        {" file", "orbelle: no show in 'file': it has no assets/ folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProcessResult result = checkIn(dir.path, c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(splitLines(result.err), Lines{c.line});
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
