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

Scene runIntroScene(sf::RenderTarget& target, float dt);
