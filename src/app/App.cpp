// The show's start-up, its frame and frame loop, and shutdown.
#include "app/App.hpp"

#include "app/Fade.hpp"
#include "app/Pacing.hpp"
#include "app/ProblemBox.hpp"
#include "assets/Files.hpp"
#include "assets/SoundManager.hpp"
#include "assets/SpriteManager.hpp"
#include "assets/TextureManager.hpp"
#include "platform/Platform.hpp"
#include "scenes/BallScene.hpp"
#include "scenes/IntroScene.hpp"

#include <SFML/System/Err.hpp>
#include <algorithm>
#include <fstream>
#include <iostream>

namespace {

const char* const vertexShaderPath = "assets/shaders/passthrough.vert";
const char* const fragmentShaderPath = "assets/shaders/bg.frag";

// Reads the shader's files as the graphics library does before it compiles them, with its line
// for a file that does not open.
bool readShaderFiles() {
    if (!std::ifstream(vertexShaderPath, std::ios_base::binary)) {
        sf::err() << "Failed to open vertex shader file \"" << vertexShaderPath << "\""
                  << std::endl;
        return false;
    }
    if (!std::ifstream(fragmentShaderPath, std::ios_base::binary)) {
        sf::err() << "Failed to open fragment shader file \"" << fragmentShaderPath << "\""
                  << std::endl;
        return false;
    }
    return true;
}

} // namespace

void loadAssets() {
    // Sprites name textures, so textures load first. Failures are reported by the loaders and
    // the show goes on with what loaded.
    TextureManager::loadFromFile("assets/textures.json");
    SpriteManager::loadFromFile("assets/sprites.json");
    SoundManager::loadFromFile("assets/sounds.json");
    const bool shaderLoaded =
        displayAvailable()
            ? loadShaderFiles(backgroundShader(), vertexShaderPath, fragmentShaderPath)
            : readShaderFiles();
    if (!shaderLoaded) {
        std::cerr << "unable to load the shader" << std::endl;
    }
    fadeOverlay = SpriteManager::get("black");
}

void advanceFrame(float dt) {
    updateFade(dt);
    switch (scene) {
    case Scene::Intro:
        scene = stepIntroScene(dt);
        break;
    case Scene::Balls:
        scene = stepBallScene(dt);
        break;
    case Scene::Quit:
        running = false;
        break;
    }
}

void renderFrame(sf::RenderTarget& target, float dt) {
    const Scene ran = scene;
    advanceFrame(dt);
    target.clear(sf::Color(0, 0, 0, 0));
    // The frame shows the scene that ran in it, as its step left it; the intro's frame that hands
    // over to the ball scene shows none of its logos.
    if (ran == Scene::Intro && scene == Scene::Intro) {
        drawIntroScene(target);
    } else if (ran == Scene::Balls) {
        drawBallScene(target);
    }
    drawFade(target);
}

sf::View letterboxView(sf::Vector2u windowSize) {
    sf::View view(sf::FloatRect(0.0f, 0.0f, pictureWidth, pictureHeight));
    if (windowSize.x == 0 || windowSize.y == 0) {
        return view;
    }
    const float width = static_cast<float>(windowSize.x);
    const float height = static_cast<float>(windowSize.y);
    const float scale = std::min(width / pictureWidth, height / pictureHeight);
    const float shownWidth = pictureWidth * scale / width;
    const float shownHeight = pictureHeight * scale / height;
    view.setViewport(sf::FloatRect((1.0f - shownWidth) / 2.0f, (1.0f - shownHeight) / 2.0f,
                                   shownWidth, shownHeight));
    return view;
}

bool showsPictureOneToOne(sf::Vector2u size) {
    return size.x >= pictureWidth && size.y >= pictureHeight &&
           (size.x == pictureWidth || size.y == pictureHeight);
}

void fitPicture(sf::RenderTarget& target, sf::Vector2u size) {
    target.setView(letterboxView(size));
    TextureManager::setSmooth(!showsPictureOneToOne(size));
}

void handleWindowEvent(sf::RenderWindow& target, const sf::Event& event) {
    if (event.type == sf::Event::Closed) {
        running = false;
    } else if (event.type == sf::Event::Resized) {
        fitPicture(target, sf::Vector2u(event.size.width, event.size.height));
    }
}

