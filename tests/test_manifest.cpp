// The manifest walk shared by the registries, driven through the texture registry (the
// cheapest entry step): which lines a manifest produces, in which order, the loader's result and
// what ends up registered.
#include "assets/Manifest.hpp"
#include "assets/SoundManager.hpp"
#include "assets/SpriteManager.hpp"
#include "assets/TextureManager.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The first of the three lines a manifest that fails to parse as a whole produces; the library's
// own description follows it, then validateLine and missingRootLine when no root object survived
// the parse.
const char* const parseErrorLine = "TextureManager: Error while parsing JSON.";
const char* const validateLine = "validateJson: Missing prop: textures.";
const char* const missingRootLine = "TextureManager: Missing properties in texturesfile.";

// One manifest and what loading it must produce: the exact lines in order, the loader's result,
// and keys that must or must not end up in the texture registry.
struct WalkCase {
    const char* name;
    const char* manifest; // nullptr: no manifest file at all
    std::vector<std::string> lines;
    bool result;
    // Keys are checked only when listed, so a case with empty lists asserts nothing about
    // registration.
    std::vector<std::string> registered = {};
    std::vector<std::string> notRegistered = {};
};

// Marks the place of the library's description line, filled in from the manifest's text.
const std::string libraryDescription = "<library description>";

// Failure modes by the cases: no file or no usable root gives false; once a root is found, bad
// entries, cut text or a comment only cost lines and the result stays true, keeping entries parsed
// before the break. Keys are walked in byte order, so "B" comes before "a" and "ab" before "b";
// array entries are named by their index, and a string root is reported under an empty name.
const WalkCase walkCases[] = {
    {"NoFile", nullptr, {"TextureManager: Unable to open file assets/textures.json."}, false},
    {"Empty", "", {parseErrorLine, libraryDescription, validateLine, missingRootLine}, false},
    {"NotJsonAtAll",
     "textures",
     {parseErrorLine, libraryDescription, validateLine, missingRootLine},
     false},
    {"LeadingComment",
     "// all textures\n{\"textures\": {\"comment-lead\": {\"file\": \"img.png\"}}}",
     {parseErrorLine, libraryDescription, validateLine, missingRootLine},
     false,
     {},
     {"comment-lead"}},
    {"RootArray",
     "[{\"textures\": {\"array-root\": {\"file\": \"img.png\"}}}]",
     {validateLine, missingRootLine},
     false,
     {},
     {"array-root"}},
    {"RootNumber", "42", {validateLine, missingRootLine}, false},
    {"RootKeyMissing",
     "{\"sprites\": {\"other-root\": {\"file\": \"img.png\"}}, \"Textures\": {}}",
     {validateLine, missingRootLine},
     false,
     {},
     {"other-root"}},
    {"RootKeyNull", "{\"textures\": null}", {}, true},
    {"RootKeyEmptyObject", "{\"textures\": {}, \"extra\": 1}", {}, true},
    {"RootKeySingleString",
     "{\"textures\": \"img.png\"}",
     {"TextureManager: Missing FILE property for []"},
     true,
     {},
     {""}},
    {"RootKeyArray",
     "{\"textures\": [{\"file\": \"img.png\"}, \"img.png\", {\"file\": \"img.png\"}]}",
     {"TextureManager: Missing FILE property for [1]"},
     true,
     {"0", "2"},
     {"1"}},
    {"KeysInByteOrder",
     "{\"textures\": {\"b\": {}, \"B\": {}, \"a\": {}, \"ab\": {}}}",
     {"TextureManager: Missing FILE property for [B]",
      "TextureManager: Missing FILE property for [a]",
      "TextureManager: Missing FILE property for [ab]",
      "TextureManager: Missing FILE property for [b]"},
     true},
    {"BadEntriesDoNotStopTheWalk",
     "{\"textures\": {\"bad-str\": \"img.png\", \"bad-nofile\": {\"File\": \"img.png\"},"
     " \"bad-num\": 7, \"bad-zz\": {\"file\": \"img.png\"}}}",
     {"TextureManager: Missing FILE property for [bad-nofile]",
      "TextureManager: Missing FILE property for [bad-num]",
      "TextureManager: Missing FILE property for [bad-str]"},
     true,
     {"bad-zz"},
     {"bad-str", "bad-nofile", "bad-num"}},
    {"SecondValueAfterRoot",
     "{\"textures\": {\"second-a\": {\"file\": \"img.png\"}}}\n"
     "{\"textures\": {\"second-b\": {\"file\": \"img.png\"}}} trailing words",
     {},
     true,
     {"second-a"},
     {"second-b"}},
    {"CommentBetweenEntries",
     "{\"textures\": {\"comment-a\": {\"file\": \"img.png\"}, /* next */\n"
     " \"comment-b\": {\"file\": \"img.png\"}}}",
     {parseErrorLine, libraryDescription},
     true,
     {"comment-a"},
     {"comment-b"}},
    {"CutAfterTwoEntries",
     "{\"textures\": {\"cut-a\": {\"file\": \"img.png\"}, \"cut-b\": {\"file\": \"img.png\"},",
     {parseErrorLine, libraryDescription},
     true,
     {"cut-a", "cut-b"}},
    {"CutInsideAnEntry",
     "{\"textures\": {\"part-a\": {\"file\": \"img.png\"}, \"part-b\": {\"repeated\": true, \"fi",
     {parseErrorLine, libraryDescription, "TextureManager: Missing FILE property for [part-b]"},
     true,
     {"part-a"},
     {"part-b"}},
    {"CutBeforeAValue",
     "{\"textures\": {\"value-a\": {\"file\": \"img.png\"}, \"value-b\": {\"file\": ",
     {parseErrorLine, libraryDescription,
      "TextureManager: Invalid file for [value-b]: [json.exception.type_error.302] type must be "
      "string, but is null"},
     true,
     {"value-a"},
     {"value-b"}},
    {"NumberTooLarge",
     "{\"textures\": {\"huge-a\": {\"file\": \"img.png\"}, \"huge-b\": {\"file\": \"img.png\","
     " \"repeated\": 1e999}}}",
     {parseErrorLine, libraryDescription,
      "TextureManager: Invalid repeated for [huge-b]: [json.exception.type_error.302] type must "
      "be boolean, but is null"},
     true,
     {"huge-a"},
     {"huge-b"}},
    {"DuplicateNamesKeepTheLaterValue",
     "{\"textures\": {\"dup\": {\"file\": \"missing.png\"}, \"dup\": {\"file\": \"img.png\"}}}",
     {},
     true,
     {"dup"}},
};

