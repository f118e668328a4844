// The picture at sizes other than its own: reading --size, the capture tool and the recorder at
// other sizes against the 1920 x 1080 frames, and how textures are sampled when the picture is
// scaled. The fixture's logos and balls are one-pixel checks, so the sampling shows.
#include "app/App.hpp"
#include "app/Driver.hpp"
#include "assets/TextureManager.hpp"
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// 4.0 s: the first logo, held still; 16.2 s: the first ball in flight, between whole pixels.
const long logoFrame = frameShowing(4.0);
const long ballFrame = frameShowing(16.2);

// A show time that the capture tool reads as the given frame: half a frame before it ends.
std::string timeOfFrame(long frame) {
    return std::to_string((frame - 0.5) / 60.0);
}

TEST(FrameSize, ReadsWidthAndHeightWithinTheRangeAndNothingElse) {
    const std::pair<const char*, sf::Vector2u> sizes[] = {
        {"1920x1080", {1920, 1080}}, {"320x180", {320, 180}},     {"7680x4320", {7680, 4320}},
        {"1366x768", {1366, 768}},   {"1280x1024", {1280, 1024}}, {"0320x0180", {320, 180}},
    };
    for (const auto& [text, expected] : sizes) {
        sf::Vector2u size;
        EXPECT_TRUE(parseFrameSize(text, size)) << text;
        EXPECT_EQ(size, expected) << text;
    }
    for (const char* text :
         {"0x0", "1920", "99999x99999", "-5x10", "1920x1080x3", "319x180", "320x179", "7681x4320",
          "7680x4321", "1920x", "x1080", "", " 1920x1080", "1920X1080", "+1920x1080", "1920x1080 ",
          "1920x-1080", "0000001920x1080", "4294969216x1080"}) {
        sf::Vector2u size(1, 2);
        EXPECT_FALSE(parseFrameSize(text, size)) << '"' << text << '"';
        EXPECT_EQ(size, sf::Vector2u(1, 2)) << "changed by \"" << text << '"';
    }
}

// A command run in folder on the given X server.
ProcessResult runOn(const XvfbServer& server, const std::string& folder,
                    const std::string& command) {
    return runCommand("cd " + quote(folder) + " && DISPLAY=" + server.display + " timeout 280 " +
                      command);
}

TEST(SizeOption, ANonSizeIsOneLineAndStatus2AndWritesNothing) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    XvfbServer server;
    for (const std::string value : {"0x0", "1920", "99999x99999", "-5x10", "1920x1080x3"}) {
        const std::string size = " --size " + quote(value);
        const std::pair<std::string, std::string> runs[] = {
            {"orbelle-capture", quote(ORBELLE_CAPTURE) + size + " 1.0 frame.png"},
            {"orbelle-record", quote(ORBELLE_RECORD) + " --to 1" + size + " show.mp4"},
        };
        for (const auto& [tool, command] : runs) {
            SCOPED_TRACE(tool + size);
            const ProcessResult result = runOn(server, dir.path, command);
            // The line, then the usage, as for every wrong argument.
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                      tool + ": --size takes WIDTHxHEIGHT, from 320x180 to 7680x4320, not " +
                          value);
            EXPECT_NE(result.err.find("\nusage: " + tool + " "), std::string::npos);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
                << "a file was written beside config.json and assets/";
        }
    }
    // x264's 4:2:0 pictures need an even width and height; a frame or a sound track does not.
    const ProcessResult odd =
        runOn(server, dir.path, quote(ORBELLE_RECORD) + " --size 1365x768 show.mp4");
    EXPECT_EQ(odd.status, 2);
    EXPECT_EQ(odd.err.substr(0, odd.err.find('\n')),
              "orbelle-record: a video's width and height must be even, not 1365x768");
    EXPECT_FALSE(fs::exists(dir / "show.mp4"));
    EXPECT_FALSE(fs::exists(dir / "show.mp4.part"));
}

// Where the picture lies in a frame of the given size, worked out here: the scale that fits it
// whole, centred, its edges on whole pixels.
sf::IntRect pictureIn(sf::Vector2u size) {
    const double scale = std::min(size.x / 1920.0, size.y / 1080.0);
    const int width = static_cast<int>(std::floor(1920.0 * scale + 0.5));
    const int height = static_cast<int>(std::floor(1080.0 * scale + 0.5));
    return sf::IntRect(static_cast<int>(std::floor((size.x - 1920.0 * scale) / 2.0 + 0.5)),
                       static_cast<int>(std::floor((size.y - 1080.0 * scale) / 2.0 + 0.5)), width,
                       height);
}