namespace {

// Centres the window on the screen, each axis clamped so its top-left corner stays on it. SFML
// 2.5 places a new window with its height centred against the screen's width; 2.6 already
// centres it. Either way the window is placed here, at the size it has now: one resized before
// this runs is centred at its new size, and its picture letterboxed when the resize event comes.
void centreOnScreen(sf::RenderWindow& target) {
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    const sf::Vector2u size = target.getSize();
    const int x = (static_cast<int>(screen.width) - static_cast<int>(size.x)) / 2;
    const int y = (static_cast<int>(screen.height) - static_cast<int>(size.y)) / 2;
    target.setPosition(sf::Vector2i(std::max(0, x), std::max(0, y)));
}

// The inside of a window whose frame leaves it room of that size.
sf::Vector2u insideOf(const WindowRoom& room) {
    return sf::Vector2u(
        static_cast<unsigned>(std::max(0, room.width - room.frameLeft - room.frameRight)),
        static_cast<unsigned>(std::max(0, room.height - room.frameTop - room.frameBottom)));
}

// Places the window, frame and all, in the middle of the work area.
void centreInRoom(sf::RenderWindow& target, const WindowRoom& room) {
    const sf::Vector2u size = target.getSize();
    const int outerWidth = static_cast<int>(size.x) + room.frameLeft + room.frameRight;
    const int outerHeight = static_cast<int>(size.y) + room.frameTop + room.frameBottom;
    target.setPosition(sf::Vector2i(room.left + std::max(0, (room.width - outerWidth) / 2),
                                    room.top + std::max(0, (room.height - outerHeight) / 2)));
}

} // namespace

sf::Vector2u windowedSize(sf::Vector2u room) {
    if (room.x == 0 || room.y == 0 || (room.x >= pictureWidth && room.y >= pictureHeight)) {
        return sf::Vector2u(pictureWidth, pictureHeight);
    }
    // In whole numbers, so that a side the room sets is exactly the room's.
    const unsigned long wide = static_cast<unsigned long>(room.x) * pictureHeight;
    const unsigned long high = static_cast<unsigned long>(room.y) * pictureWidth;
    if (wide <= high) {
        return sf::Vector2u(room.x, static_cast<unsigned>(wide / pictureWidth));
    }
    return sf::Vector2u(static_cast<unsigned>(high / pictureHeight), room.y);
}

void openWindow() {
    window = new sf::RenderWindow();
    // Full screen keeps the desktop's own mode: the screen is never switched, and the picture is
    // letterboxed into whatever size that is. A window is the picture's size where the work
    // area has room for it with its frame, and as large as fits otherwise.
    const WindowRoom room = windowRoom();
    const sf::Vector2u windowSize = windowedSize(insideOf(room));
    const bool fits = windowSize == sf::Vector2u(pictureWidth, pictureHeight);
    const sf::VideoMode mode = fullscreen ? sf::VideoMode::getDesktopMode()
                                          : sf::VideoMode(windowSize.x, windowSize.y, 32);
    window->create(mode, windowTitle, fullscreen ? sf::Style::Fullscreen : sf::Style::Default,
                   sf::ContextSettings());
    if (!fullscreen && fits) {
        centreOnScreen(*window);
    } else if (!fullscreen) {
        centreInRoom(*window, room);
    }
    showProgramIcon(window->getSystemHandle());
    fitPicture(*window, window->getSize());
    // The frame loop holds the 60 frames a second itself, against a schedule (app/Pacing.hpp).
    // The window's own limit is not set as well: it sleeps after every swap by its own count
    // and the two would fight.
    window->setVerticalSyncEnabled(vsyncEnabled);
    window->setActive(true);
    window->setMouseCursorVisible(false);
    // Show black while the assets load.
    window->clear(sf::Color(0, 0, 0, 255));
    window->display();
}

void closeWindow() {
    window->close();
    delete window;
    window = nullptr;
}

int playShow() {
    openWindow();
    loadAssets();
    // Without a console no one would see what loading reported: the show stops, and its lines
    // are shown in a message box instead.
    if (keptProblems()) {
        closeWindow();
        SoundManager::closeAudio();
        return 1;
    }

    sf::Clock frameClock;
    sf::Clock pacingClock;
    Pacing pacing = startPacing(pacingClock.getElapsedTime(), vsyncEnabled);
    frameClock.restart();
    // running is tested only here, so the frame in which the show is ended is still completed.
    while (running) {
        const float dt = frameClock.restart().asSeconds();
        // The keyboard's state is the whole display's: Escape counts only while the show's
        // window has the focus, not when it is typed into another program.
        if (window->hasFocus() && sf::Keyboard::isKeyPressed(sf::Keyboard::Escape)) {
            running = false;
        }
        sf::Event event;
        while (window->pollEvent(event)) {
            handleWindowEvent(*window, event);
        }
        renderFrame(*window, dt);
        window->display();
        sf::sleep(paceFrame(pacing, pacingClock.getElapsedTime()));
    }

    closeWindow();
    // The sound records stay, but their players and buffers go now, so the audio device is
    // closed in order rather than left open at exit.
    SoundManager::closeAudio();
    return 0;
}
