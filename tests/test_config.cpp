// loadConfig: what each kind of config.json does to the settings, and the exact lines written.
#include "app/App.hpp"
#include "app/Config.hpp"
#include "assets/SoundManager.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace {

// One config.json case: the test sets fullscreen false, vsync true and muted false before each
// load, and the three flags below are what must hold after loadConfig.
struct ConfigCase {
    const char* name;
    std::optional<std::string> content; // nullopt: no config.json at all
    std::vector<std::string> lines;     // exact lines on standard error
    bool fullscreen;
    bool vsync;
    bool muted;
    // For a parse error: the place the JSON library's message names, "line L, column C". The
    // lines are then the parse-error line and the library's own message for the same text.
    const char* parseErrorAt = nullptr;
};

// The first of the two lines a parse error case expects; the second is the library's own message
// for the same text.
const std::string parseError = "config.json: Error while parsing JSON.";
// Each case appends the JSON type the library names, so a value of 1 gives this text followed by
// "number".
const std::string notBoolean = "[json.exception.type_error.302] type must be boolean, but is ";

// In "non-boolean values reported, others applied", only sound is a boolean, so muted becomes true
// while fullscreen and vsync keep their starting values. In "trailing text ignored", only the
// first object applies, so vsync stays true.
const ConfigCase configCases[] = {
    {"absent", std::nullopt, {"Config.json missing."}, false, true, false},
    {"empty", "", {}, false, true, false, "line 1, column 1"},
    {"white space only", "  \n\t ", {}, false, true, false, "line 2, column 3"},
    {"all switched",
     R"({"fullscreen": true, "sound": false, "vsync": false})",
     {},
     true,
     false,
     true},
    {"all at defaults",
     R"({"fullscreen": false, "sound": true, "vsync": true})",
     {},
     false,
     true,
     false},
    {"order does not matter",
     R"({"vsync": false, "sound": false, "fullscreen": true})",
     {},
     true,
     false,
     true},
    {"fullscreen alone", R"({"fullscreen": true})", {}, true, true, false},
    {"vsync alone", R"({"vsync": false})", {}, false, false, false},
    {"sound alone", R"({"sound": false})", {}, false, true, true},
    {"unknown keys ignored", R"({"volume": 3, "fullscreen": true})", {}, true, true, false},
    {"letter case matters",
     R"({"Fullscreen": true, "SOUND": false, "vSync": false})",
     {},
     false,
     true,
     false},
    {"trailing text ignored",
     "{\"fullscreen\": true}\n{\"vsync\": false} trailing",
     {},
     true,
     true,
     false},
    {"root array applies nothing",
     R"([{"fullscreen": true, "sound": false}])",
     {},
     false,
     true,
     false},
    {"root string applies nothing", R"("fullscreen")", {}, false, true, false},
    {"root null applies nothing", "null", {}, false, true, false},
    {"comment before the object",
     "// settings\n{\"fullscreen\": true}",
     {},
     false,
     true,
     false,
     "line 1, column 1"},
    {"cut off after a member",
     "{\"fullscreen\": true, \"vsync\": fal",
     {},
     false,
     true,
     false,
     "line 1, column 34"},
    {"cut off before the closing brace",
     "{\"fullscreen\": true",
     {},
     false,
     true,
     false,
     "line 1, column 20"},
    {"non-boolean values reported, others applied",
     R"({"fullscreen": 1, "sound": false, "vsync": "no"})",
     {"config.json: Invalid value for \"fullscreen\": " + notBoolean + "number",
      "config.json: Invalid value for \"vsync\": " + notBoolean + "string"},
     false,
     true,
     true},
    {"null value reported",
     R"({"sound": null, "vsync": false})",
     {"config.json: Invalid value for \"sound\": " + notBoolean + "null"},
     false,
     false,
     false},
    {"object value reported",
     R"({"fullscreen": {"on": true}})",
     {"config.json: Invalid value for \"fullscreen\": " + notBoolean + "object"},
     false,
     true,
     false},
};

// Lets the test framework show a case by its name in failure messages instead of its raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigTest : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigTest, AppliesSettingsAndWritesExactLines) {
    const ConfigCase& c = GetParam();
    ScratchDir dir;
    // With no content, no file is written, which is the "absent" case.
    if (c.content) {
        writeFile(dir / "config.json", *c.content);
    }
    // loadConfig takes no path, so the case's folder is made current for the length of the test.
    ScopedCwd cwd(dir.path);
    // These settings are globals shared by every case, so each case starts them at the same values
    // rather than from what the previous case left.
    fullscreen = false;
    vsyncEnabled = true;
    soundMuted = false;

    // Standard error is captured while loadConfig runs and is split into lines.
    const auto lines = stderrLinesOf([] { loadConfig(); });

    std::vector<std::string> expected = c.lines;
    if (c.parseErrorAt != nullptr) {
        // The library's wording differs between its versions; the place it names does not.
        const std::string message = jsonParseMessage(*c.content);
        EXPECT_EQ(message.rfind(std::string("[json.exception.parse_error.101] parse error at ") +
                                    c.parseErrorAt + ": ",
                                0),
                  0u)
            << message;
        // A parse error case lists no lines of its own; these two replace them.
        expected = {parseError, message};
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(fullscreen, c.fullscreen);
    EXPECT_EQ(vsyncEnabled, c.vsync);
    EXPECT_EQ(soundMuted, c.muted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigTest, testing::ValuesIn(configCases),
                         [](const testing::TestParamInfo<ConfigCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // Test names allow only letters, digits and underscores, so "all
                                 // at defaults" becomes "all_at_defaults". The cast keeps bytes
                                 // above 127 valid for isalnum.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// Starting muted, a config.json saying "sound": true leaves sound muted, so the setting can mute
// but never unmute.
TEST(ConfigSoundTest, TrueNeverUnmutes) {
    ScratchDir dir;
    writeFile(dir / "config.json", R"({"sound": true})");
    ScopedCwd cwd(dir.path);
    soundMuted = true;
    loadConfig();
    EXPECT_TRUE(soundMuted);
    // Restores the global for the tests that run after this one.
    soundMuted = false;
}

} // namespace
