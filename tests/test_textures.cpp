// The texture registry: its entry step (file and repeated), its lines, and its lookups.
#include "assets/TextureManager.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Loads a texture manifest with the given text from a scratch folder holding a 5 × 7 "img.png"
// and a 2 × 2 "other.png"; returns the program's lines.
Lines loadTextureManifest(const std::string& text, bool* result = nullptr) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    makePng("img.png", 5, 7);
    makePng("other.png", 2, 2);
    writeFile("textures.json", text);
    // Only the registry's call runs while its standard error is captured. programLines keeps the
    // program's own lines; the test at 79 skips it so it can see the graphics library's line
    // first.
    return programLines(stderrLinesOf([&] {
        // The result is stored only when the caller asks for it, so callers that check just the
        // lines can leave it out.
        const bool loaded = TextureManager::loadFromFile("textures.json");
        if (result != nullptr) {
            *result = loaded;
        }
    }));
}

TEST(TextureEntryTest, LoadsTheImageWithItsRepeatMode) {
    bool result = false;
    // The unknown "other" property is passed over without a line, which 36 confirms.
    const Lines lines = loadTextureManifest(R"({"textures": {
        "tex-plain": {"file": "img.png", "other": 12},
        "tex-repeated": {"file": "img.png", "repeated": true},
        "tex-not-repeated": {"file": "img.png", "repeated": false}
    }})",
                                            &result);
    // The message is built only when the expectation fails, so front() is reached only when a line
    // is present.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(result);
    for (const char* key : {"tex-plain", "tex-repeated", "tex-not-repeated"}) {
        ASSERT_TRUE(TextureManager::exists(key)) << key;
        EXPECT_EQ(TextureManager::get(key)->getSize(), sf::Vector2u(5, 7)) << key;
    }
    // An entry without "repeated" gets a texture that does not repeat.
    EXPECT_FALSE(TextureManager::get("tex-plain")->isRepeated());
    EXPECT_TRUE(TextureManager::get("tex-repeated")->isRepeated());
    EXPECT_FALSE(TextureManager::get("tex-not-repeated")->isRepeated());
    // Other texture settings keep SFML's defaults.
    EXPECT_FALSE(TextureManager::get("tex-repeated")->isSmooth());
}

TEST(TextureEntryTest, ImageThatDoesNotLoadLeavesTheKeyFree) {
    bool result = false;
    const Lines lines = loadTextureManifest(R"({"textures": {
        "tex-missing": {"file": "images/Not There.png"},
        "tex-empty-name": {"file": ""},
        "tex-not-an-image": {"file": "textures.json"},
        "tex-zz-after": {"file": "img.png"}
    }})",
                                            &result);
    // The lines come in key order, not manifest order. An empty file name gives "file ." because
    // the message puts a period right after the name.
    EXPECT_EQ(lines, (Lines{"TextureManager: Unable to load file .",
                            "TextureManager: Unable to load file images/Not There.png.",
                            "TextureManager: Unable to load file textures.json."}));
    // The call still succeeds when some entries fail: its result is about the manifest as a whole.
    EXPECT_TRUE(result);
    EXPECT_FALSE(TextureManager::exists("tex-missing"));
    EXPECT_FALSE(TextureManager::exists("tex-empty-name"));
    EXPECT_FALSE(TextureManager::exists("tex-not-an-image"));
    // "tex-zz-after" sorts last, so this shows that failed entries do not stop the ones after
    // them.
    EXPECT_TRUE(TextureManager::exists("tex-zz-after"));
}

// The graphics library's own line for an image that does not decode names the file, as it does
// when the library opens the file itself, whether the texture is made or the image only decoded
// (orbelle --check without a display).
TEST(TextureEntryTest, TheLibrarysLineForAnImageThatDoesNotDecodeNamesTheFile) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    writeFile("broken.png", "not an image");
    // Each pass uses its own key, and the decode-only switch is set for just that pass.
    for (const bool decodeOnly : {false, true}) {
        SCOPED_TRACE(decodeOnly ? "decoded only" : "made into a texture");
        TextureManager::setDecodeOnly(decodeOnly);
        const std::string key = decodeOnly ? "tex-broken-decoded" : "tex-broken";
        const Lines lines =
            stderrLinesOf([&] { EXPECT_FALSE(TextureManager::load(key, "broken.png", false)); });
        // The switch is turned off before the ASSERT at 82. If that ASSERT failed with the switch
        // still on, the test would return early and later tests would inherit decode-only.
        TextureManager::setDecodeOnly(false);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), imageLoadMessage("broken.png"));
        // The library's line must carry the file's name in quotes, not just match the helper's
        // text.
        EXPECT_NE(lines.front().find("\"broken.png\""), std::string::npos) << lines.front();
        // The manager's own line comes after the library's.
        EXPECT_EQ(lines.back(), "TextureManager: Unable to load file broken.png.");
    }
}