// Names the case in test listings instead of a byte dump.
void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameterized fixture has no state; each case builds its own directory in the test body.
class ManifestWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(ManifestWalkTest, WritesItsLinesInOrderAndRegistersWhatItWalked) {
    const WalkCase& c = GetParam();
    // Relative paths such as "img.png" and "assets/textures.json" resolve inside the scratch
    // directory for the rest of the test.
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    // The picture that the valid entries name, so that whether an entry registers depends on the
    // manifest alone.
    makePng("img.png", 4, 3);
    // A null manifest writes no file, which is how the "NoFile" case reaches the open failure.
    if (c.manifest != nullptr) {
        writeFile("assets/textures.json", c.manifest);
    }
    // The placeholder is swapped for the parser's message on this manifest's text; "NoFile" has no
    // placeholder, so jsonParseMessage never receives its null manifest.
    std::vector<std::string> expected = c.lines;
    for (std::string& line : expected) {
        if (line == libraryDescription) {
            line = jsonParseMessage(c.manifest);
        }
    }

    // Starting from the opposite of the expected value makes the result check fail unless the
    // loader's return value was actually stored.
    bool result = !c.result;
    const auto lines = programLines(
        stderrLinesOf([&] { result = TextureManager::loadFromFile("assets/textures.json"); }));

    EXPECT_EQ(lines, expected);
    EXPECT_EQ(result, c.result);
    for (const std::string& key : c.registered) {
        EXPECT_TRUE(TextureManager::exists(key)) << key;
    }
    // Keys from entries that were refused, cut off or overridden; "" covers the name a string root
    // is reported under.
    for (const std::string& key : c.notRegistered) {
        EXPECT_FALSE(TextureManager::exists(key)) << key;
    }
}

// The name generator labels each instance with its case name, so every name in walkCases must be
// unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Manifests, ManifestWalkTest, testing::ValuesIn(walkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ManifestLinesTest, ParseErrorDescriptionIsTheLibrarysOwnText) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    writeFile("assets/textures.json", "");
    const auto lines =
        programLines(stderrLinesOf([] { TextureManager::loadFromFile("assets/textures.json"); }));
    // An empty manifest yields the same four lines as the "Empty" case, and the description is the
    // second of them.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], jsonParseMessage(""));
    // rfind with position 0 only matches at the start, so this checks that the description begins
    // with the parse-error prefix and ignores the rest of the message.
    EXPECT_EQ(
        lines[1].rfind("[json.exception.parse_error.101] parse error at line 1, column 1: ", 0),
        0u);
}

// The path with a space and mixed case is reported exactly as passed, without being normalised.
TEST(ManifestLinesTest, OpenFailureLineRepeatsThePathAsGiven) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    const auto lines = programLines(
        stderrLinesOf([] { EXPECT_FALSE(TextureManager::loadFromFile("no such/Dir/t.json")); }));
    EXPECT_EQ(lines,
              std::vector<std::string>{"TextureManager: Unable to open file no such/Dir/t.json."});
}

