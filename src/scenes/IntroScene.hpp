// The intro: two logos, each revealed from black and faded back, then the ball scene.
#pragma once

#include "scenes/Scene.hpp"

#include <SFML/Graphics.hpp>

struct IntroState {
    bool setup = true;
    sf::Sprite* introLogoA = nullptr;
    sf::Sprite* introLogoB = nullptr;
    int introStep = 0;
    float stepTimer = 0.0f;
};

extern IntroState intro;

// The sprite keys of the two logos, in the order shown.
extern const char* const introLogos[2];

// Advances the intro by dt: its step timer, the logos' alpha and the fades its steps start.
// Returns the next frame's scene: Balls once its last step is over.
Scene stepIntroScene(float dt);

// Draws the logos as the intro's steps left them: logo A, then logo B, a hidden one skipped.
void drawIntroScene(sf::RenderTarget& target);