sf::Image part(const sf::Image& image, const sf::IntRect& area) {
    sf::Image cut;
    cut.create(static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    cut.copy(image, 0, 0, area);
    return cut;
}

// Lines of `from` values each resized to `to` values with a triangle filter as wide as a pixel of
// the coarser grid: the usual filter for resizing either way (ImageMagick's Triangle).
std::vector<float> resizeLines(const std::vector<float>& in, unsigned lines, unsigned from,
                               unsigned to) {
    const double scale = static_cast<double>(to) / from;
    const double support = std::max(1.0, 1.0 / scale);
    std::vector<float> out(static_cast<std::size_t>(lines) * to);
    for (unsigned i = 0; i < to; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int first = std::max(0, static_cast<int>(std::ceil(centre - support)));
        const int last =
            std::min(static_cast<int>(from) - 1, static_cast<int>(std::floor(centre + support)));
        for (unsigned line = 0; line < lines; ++line) {
            double sum = 0.0;
            double weights = 0.0;
            for (int j = first; j <= last; ++j) {
                const double weight = std::max(0.0, 1.0 - std::abs(j - centre) / support);
                sum += weight * in[static_cast<std::size_t>(line) * from + j];
                weights += weight;
            }
            out[static_cast<std::size_t>(line) * to + i] = static_cast<float>(sum / weights);
        }
    }
    return out;
}

// image resized to size by resizeLines, its rows first and then its columns, channel by channel.
sf::Image resized(const sf::Image& image, sf::Vector2u size) {
    const sf::Vector2u from = image.getSize();
    sf::Image result;
    result.create(size.x, size.y);
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<float> plane(static_cast<std::size_t>(from.x) * from.y);
        for (unsigned y = 0; y < from.y; ++y) {
            for (unsigned x = 0; x < from.x; ++x) {
                const sf::Color c = image.getPixel(x, y);
                plane[static_cast<std::size_t>(y) * from.x + x] = channel == 0   ? c.r
                                                                  : channel == 1 ? c.g
                                                                                 : c.b;
            }
        }
        // The rows, then the columns of the result, turned into lines.
        const std::vector<float> rows = resizeLines(plane, from.y, from.x, size.x);
        std::vector<float> transposed(static_cast<std::size_t>(size.x) * from.y);
        for (unsigned y = 0; y < from.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                transposed[static_cast<std::size_t>(x) * from.y + y] =
                    rows[static_cast<std::size_t>(y) * size.x + x];
            }
        }
        const std::vector<float> both = resizeLines(transposed, size.x, from.y, size.y);
        for (unsigned y = 0; y < size.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                sf::Color c = result.getPixel(x, y);
                const auto value = static_cast<sf::Uint8>(
                    std::lround(both[static_cast<std::size_t>(x) * size.y + y]));
                (channel == 0 ? c.r : channel == 1 ? c.g : c.b) = value;
                result.setPixel(x, y, c);
            }
        }
    }
    return result;
}

// The checked fixture show, written to a scratch folder for the tools and loaded into this
// process's registries for frames drawn here.
class CheckedShow : public testing::Test {
  protected:
    void SetUp() override {
        ShowFixture fixture;
        fixture.withSound = false;
        fixture.checked = true;
        writeShowFixture(dir.path, fixture);
        if (TextureManager::exists("pk1")) {
            GTEST_SKIP() << "another test in this process registered the show's keys first; run "
                            "this test alone, as ctest does";
        }
        ScopedCwd cwd(dir.path);
        stderrLinesOf(loadAssets);
    }

    // The frame the show draws into target as its frame number `frame`: the frames before it
    // run into a single pixel, their bounce log dropped.
    sf::Image frameOf(long frame, sf::RenderTexture& target) {
        resetShow();
        sf::RenderTexture scratch;
        EXPECT_TRUE(scratch.create(1, 1));
        stdoutLinesOf([&] {
            for (long n = 1; n < frame; ++n) {
                renderFrame(scratch, fixedStep);
            }
            stepFrame(target, fixedStep);
        });
        return frameImage(target);
    }

    // The capture tool's frames at the given frame numbers, with the arguments before them.
    std::vector<sf::Image> capture(const std::string& options, const std::vector<long>& frames) {
        std::string arguments;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            arguments +=
                " " + timeOfFrame(frames[i]) + " " + quote(shots / std::to_string(i)) + ".png";
        }
        const ProcessResult result =
            runOn(server, dir.path, quote(ORBELLE_CAPTURE) + " " + options + arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<sf::Image> images(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(images[i].loadFromFile(shots / std::to_string(i) + ".png"));
        }
        return images;
    }

    ScratchDir dir;
    ScratchDir shots;
    XvfbServer server;
};

TEST_F(CheckedShow, At1920x1080TheCapturesAreTheFramesAsDrawnOneToOneWithOrWithoutSize) {
    // Today's frames: a bare 1920 x 1080 target, its default view, the textures as loaded.
    sf::RenderTexture bare;
    ASSERT_TRUE(bare.create(1920, 1080));
    const sf::Image logo = frameOf(logoFrame, bare);
    const sf::Image ball = frameOf(ballFrame, bare);
    // The ball lies between whole pixels, so smoothing its texture would show.
    TextureManager::setSmooth(true);
    EXPECT_FALSE(sameColours(frameOf(ballFrame, bare), ball)) << "the fixture shows no sampling";
    TextureManager::setSmooth(false);

    for (const std::string options : {"", "--size 1920x1080"}) {
        SCOPED_TRACE(options);
        const std::vector<sf::Image> frames = capture(options, {logoFrame, ballFrame});
        EXPECT_TRUE(sameColours(frames[0], logo));
        EXPECT_TRUE(sameColours(frames[1], ball));
    }
}

