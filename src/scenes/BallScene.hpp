// The ball scene: the shader background fades in, then seven logos bounce one after another.
#pragma once

#include "scenes/Scene.hpp"

#include <SFML/Graphics.hpp>

struct BallSceneState {
    bool setup = true;
    sf::Sprite* background = nullptr;
    float sceneTime = 0.0f;
    int ballsStarted = 0;
    int currentBall = -1;
    bool allBallsDone = false;
};

extern BallSceneState ballScene;

// The shader that draws the background, built on its first use and loaded at start-up. Building
// it opens the display, so it comes after requireDisplay.
sf::Shader& backgroundShader();

// The sprite keys of the balls, in launch order.
const int ballCount = 7;
extern const char* const ballLaunchOrder[ballCount];

// Advances the ball scene by dt: its set-up, its time, the ball in flight (its sounds and bounce
// log) and the hand-over to the next ball. Returns Quit once the last ball is done.
Scene stepBallScene(float dt);

// Draws the shaded background at the scene's time, then the ball in flight, if any.
void drawBallScene(sf::RenderTarget& target);
