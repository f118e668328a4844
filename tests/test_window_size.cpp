// The size of the show's window for the room the screen's work area leaves inside its frame:
// the picture's own where it fits, else the largest of the picture's shape that does.
#include "app/App.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, IsThePicturesWhereItFitsAndOfItsShapeWhereNot) {
    const struct {
        sf::Vector2u room;
        sf::Vector2u size;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}}, // exactly room for it
        {{2560, 1400}, {1920, 1080}}, // more room: never larger than the picture
        {{0, 0}, {1920, 1080}},       // nothing known of the room
        {{1912, 1053}, {1872, 1053}}, // a 1920 x 1080 screen less a frame: as high as fits
        {{1366, 728}, {1294, 728}},   // a laptop's screen less a task bar and a frame
        {{1366, 768}, {1365, 768}},   // a bare 1366 x 768 screen: one column short of 16:9
        {{1000, 1080}, {1000, 562}},  // a narrow room: as wide as fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.x) + "x" + std::to_string(c.room.y));
        EXPECT_EQ(windowedSize(c.room), c.size);
    }
}

} // namespace