TEST_F(CheckedShow, OtherSizesLetterboxThePictureBetweenBlackBars) {
    // 14 s: the ball scene's background covers the picture; the fixture's keeps blue at 255.
    const long background = frameShowing(14.0);
    const struct {
        const char* size;
        sf::IntRect picture;
    } cases[] = {
        {"1280x1024", {0, 152, 1280, 720}},  // bars of 152 rows above and below
        {"2560x1080", {320, 0, 1920, 1080}}, // 1:1, between bars at the sides
        {"1366x768", {0, 0, 1365, 768}},     // the last column left black by rounding
    };
    for (const auto& sized : cases) {
        SCOPED_TRACE(sized.size);
        const sf::Image frame = capture(std::string("--size ") + sized.size, {background})[0];
        sf::Vector2u size;
        ASSERT_TRUE(parseFrameSize(sized.size, size));
        ASSERT_EQ(frame.getSize(), size);
        EXPECT_EQ(boxOf(frame, [](const sf::Color& c) { return c.b == 255; }), sized.picture);
        EXPECT_EQ(pictureIn(size), sized.picture);
        EXPECT_TRUE(blackOutside(frame, sized.picture)) << "the bars are not black";
    }
}

// The frame at a size against the 1920 x 1080 frame resized to it: smooth sampling comes much
// closer than nearest sampling, which drops or doubles whole checks.
TEST_F(CheckedShow, ScaledFramesAreCloserToTheResizedPictureThanNearestSamplingGets) {
    sf::RenderTexture full;
    ASSERT_TRUE(createFrameTarget(full));
    const sf::Image picture = frameOf(logoFrame, full);
    for (const sf::Vector2u size : {sf::Vector2u(1366, 768), sf::Vector2u(2560, 1440)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        sf::RenderTexture target;
        ASSERT_TRUE(createFrameTarget(target, size));
        const sf::IntRect area = pictureIn(size);
        const sf::Image smooth = part(frameOf(logoFrame, target), area);
        TextureManager::setSmooth(false);
        const sf::Image nearest = part(frameOf(logoFrame, target), area);
        const sf::Image reference =
            resized(picture, sf::Vector2u(static_cast<unsigned>(area.width),
                                          static_cast<unsigned>(area.height)));
        const double smoothDb = psnr(smooth, reference);
        const double nearestDb = psnr(nearest, reference);
        EXPECT_GT(smoothDb, nearestDb + 3.0) << "PSNR against the resized picture: smooth "
                                             << smoothDb << " dB, nearest " << nearestDb << " dB";
    }
}

// What ffprobe says of the first video stream, as "key" -> "value".
std::map<std::string, std::string> probeVideo(const std::string& path) {
    std::map<std::string, std::string> found;
    const ProcessResult result =
        runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream "
                   "-of default=noprint_wrappers=1 " +
                   quote(path));
    for (const std::string& line : splitLines(result.out)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            found[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return found;
}

TEST(SizeOption, A4kRecordingHoldsTheCapturedFramesAtThatSize) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    XvfbServer server;
    // Six frames with the first ball in flight, from frame 973.
    const ProcessResult result =
        runOn(server, dir.path,
              quote(ORBELLE_RECORD) + " --size 3840x2160 --from 16.2 --to 16.3 clip.mp4");
    ASSERT_EQ(result.status, 0) << result.err;
    const long first = 973;
    std::map<std::string, std::string> video = probeVideo(dir / "clip.mp4");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "3840");
    EXPECT_EQ(video["height"], "2160");
    EXPECT_EQ(video["r_frame_rate"], "60/1");
    EXPECT_EQ(video["nb_read_frames"], "6");

    const ProcessResult captured =
        runOn(server, dir.path, quote(ORBELLE_CAPTURE) + " " + timeOfFrame(first) + " ball.png");
    ASSERT_EQ(captured.status, 0) << captured.err;
    // The first frame decoded as a player shows it (see test_record) and scaled to 1920 x 1080
    // by pixel area.
    runCommand("ffmpeg -v error -i " + quote(dir / "clip.mp4") + " -vf " +
               quote("scale=in_range=tv:in_color_matrix=bt709:flags=accurate_rnd+full_chroma_int,"
                     "format=rgb24,scale=1920:1080:flags=area") +
               " -frames:v 1 " + quote(dir / "decoded.png"));
    sf::Image ball, decoded;
    ASSERT_TRUE(ball.loadFromFile(dir / "ball.png"));
    ASSERT_TRUE(decoded.loadFromFile(dir / "decoded.png"));
    ASSERT_EQ(decoded.getSize(), ball.getSize());
    EXPECT_GT(boxOf(ball, [](const sf::Color& c) { return c.b == 0; }).width, 0)
        << "no ball in flight in that frame";
    EXPECT_GE(psnr(decoded, ball), 35.0);
}

} // namespace
