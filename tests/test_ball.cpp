// The bouncing ball: fixed-step gravity, floor and wall bounces, the bounce log and a sound per
// impact.
#include "assets/SoundManager.hpp"
#include "scenes/Ball.hpp"
#include "support/TestSupport.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// One frame at the show's 60 frames per second; most tests step the ball by this.
const float frameTime = 1.0f / 60.0f;
// The registry writes this line each time the ball plays "bounce" while no sound of that key is
// registered, so counting these lines counts impacts.
const std::string missingBounceLine = "SoundManager: Sound with key bounce does not exist.";

// Like the registry's sprites, these live until the process ends.
sf::Sprite* spriteOfSize(unsigned width, unsigned height) {
    // The sprite keeps a reference to this texture, so the texture must outlive it; neither is
    // ever deleted.
    sf::Texture* texture = new sf::Texture();
    if (!texture->create(width, height)) {
        throw std::runtime_error("cannot create a texture");
    }
    return new sf::Sprite(*texture);
}

// Default stream formatting with six significant digits, so -1152 prints as "-1152" and -19.2 as
// "-19.2".
std::string printed(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

TEST(Ball, CreateBallStartsAtTheUpperLeftWithTheSizeOfTheWholeTexture) {
    sf::Sprite* sprite = spriteOfSize(300, 200);
    sprite->setTextureRect(sf::IntRect(10, 10, 50, 40));
    sprite->setOrigin(25.0f, 20.0f);
    // balls is shared by every test in the process, so only its growth is checked.
    const std::size_t before = balls.size();

    Ball* ball = createBall(sprite);

    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(balls.size(), before + 1);
    EXPECT_EQ(balls.back(), ball);
    // The start is (20, 180) and the size is the whole 300 x 200 texture; the 50 x 40 texture rect
    // and the origin play no part.
    EXPECT_EQ(ball->x, 20.0f);
    EXPECT_EQ(ball->y, 180.0f);
    EXPECT_EQ(ball->xspeed, 280.0f);
    EXPECT_EQ(ball->yspeed, 0.0f);
    EXPECT_EQ(ball->sprite, sprite);
    EXPECT_EQ(ball->width, 300);
    EXPECT_EQ(ball->height, 200);
    EXPECT_EQ(ball->bouncesLeft, 30);
    EXPECT_FALSE(ball->done);
}

TEST(Ball, CreateBallMakesNothingWithoutASpriteOrItsTexture) {
    sf::Sprite withoutTexture;
    const std::size_t before = balls.size();
    // A null sprite and a sprite with no texture both give nullptr and leave balls unchanged.
    EXPECT_EQ(createBall(nullptr), nullptr);
    EXPECT_EQ(createBall(&withoutTexture), nullptr);
    EXPECT_EQ(balls.size(), before);
}

// The worked case: a 200 x 200 ball at 60 frames per second.
TEST(Ball, TwoHundredPixelBallBouncesThirtyTimesAndIsDoneOnCall879) {
    Ball& ball = *createBall(spriteOfSize(200, 200));
    std::vector<int> bounceCalls;
    std::vector<float> speeds;
    int calls = 0;
    std::vector<std::string> log;
    stderrLinesOf([&] {
        log = stdoutLinesOf([&] {
            // The 2000-call cap ends the loop if the ball never finishes.
            while (!ball.done && calls < 2000) {
                const int bouncesBefore = ball.bouncesLeft;
                updateBall(ball, frameTime);
                ++calls;
                if (ball.bouncesLeft != bouncesBefore) {
                    bounceCalls.push_back(calls);
                    speeds.push_back(ball.yspeed);
                    // A bounce puts the ball's bottom edge on the floor at 1070, so a 200-pixel
                    // ball sits at y = 870.
                    EXPECT_EQ(ball.y + static_cast<float>(ball.height), 1070.0f)
                        << "after the bounce on call " << calls;
                }
            }
        });
    });

    EXPECT_EQ(calls, 879);
    ASSERT_EQ(bounceCalls.size(), 30u);
    EXPECT_EQ(bounceCalls.front(), 60);
    EXPECT_EQ(bounceCalls.back(), 879);
    std::vector<int> gaps;
    for (std::size_t i = 1; i < bounceCalls.size(); ++i) {
        gaps.push_back(bounceCalls[i] - bounceCalls[i - 1]);
    }
    EXPECT_EQ(gaps[0], 98);
    EXPECT_EQ(gaps[1], 82);
    EXPECT_EQ(gaps[2], 69);
    for (std::size_t i = 1; i < gaps.size(); ++i) {
        EXPECT_LE(gaps[i], gaps[i - 1]) << "gap " << i;
    }
    // From the 16th bounce on, the next comes 15 calls later.
    for (std::size_t i = 15; i < gaps.size(); ++i) {
        EXPECT_EQ(gaps[i], 15) << "gap after bounce " << i + 1;
    }

    // Each bounce writes two lines, "bouncing!" and the new speed, so 30 bounces make 60 lines.
    ASSERT_EQ(log.size(), 60u);
    // Sixty calls of gravity at 24 each give 1440; the floor reverses that and keeps 0.8 of it, so
    // the speed is -1152.
    EXPECT_EQ(log[1], "yspeed is now -1152");
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        EXPECT_EQ(log[2 * i], "bouncing!");
        EXPECT_EQ(log[2 * i + 1], "yspeed is now " + printed(speeds[i]));
    }
}