TEST(TextureEntryTest, WrongTypedPropertyCostsOnlyItsEntry) {
    bool result = false;
    const Lines lines = loadTextureManifest(R"({"textures": {
        "tw-repeated-number": {"file": "img.png", "repeated": 1},
        "tw-file-number": {"file": 5},
        "tw-file-null": {"file": null},
        "tw-both": {"file": [], "repeated": "yes"},
        "tw-zz-good": {"file": "img.png"}
    }})",
                                            &result);
    // Each bad entry gives one line, in key order. For "tw-both", whose file and repeated are both
    // the wrong type, the line is about repeated.
    EXPECT_EQ(lines,
              (Lines{"TextureManager: Invalid repeated for [tw-both]: "
                     "[json.exception.type_error.302] type must be boolean, but is string",
                     "TextureManager: Invalid file for [tw-file-null]: "
                     "[json.exception.type_error.302] type must be string, but is null",
                     "TextureManager: Invalid file for [tw-file-number]: "
                     "[json.exception.type_error.302] type must be string, but is number",
                     "TextureManager: Invalid repeated for [tw-repeated-number]: "
                     "[json.exception.type_error.302] type must be boolean, but is number"}));
    EXPECT_TRUE(result);
    for (const char* key : {"tw-repeated-number", "tw-file-number", "tw-file-null", "tw-both"}) {
        EXPECT_FALSE(TextureManager::exists(key)) << key;
    }
    // A wrongly typed property drops only its own entry; the good entry after it still loads.
    EXPECT_TRUE(TextureManager::exists("tw-zz-good"));
}

TEST(TextureLoadTest, SecondLoadOfAKeyKeepsTheFirstTexture) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    makePng("first.png", 3, 3);
    makePng("second.png", 8, 8);
    ASSERT_TRUE(TextureManager::load("tex-twice", "first.png", false));
    sf::Texture* first = TextureManager::get("tex-twice");

    // result starts true, so the false at 127 can only come from the second load.
    bool result = true;
    const Lines lines = programLines(
        stderrLinesOf([&] { result = TextureManager::load("tex-twice", "second.png", true); }));
    EXPECT_EQ(lines, Lines{"TextureManager: Texture with key tex-twice already exists."});
    EXPECT_FALSE(result);
    // The second load returns false, writes one line and keeps the first texture's pointer in
    // place.
    EXPECT_EQ(TextureManager::get("tex-twice"), first);
    EXPECT_EQ(first->getSize(), sf::Vector2u(3, 3));
    // The first texture keeps its 3 × 3 size and its repeat mode, even though the second load
    // asked for repeating.
    EXPECT_FALSE(first->isRepeated());
}

TEST(TextureLookupTest, KeysAreCaseSensitiveAndLookupsAddNothing) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    makePng("img.png", 2, 2);
    ASSERT_TRUE(TextureManager::load("tex-Case", "img.png", false));

    // exists writes nothing for an unknown key, an empty one or one that differs only in case.
    Lines lines = stderrLinesOf([] {
        EXPECT_FALSE(TextureManager::exists("tex-case"));
        EXPECT_FALSE(TextureManager::exists(""));
    });
    EXPECT_TRUE(lines.empty());

    sf::Texture* found = nullptr;
    lines = stderrLinesOf([&] { found = TextureManager::get("tex-case"); });
    EXPECT_EQ(found, nullptr);
    // get, unlike exists, reports a missing key and returns null.
    EXPECT_EQ(lines, Lines{"TextureManager: Texture with key tex-case does not exist."});
    // A failed get does not add the key.
    EXPECT_FALSE(TextureManager::exists("tex-case"));

    lines = stderrLinesOf([&] { found = TextureManager::get("tex-Case"); });
    EXPECT_TRUE(lines.empty());
    ASSERT_NE(found, nullptr);
    // Repeated gets of the same key return the same texture.
    EXPECT_EQ(found, TextureManager::get("tex-Case"));
}

} // namespace
