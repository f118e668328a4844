// A small complete show for the scene and end-to-end tests: config.json, the three manifests,
// plain-coloured logos and balls, a black overlay, a bounce sound and a background shader that
// writes its time into the picture.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <cstdint>
#include <string>
#include <vector>

// The sprite keys of the balls, in launch order.
extern const std::vector<std::string> ballKeys;

struct ShowFixture {
    unsigned ballWidth = 100;
    unsigned ballHeight = 1000; // taller than 890: the first update already hits the floor
    bool withSound = true;      // writes the "bounce" sound
    // The "bounce" sound's interleaved samples, rate and channels; empty: a 0.1 s tone at
    // 44.1 kHz, mono.
    std::vector<std::int16_t> bounceSamples;
    unsigned bounceRate = 48000;
    unsigned bounceChannels = 2;
    std::string config = "{}";
    std::vector<std::string> leftOut; // sprite keys not written to the sprite manifest
    // Logos and balls in one-pixel checks of their colour and black, the logos' origin a quarter
    // of a pixel off their centre, so that they lie between whole pixels (but not halfway, where
    // nearest sampling is a tie): how textures are sampled then shows in every frame.
    bool checked = false;
};

// Colours of the pictures: each ball has its own, all without blue, so the background (whose
// blue is always 255) tells them apart.
const sf::Color logoAColour(255, 0, 0);
const sf::Color logoBColour(0, 255, 0);
sf::Color ballColour(std::size_t index);
const unsigned logoWidth = 200;
const unsigned logoHeight = 100;

// The background shader: red and green hold the low and high byte of iTime in milliseconds.
std::string timeShaderSource();
// The time the shader wrote at a pixel, in milliseconds.
int shaderMilliseconds(const sf::Color& pixel);

void writeShowFixture(const std::string& dir, const ShowFixture& fixture);

// Loads the in-process fixture (the defaults, without the sound) into the registries the way
// start-up does.
void loadSharedFixture();