TEST(Ball, GravityIsAddedOncePerCallEvenWithoutTime) {
    Ball& ball = *createBall(spriteOfSize(200, 200));
    for (int call = 1; call <= 5; ++call) {
        updateBall(ball, 0.0f);
        // Gravity adds 24 per call whatever dt is, and with dt = 0 the ball does not move.
        EXPECT_EQ(ball.yspeed, 24.0f * call);
    }
    EXPECT_EQ(ball.x, 20.0f);
    EXPECT_EQ(ball.y, 180.0f);
    EXPECT_EQ(ball.bouncesLeft, 30);
}

TEST(Ball, FirstWallBounceIsAgainstTheRightWallAndTheNextAgainstTheLeft) {
    Ball& ball = *createBall(spriteOfSize(200, 200));
    float lastX = ball.x;
    stderrLinesOf([&] {
        stdoutLinesOf([&] {
            while (ball.xspeed > 0.0f && !ball.done) {
                lastX = ball.x;
                updateBall(ball, frameTime);
            }
        });
    });
    EXPECT_EQ(ball.xspeed, -280.0f);
    // The right wall is at 1910, so a 200-wide ball is put back to 1910 - 200 = 1710 and its
    // xspeed is negated.
    EXPECT_EQ(ball.x, 1710.0f);
    // The call before the bounce started at lastX; one more frame's move would have carried the
    // right edge past 1910.
    EXPECT_GT(lastX + frameTime * 280.0f + 200.0f, 1910.0f);

    stderrLinesOf([&] {
        stdoutLinesOf([&] {
            while (ball.xspeed < 0.0f && !ball.done) {
                updateBall(ball, frameTime);
            }
        });
    });
    EXPECT_EQ(ball.xspeed, 280.0f);
    // The left wall puts the ball back at x = 10.
    EXPECT_EQ(ball.x, 10.0f);
}

namespace {

// Touching a limit exactly does not bounce; each row is one call with dt = 0.
struct LimitCase {
    const char* name;
    float x, y, xspeed;
    float expectedX, expectedY, expectedXspeed;
    bool floorBounce;
    std::size_t impacts;
};
const LimitCase limitCases[] = {
    {"touching the floor", 20.0f, 870.0f, 280.0f, 20.0f, 870.0f, 280.0f, false, 0},
    {"past the floor", 20.0f, 870.5f, 280.0f, 20.0f, 870.0f, 280.0f, true, 1},
    {"touching the right wall", 1710.0f, 180.0f, 280.0f, 1710.0f, 180.0f, 280.0f, false, 0},
    {"past the right wall", 1710.5f, 180.0f, 280.0f, 1710.0f, 180.0f, -280.0f, false, 1},
    {"touching the left wall", 10.0f, 180.0f, -280.0f, 10.0f, 180.0f, -280.0f, false, 0},
    {"past the left wall", 9.5f, 180.0f, -280.0f, 10.0f, 180.0f, 280.0f, false, 1},
    {"floor and wall at once", 1710.5f, 870.5f, 280.0f, 1710.0f, 870.0f, -280.0f, true, 2},
};

Ball ballFor(const LimitCase& c) {
    // The fields in order are x, y, xspeed, yspeed, sprite, width, height, bouncesLeft and done;
    // each case starts with no sprite, no vertical speed and 30 bounces left.
    return Ball{c.x, c.y, c.xspeed, 0.0f, nullptr, 200, 200, 30, false};
}

} // namespace

