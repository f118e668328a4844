// The fixed-step driver: the show's frame work at a fixed time step into an off-screen target.
#include "app/Driver.hpp"

#include "app/App.hpp"
#include "app/Fade.hpp"
#include "scenes/Ball.hpp"
#include "scenes/BallScene.hpp"
#include "scenes/IntroScene.hpp"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

bool parseShowTime(const char* text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds >= 0.0 && seconds <= 36000.0;
}

namespace {

// GL_BGRA, which OpenGL 1.2 added: Windows' own OpenGL header stops at 1.1.
const GLenum bgra = 0x80E1;

// Reads the whole number at text, moving text past its digits; false without a digit. Six digits
// at most: more is no size, and the number cannot overflow.
bool readDimension(const char*& text, unsigned& value) {
    const char* const start = text;
    value = 0;
    while (*text >= '0' && *text <= '9' && text - start < 6) {
        value = value * 10 + static_cast<unsigned>(*text - '0');
        ++text;
    }
    return text != start;
}

} // namespace

bool parseFrameSize(const char* text, sf::Vector2u& size) {
    sf::Vector2u read;
    if (!readDimension(text, read.x) || *text != 'x' || !readDimension(++text, read.y) ||
        *text != '\0' || read.x < smallestFrame.x || read.y < smallestFrame.y ||
        read.x > largestFrame.x || read.y > largestFrame.y) {
        return false;
    }
    size = read;
    return true;
}

Parsed readSizeOption(const ProgramHelp& help, int argc, char** argv, int& i, sf::Vector2u& size) {
    if (i + 1 == argc) {
        return usageError(help, "--size needs a size");
    }
    if (!parseFrameSize(argv[++i], size)) {
        return usageError(help, std::string("--size takes ") + frameSizeForm + ", not " + argv[i]);
    }
    return Parsed::Run;
}

long frameShowing(double seconds) {
    // A microsecond is 6e-5 of a frame.
    return static_cast<long>(std::floor(seconds * 60.0 + 6e-5)) + 1;
}

bool createFrameTarget(sf::RenderTexture& target, sf::Vector2u size) {
    if (!target.create(size.x, size.y)) {
        return false;
    }
    fitPicture(target, size);
    return true;
}

bool stepFrame(sf::RenderTexture& target, float dt) {
    renderFrame(target, dt);
    target.display();
    // Hands the frame to the renderer now: a software renderer otherwise queues the drawing of
    // frames nobody reads back, and does it all at once much later.
    glFlush();
    return running;
}

bool passFrame(float dt) {
    advanceFrame(dt);
    return running;
}

sf::Image frameImage(const sf::RenderTexture& target) {
    // The frame is cleared to transparent black; a window ignores alpha, so an image of the
    // frame must too.
    sf::Image image = target.getTexture().copyToImage();
    const sf::Vector2u size = image.getSize();
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color colour = image.getPixel(x, y);
            colour.a = 255;
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

std::size_t frameBytes(sf::Vector2u size) {
    return std::size_t{size.x} * size.y * 4;
}

void readFrame(sf::RenderTexture& target, std::uint8_t* pixels) {
    // Binds the target's frame buffer for reading; the read waits for the frame's drawing.
    if (!target.setActive(true)) {
        return;
    }
    const sf::Vector2u size = target.getSize();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y), bgra,
                 GL_UNSIGNED_BYTE, pixels);
}

void resetShow() {
    running = true;
    scene = Scene::Intro;
    fadeAlpha = 0.0f;
    fadeSpeed = 0.0f;
    fadeMode = FadeMode::None;
    intro = IntroState{};
    ballScene = BallSceneState{};
    balls.clear();
}

bool createReplay(Replay& replay, sf::Vector2u size) {
    return createFrameTarget(replay.picture, size);
}

void seekFrame(Replay& replay, long frame) {
    frame = std::max(1L, frame);
    if (frame == replay.frame) {
        return;
    }
    if (frame < replay.frame) {
        resetShow();
        replay.frame = 0;
    }
    // A frame that begins in the Quit scene is the show's last, so it is the one to look at.
    while (replay.frame + 1 < frame && running && scene != Scene::Quit) {
        passFrame(fixedStep);
        replay.frame += 1;
    }
    if (running) {
        stepFrame(replay.picture, fixedStep);
        replay.frame += 1;
    }
}
