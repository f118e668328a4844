// The ball scene: the shader background fades in, then seven logos bounce one after another,
// and the show ends after the last one.
#include "scenes/BallScene.hpp"

#include "app/Fade.hpp"
#include "assets/SpriteManager.hpp"
#include "scenes/Ball.hpp"

const char* const ballLaunchOrder[ballCount] = {"mirel",   "tosk",    "vantor", "greets",
                                                "fennick", "grumbel", "quade"};

namespace {

const float ballsStartAfter = 4.0f;

void setUpBallScene() {
    ballScene.background = SpriteManager::get("black");
    fadeAlpha = 1.0f;
    fadeMode = FadeMode::FromBlack;
    fadeSpeed = 0.5f;
    // A missing sprite has been reported by the registry and yields no ball.
    for (const char* key : ballLaunchOrder) {
        createBall(SpriteManager::get(key));
    }
    ballScene.setup = false;
}

// Moves the sequence to the next ball; past the last one the sequence is over.
void nextBall() {
    ballScene.currentBall += 1;
    if (ballScene.currentBall >= static_cast<int>(balls.size())) {
        ballScene.currentBall = -1;
        ballScene.allBallsDone = true;
    }
}

} // namespace

Scene stepBallScene(float dt) {
    if (ballScene.setup) {
        setUpBallScene();
    }
    ballScene.sceneTime += dt;
    if (ballScene.ballsStarted == 0 && ballScene.sceneTime > ballsStartAfter) {
        nextBall();
        ballScene.ballsStarted = 1;
    }
    if (ballScene.ballsStarted == 1 && ballScene.currentBall >= 0) {
        updateBall(*balls[ballScene.currentBall], dt);
        if (balls[ballScene.currentBall]->done) {
            nextBall();
        }
    }
    return ballScene.allBallsDone ? Scene::Quit : Scene::Balls;
}

void drawBallScene(sf::RenderTarget& target) {
    backgroundShader().setUniform("iTime", ballScene.sceneTime);
    if (ballScene.background != nullptr) {
        target.draw(*ballScene.background, sf::RenderStates(&backgroundShader()));
    }
    // Only the ball in flight is shown; after a hand-over that is the new one, at its start.
    if (ballScene.ballsStarted == 1 && ballScene.currentBall >= 0) {
        Ball& ball = *balls[ballScene.currentBall];
        ball.sprite->setPosition(ball.x, ball.y);
        target.draw(*ball.sprite);
    }
}