TEST(Ball, LimitsAreStrict) {
    for (const LimitCase& c : limitCases) {
        Ball ball = ballFor(c);
        std::vector<std::string> log;
        stderrLinesOf([&] { log = stdoutLinesOf([&] { updateBall(ball, 0.0f); }); });
        EXPECT_EQ(ball.x, c.expectedX) << c.name;
        EXPECT_EQ(ball.y, c.expectedY) << c.name;
        EXPECT_EQ(ball.xspeed, c.expectedXspeed) << c.name;
        // With no floor bounce the speed is gravity's 24 alone; a floor bounce turns 24 into -24 *
        // 0.8 = -19.2.
        EXPECT_EQ(ball.yspeed, c.floorBounce ? -19.2f : 24.0f) << c.name;
        EXPECT_EQ(ball.bouncesLeft, c.floorBounce ? 29 : 30) << c.name;
        const std::vector<std::string> expectedLog =
            c.floorBounce ? std::vector<std::string>{"bouncing!", "yspeed is now -19.2"}
                          : std::vector<std::string>{};
        EXPECT_EQ(log, expectedLog) << c.name;
    }
}

// Every impact sounds "bounce" once: with no such sound registered, the registry reports each
// attempt.
TEST(Ball, EveryImpactPlaysTheBounceSound) {
    // Once "bounce" is registered, impacts write no line, so there would be nothing left to count.
    if (SoundManager::exists("bounce")) {
        GTEST_SKIP() << "another test in this process registered \"bounce\"; run this test "
                        "alone, as ctest does";
    }
    for (const LimitCase& c : limitCases) {
        Ball ball = ballFor(c);
        std::vector<std::string> errors;
        stdoutLinesOf([&] { errors = stderrLinesOf([&] { updateBall(ball, 0.0f); }); });
        // A floor and a wall hit in the same call give two lines.
        EXPECT_EQ(errors, std::vector<std::string>(c.impacts, missingBounceLine)) << c.name;
    }
}

TEST(Ball, TheThirtiethFloorBounceFinishesTheBall) {
    // With 2 bounces left, one bounce leaves 1 and the ball goes on; with 1 left, the bounce
    // reaches 0 and sets done.
    for (const int left : {2, 1}) {
        Ball ball{20.0f, 870.5f, 280.0f, 0.0f, nullptr, 200, 200, left, false};
        stderrLinesOf([&] { stdoutLinesOf([&] { updateBall(ball, 0.0f); }); });
        EXPECT_EQ(ball.bouncesLeft, left - 1);
        EXPECT_EQ(ball.done, left == 1);
    }
}

// 9 * 0.8 taken in float is one step above the float nearest to 7.2; in double it rounds to it.
TEST(Ball, TheFloorDampingIsTakenInDoublePrecision) {
    // Gravity takes the speed from -15 to 9, and the floor bounce should give exactly -7.2.
    Ball ball{20.0f, 870.5f, 280.0f, -15.0f, nullptr, 200, 200, 30, false};
    stderrLinesOf([&] { stdoutLinesOf([&] { updateBall(ball, 0.0f); }); });
    EXPECT_EQ(ball.yspeed, -7.2f);
}

// A ball as wide as the field or wider touches both walls at once: it keeps to the middle for its
// whole flight, and its only sounds are its thirty floor bounces.
TEST(Ball, ABallAtLeastAsWideAsTheFieldStaysCentredWithoutWallBounces) {
    if (SoundManager::exists("bounce")) {
        GTEST_SKIP() << "another test in this process registered \"bounce\"; run this test "
                        "alone, as ctest does";
    }
    for (const int width : {1900, 2100}) {
        SCOPED_TRACE(width);
        Ball ball{20.0f, 180.0f, 280.0f, 0.0f, nullptr, width, 200, 30, false};
        // A ball 1900 wide rests at x = 10, touching both walls; a ball 2100 wide rests at x =
        // -90.
        const float centre = (1920.0f - static_cast<float>(width)) / 2.0f;
        std::vector<std::string> errors;
        bool alwaysCentred = true;
        stdoutLinesOf([&] {
            errors = stderrLinesOf([&] {
                while (!ball.done) {
                    updateBall(ball, frameTime);
                    // Checked after every call, not only at the end, so a single step off the
                    // centre fails the test.
                    alwaysCentred = alwaysCentred && ball.x == centre;
                }
            });
        });
        EXPECT_TRUE(alwaysCentred);
        // The 30 floor bounces are the only sounds; touching the walls exactly never counts as an
        // impact.
        EXPECT_EQ(errors, std::vector<std::string>(30, missingBounceLine));
    }
}
