// The letters the preview writes its lines with: a file name in a script its font lacks is shown
// as the letters' codes, not as boxes. Built for Windows, whose graphics library tells which
// letters a font has; the font is the one the preview uses there, beside the program.
#include "Preview.hpp"
#include "platform/Platform.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PreviewLetters, ThoseTheFontLacksAreShownAsTheirCodes) {
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(monospaceFontFile()));
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"TextureManager: Unable to load file assets/images/tosk.png.",
         "TextureManager: Unable to load file assets/images/tosk.png."},
        {"assets/images/fehlt-\xc3\xb6\xc3\x9f\xc3\xa9.png", // ö, ß and é are in the font
         "assets/images/fehlt-\xc3\xb6\xc3\x9f\xc3\xa9.png"},
        {"fehlt-\xc3\xb6\xe6\x97\xa5\xe6\x9c\xac.png", "fehlt-\xc3\xb6<U+65E5><U+672C>.png"},
        {"\xf0\x9f\x8e\xb5.wav", "<U+1F3B5>.wav"}, // beyond the first 65536 letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        const sf::String shown =
            lettersTheFontShows(font, sf::String::fromUtf8(line.begin(), line.end()));
        const std::basic_string<sf::Uint8> utf8 = shown.toUtf8();
        EXPECT_EQ(std::string(utf8.begin(), utf8.end()), c.shown);
    }
}

} // namespace