// The walk's own lines as each registry writes them.
struct RegistryLines {
    // Matches the loadFromFile signature of all three registries, which take the path by value.
    bool (*loadFromFile)(std::string path);
    const char* root;
    Lines openFailure;
    Lines missingRoot;
    Lines missingProperty;
};

// Each registry names itself and its root key in the same lines; only the required property
// differs: FILE for textures and sounds, TEXTURE for sprites.
const RegistryLines registryLines[] = {
    {TextureManager::loadFromFile,
     "textures",
     {"TextureManager: Unable to open file walk/none.json."},
     {"TextureManager: Error while parsing JSON.", "validateJson: Missing prop: textures.",
      "TextureManager: Missing properties in texturesfile."},
     {"TextureManager: Missing FILE property for [walk-entry]"}},
    {SpriteManager::loadFromFile,
     "sprites",
     {"SpriteManager: Unable to open file walk/none.json."},
     {"SpriteManager: Error while parsing JSON.", "validateJson: Missing prop: sprites.",
      "SpriteManager: Missing properties in spritesfile."},
     {"SpriteManager: Missing TEXTURE property for [walk-entry]"}},
    {SoundManager::loadFromFile,
     "sounds",
     {"SoundManager: Unable to open file walk/none.json."},
     {"SoundManager: Error while parsing JSON.", "validateJson: Missing prop: sounds.",
      "SoundManager: Missing properties in soundsfile."},
     {"SoundManager: Missing FILE property for [walk-entry]"}},
};

TEST(ManifestLinesTest, EachRegistryWritesTheWalkLinesUnderItsOwnName) {
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    for (const RegistryLines& r : registryLines) {
        SCOPED_TRACE(r.root);
        // Starting at true lets the open failure show as a change to false.
        bool result = true;
        Lines lines =
            programLines(stderrLinesOf([&] { result = r.loadFromFile("walk/none.json"); }));
        EXPECT_EQ(lines, r.openFailure);
        EXPECT_FALSE(result);

        // A comment: the parse fails before the root begins. The library's description line is
        // the second one.
        writeFile("walk/comment.json", std::string("// ") + r.root);
        // The comment text contains the root name, so the file fails to parse and no root is
        // found, giving four lines.
        lines = programLines(stderrLinesOf([&] { result = r.loadFromFile("walk/comment.json"); }));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], jsonParseMessage(std::string("// ") + r.root));
        // The description line depends on the parser, so it is checked on its own above and then
        // removed before comparing the registry's own three lines.
        lines.erase(lines.begin() + 1);
        EXPECT_EQ(lines, r.missingRoot);
        EXPECT_FALSE(result);

        // "File" and "Texture" are capitalised, so neither matches the lowercase property each
        // registry looks for and the entry is reported as missing it.
        writeFile("walk/entry.json",
                  std::string("{\"") + r.root +
                      "\": {\"walk-entry\": {\"File\": \"x\", \"Texture\": \"x\"}}}");
        lines = programLines(stderrLinesOf([&] { result = r.loadFromFile("walk/entry.json"); }));
        EXPECT_EQ(lines, r.missingProperty);
        // A missing property costs only a line; the load still succeeds because the root was
        // found.
        EXPECT_TRUE(result);
    }
}

// Names are checked in list order and the check stops at the first absent one: "b" is reported and
// "z" never is.
TEST(ValidateJsonTest, ReportsOnlyTheFirstMissingName) {
    const nlohmann::json document = {{"a", 1}, {"c", nullptr}};
    bool result = true;
    auto lines = stderrLinesOf([&] { result = validateJson(document, {"a", "b", "z"}); });
    EXPECT_FALSE(result);
    EXPECT_EQ(lines, std::vector<std::string>{"validateJson: Missing prop: b."});

    // A member holding null is present.
    lines = stderrLinesOf([&] { result = validateJson(document, {"c", "a"}); });
    EXPECT_TRUE(result);
    EXPECT_TRUE(lines.empty());
}

// With no names to look for, the check passes before looking at the document's type.
TEST(ValidateJsonTest, EmptyListIsTrueEvenForANonObject) {
    bool result = false;
    const auto lines = stderrLinesOf([&] { result = validateJson(nlohmann::json(5), {}); });
    EXPECT_TRUE(result);
    EXPECT_TRUE(lines.empty());
}

// An array holding the string "textures" has no member of that name, so the lookup fails as it
// would for a missing key.
TEST(ValidateJsonTest, NonObjectHasNoMembers) {
    bool result = true;
    const auto lines = stderrLinesOf(
        [&] { result = validateJson(nlohmann::json::array({"textures"}), {"textures"}); });
    EXPECT_FALSE(result);
    EXPECT_EQ(lines, std::vector<std::string>{"validateJson: Missing prop: textures."});
}

} // namespace
