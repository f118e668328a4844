// Writes and loads the small show the scene and end-to-end tests run on.
#include "support/ShowFixture.hpp"

#include "app/App.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <sstream>

// The ball textures are written in this order, and ballColour(i) gives each one the colour of its
// index, so a test can tell a ball's key from its pixels.
const std::vector<std::string> ballKeys = {"mirel",   "tosk",    "vantor", "greets",
                                           "fennick", "grumbel", "quade"};

namespace {

const char* const passthroughVertex = R"(
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// Packs the colour as 0xRRGGBBAA, the layout that sf::Color's integer constructor unpacks again in
// makePng and makeCheckedPng.
unsigned rgba(const sf::Color& colour) {
    return colour.toInteger();
}

// A linear search: a key listed more than once is left out once, with no other effect.
bool leftOut(const ShowFixture& fixture, const std::string& key) {
    return std::find(fixture.leftOut.begin(), fixture.leftOut.end(), key) != fixture.leftOut.end();
}

} // namespace

// Red rises by 30 and green falls by 20 per index while blue stays 0, so index 0 gives (40, 200,
// 0) and index 6 gives (220, 80, 0), seven distinct colours.
sf::Color ballColour(std::size_t index) {
    return sf::Color(static_cast<sf::Uint8>(40 + 30 * index),
                     static_cast<sf::Uint8>(200 - 20 * index), 0);
}

// Rounds iTime to whole milliseconds before splitting it: 1.2345 s becomes 1235 ms, written as red
// 211 (1235 mod 256) and green 4.
std::string timeShaderSource() {
    return R"(
uniform float iTime;
void main() {
    float ms = floor(iTime * 1000.0 + 0.5);
    gl_FragColor = vec4(mod(ms, 256.0) / 255.0, floor(ms / 256.0) / 255.0, 1.0, 1.0);
}
)";
}

// Reverses the shader's split: red 211 and green 4 read back as 211 + 256 * 4 = 1235.
int shaderMilliseconds(const sf::Color& pixel) {
    return pixel.r + 256 * pixel.g;
}

void writeShowFixture(const std::string& dir, const ShowFixture& fixture) {
    // The black overlay is always plain; only the logos and balls follow checked.
    const auto makePicture = fixture.checked ? makeCheckedPng : makePng;
    const char* const logoOrigin =
        fixture.checked ? R"(, "originX": 100.25, "originY": 50.25)" : R"(, "autocenter": true)";
    writeFile(dir + "/config.json", fixture.config);
    makePng(dir + "/assets/black.png", 1920, 1080, rgba(sf::Color::Black));
    makePicture(dir + "/assets/pk1.png", logoWidth, logoHeight, rgba(logoAColour));
    makePicture(dir + "/assets/pk2.png", logoWidth, logoHeight, rgba(logoBColour));
    std::ostringstream textures;
    std::ostringstream sprites;
    textures << R"({"textures": {"black": {"file": "assets/black.png"},)"
             << R"("pk1": {"file": "assets/pk1.png"}, "pk2": {"file": "assets/pk2.png"})";
    sprites << R"({"sprites": {)";
    // Starts empty and becomes a comma after the first sprite written, so the manifest stays valid
    // JSON whichever keys are left out.
    const char* separator = "";
    for (const std::string key : {"black", "pk1", "pk2"}) {
        if (!leftOut(fixture, key)) {
            sprites << separator << '"' << key << R"(": {"texture": ")" << key << '"'
                    << (key == "black" ? "" : logoOrigin) << "}";
            separator = ", ";
        }
    }
    for (std::size_t i = 0; i < ballKeys.size(); ++i) {
        const std::string& key = ballKeys[i];
        makePicture(dir + "/assets/" + key + ".png", fixture.ballWidth, fixture.ballHeight,
                    rgba(ballColour(i)));
        // Every ball's picture and texture entry is written even when its sprite is left out, so
        // only the sprite manifest changes.
        textures << ", \"" << key << R"(": {"file": "assets/)" << key << R"(.png"})";
        if (!leftOut(fixture, key)) {
            sprites << separator << '"' << key << R"(": {"texture": ")" << key << R"("})";
            separator = ", ";
        }
    }
    // Each stream opened two braces, the object and its inner map, and both are closed here.
    writeFile(dir + "/assets/textures.json", textures.str() + "}}");
    writeFile(dir + "/assets/sprites.json", sprites.str() + "}}");
    // Given samples are written with the fixture's rate and channels; without them makeWav's 0.1 s
    // tone is used, and without sound no WAV is written and the manifest lists no sounds.
    if (fixture.withSound && !fixture.bounceSamples.empty()) {
        writeWav(dir + "/assets/bounce.wav", fixture.bounceRate, fixture.bounceChannels,
                 fixture.bounceSamples);
    } else if (fixture.withSound) {
        makeWav(dir + "/assets/bounce.wav", 0.1f);
    }
    if (fixture.withSound) {
        writeFile(dir + "/assets/sounds.json",
                  R"({"sounds": {"bounce": {"file": "assets/bounce.wav"}}})");
    } else {
        writeFile(dir + "/assets/sounds.json", R"({"sounds": {}})");
    }
    writeFile(dir + "/assets/shaders/passthrough.vert", passthroughVertex);
    writeFile(dir + "/assets/shaders/bg.frag", timeShaderSource());
}

void loadSharedFixture() {
    // Keys registered before are reported as taken and keep their objects, so loading again
    // changes nothing but the shader.
    ScratchDir dir;
    ShowFixture fixture;
    fixture.withSound = false;
    writeShowFixture(dir.path, fixture);
    // Declared after dir, so the working directory is restored before the scratch folder is
    // removed; meanwhile the manifests' relative asset paths resolve inside it.
    ScopedCwd cwd(dir.path);
    // What loadAssets writes to standard error is captured and discarded.
    stderrLinesOf(loadAssets);
}
