/*
 * Helpers for tests that work on files, captured output, images and sounds. ScratchDir and
 * ScopedCwd are scoped guards: a test makes a fresh folder, fills it with writeFile, makePng or
 * writeWav, and may make it the working directory while code under test reads relative paths. The
 * image helpers compare frames (psnr, samePixels, sameColours) or find where colours lie (boxOf,
 * blackOutside). WAVs are written byte by byte and read back chunk by chunk by readWav, which
 * recordedSamples checks against the recorder format that waveRecorderConfig sets.
 */
#include "support/TestSupport.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // A folder of a random name that did not exist: creating one that exists fails.
    std::random_device random;
    // Up to 100 random names are tried; create_directory given an error code returns false instead
    // of throwing when the name is taken, so a clash just moves on.
    for (int tries = 0; tries < 100; ++tries) {
        const fs::path folder =
            fs::temp_directory_path() / ("orbelle-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            path = folder.string();
            return;
        }
    }
    // Reached only when all 100 attempts failed; no destructor runs then, as the object was never
    // built.
    throw std::runtime_error("no scratch folder");
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ignored);
}

// previous is read in the initializer, before the change; if switching to path throws, no object
// exists and nothing is restored.
ScopedCwd::ScopedCwd(const std::string& path) : previous(fs::current_path().string()) {
    fs::current_path(path);
}

ScopedCwd::~ScopedCwd() {
    fs::current_path(previous);
}

void writeFile(const std::string& path, const std::string& content) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent and is written in the current folder; otherwise missing
    // folders are created first.
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    // Binary mode writes content byte for byte, with no newline translation, which the hand-built
    // WAV bytes need.
    std::ofstream file(path, std::ios::binary);
    file << content;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops each '\n' and a final newline adds no empty line: "a\n\nb\n" gives "a", "",
    // "b".
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> stderrLinesOf(const std::function<void()>& call) {
    // Google Test's internal capture collects everything call writes as one string, which is then
    // split into lines.
    testing::internal::CaptureStderr();
    call();
    return splitLines(testing::internal::GetCapturedStderr());
}

std::vector<std::string> stdoutLinesOf(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return splitLines(testing::internal::GetCapturedStdout());
}

std::string jsonParseMessage(const std::string& text) {
    std::istringstream stream(text);
    nlohmann::json document;
    try {
        // Stream extraction, as the program reads its files, so the message matches the one it
        // passes on; nlohmann's detail::exception is the base of its parse errors.
        stream >> document;
    } catch (const nlohmann::detail::exception& error) {
        return error.what();
    }
    return "";
}

std::string imageLoadMessage(const std::string& path) {
    std::ostringstream said;
    // sf::err() is pointed at a string buffer for this one load and put back before the text is
    // read; a load that succeeds leaves it empty and "" is returned.
    std::streambuf* const before = sf::err().rdbuf(said.rdbuf());
    sf::Image().loadFromFile(path);
    sf::err().rdbuf(before);
    const std::string text = said.str();
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> programLines(const std::vector<std::string>& lines) {
    static const char* const libraryPrefixes[] = {
        "Failed to load image",
        "Failed to load sound file",
        "Failed to open sound file",
        "Failed to compile",
        "Failed to link",
        "Failed to open",
        "Setting vertical sync",
        "Reason:",
        "Failed to create texture",
        "Failed to load texture",
        "Failed to read",
        "Failed to load shader",
    };
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // rfind(x, 0) == 0 is a starts-with test; indented lines, lines with a library prefix and
        // empty lines are all dropped, e.g. "Failed to load image ..." and its "Reason: ..." line.
        bool fromLibrary = line.rfind("    ", 0) == 0; // compile logs are indented
        for (const char* prefix : libraryPrefixes) {
            fromLibrary = fromLibrary || line.rfind(prefix, 0) == 0;
        }
        if (!fromLibrary && !line.empty()) {
            kept.push_back(line);
        }
    }
    return kept;
}

bool waitFor(double timeoutSeconds, const std::function<bool()>& condition) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with timeout 0; each failed check sleeps 50 ms, so the wait can run past the deadline by
    // that much plus the check's own time.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

sf::IntRect boxOf(const sf::Image& image, const std::function<bool(const sf::Color&)>& wanted) {
    // right stays -1 until a pixel matches, which marks "none" below.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (wanted(image.getPixel(x, y))) {
                left = std::min(left, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                right = std::max(right, static_cast<int>(x));
                bottom = std::max(bottom, static_cast<int>(y));
            }
        }
    }
    // Width and height count both ends: matches at x 3 to 5 on row 2 alone give (3, 2, 3, 1); no
    // match gives the empty rectangle (0, 0, 0, 0).
    return right < 0 ? sf::IntRect() : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

bool blackOutside(const sf::Image& image, const sf::IntRect& inner) {
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            // IntRect::contains leaves out the right and bottom edges, so the pixel at left +
            // width counts as outside, and an empty inner checks the whole image; sf::Color::Black
            // has alpha 255, so transparent black fails.
            if (!inner.contains(static_cast<int>(x), static_cast<int>(y)) &&
                image.getPixel(x, y) != sf::Color::Black) {
                return false;
            }
        }
    }
    return true;
}

namespace {

void savePng(const std::string& path, const sf::Image& image) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    // saveToFile picks the format from the extension; a failed write throws so no test goes on
    // without its picture.
    if (!image.saveToFile(path)) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

void makePng(const std::string& path, unsigned width, unsigned height, unsigned rgba) {
    sf::Image image;
    // sf::Color(rgba) reads 0xRRGGBBAA, so the default 0xffffffff is opaque white.
    image.create(width, height, sf::Color(rgba));
    savePng(path, image);
}

void makeCheckedPng(const std::string& path, unsigned width, unsigned height, unsigned rgba) {
    sf::Image image;
    image.create(width, height, sf::Color(rgba));
    for (unsigned y = 0; y < height; ++y) {
        // Each row starts at y % 2, so black falls where x + y is even and the colour where it is
        // odd: (0, 0) is black, (1, 0) and (0, 1) are coloured.
        for (unsigned x = y % 2; x < width; x += 2) {
            image.setPixel(x, y, sf::Color::Black);
        }
    }
    savePng(path, image);
}

double psnr(const sf::Image& a, const sf::Image& b) {
    double squares = 0.0;
    // Only a's size drives the loops and the mean; b is read at the same coordinates.
    for (unsigned y = 0; y < a.getSize().y; ++y) {
        for (unsigned x = 0; x < a.getSize().x; ++x) {
            const sf::Color p = a.getPixel(x, y);
            const sf::Color q = b.getPixel(x, y);
            for (const double difference :
                 {double(p.r) - q.r, double(p.g) - q.g, double(p.b) - q.b}) {
                squares += difference * difference;
            }
        }
    }
    const double mean = squares / (3.0 * a.getSize().x * a.getSize().y);
    // The mean squared error over three channels per pixel; identical images give 99 instead of
    // dividing by zero, and every channel off by 1 gives mean 1 and 10 * log10(65025), about 48.1
    // dB.
    return mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

bool samePixels(const sf::Image& a, const sf::Image& b) {
    // The size check runs first, so std::equal never reads b past its end; each pixel is four
    // bytes, RGBA.
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + a.getSize().x * a.getSize().y * 4,
                      b.getPixelsPtr());
}

bool sameColours(const sf::Image& a, const sf::Image& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (unsigned y = 0; y < a.getSize().y; ++y) {
        for (unsigned x = 0; x < a.getSize().x; ++x) {
            const sf::Color p = a.getPixel(x, y);
            const sf::Color q = b.getPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) {
                return false;
            }
        }
    }
    return true;
}

void makeWav(const std::string& path, float seconds, float frequency) {
    const unsigned rate = 44100;
    // The count is truncated: 0.1 s gives 4410 samples; an amplitude of 12000 stays well inside
    // the 16-bit range.
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        samples[i] =
            static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * frequency * i / rate));
    }
    writeWav(path, rate, 1, samples);
}

void writeWav(const std::string& path, unsigned rate, unsigned channels,
              const std::vector<std::int16_t>& samples) {
    // Written byte by byte: encoding through the audio library would need an audio device.
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    std::string bytes;
    // Appends the low size bytes of value, least significant first, as WAV fields are
    // little-endian.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    bytes += "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk's header and
    // body (8 + 16) and the data header (8) make 36, plus the sample bytes.
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(rate, 4);
    // Byte rate and block align for 16-bit samples: 2 channels at 48000 Hz give 192000 and 4.
    put(2 * channels * rate, 4);
    put(2 * channels, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (std::int16_t sample : samples) {
        // The cast keeps a negative sample's two's-complement bits, so -1 is written as the bytes
        // ff ff.
        put(static_cast<std::uint16_t>(sample), 2);
    }
    writeFile(path, bytes);
}

std::string waveRecorderConfig(const std::string& wav) {
    return "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\ndither = false\n"
           "frequency = " +
           std::to_string(recordingRate) + "\n[wave]\nfile = " + wav + "\n";
}

Wav readWav(const std::string& path) {
    const std::string bytes = readFile(path);
    Wav wav;
    // Each chunk after the 12-byte header has a 4-byte id and a 4-byte size; chunks other than fmt
    // and data are skipped by their size.
    std::size_t at = 12; // "RIFF", size, "WAVE"
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        at += 8;
        if (id == "fmt ") {
            std::uint16_t channels = 0, bits = 0;
            // Offsets into the fmt body: channels at 2, sample rate at 4 and bits per sample at
            // 14, past the format tag (0), byte rate (8) and block align (12); a file without a
            // fmt chunk leaves all three 0.
            std::memcpy(&channels, bytes.data() + at + 2, 2);
            std::memcpy(&wav.rate, bytes.data() + at + 4, 4);
            std::memcpy(&bits, bytes.data() + at + 14, 2);
            wav.channels = channels;
            wav.bits = bits;
        } else if (id == "data") {
            // The size is clamped to the bytes left and halved, so an oversized data chunk reads
            // to the file's end and an odd trailing byte is dropped.
            wav.samples.resize(std::min<std::size_t>(size, bytes.size() - at) / 2);
            std::memcpy(wav.samples.data(), bytes.data() + at, wav.samples.size() * 2);
        }
        // Once this passes the end, the loop test fails and reading stops.
        at += size;
    }
    return wav;
}

std::vector<std::int16_t> recordedSamples(const std::string& path) {
    const Wav wav = readWav(path);
    // EXPECT_EQ records a failure but goes on, so the samples are returned even when the format
    // differs.
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.rate, recordingRate);
    EXPECT_EQ(wav.bits, 16u);
    return wav.samples;
}

int loudest(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int peak = 0;
    // to is clamped to the sample count, and from at or past it gives 0; converting to int before
    // abs lets -32768 read as 32768.
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

std::string quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        // Each quote ends the quoted run, adds an escaped quote and starts a new run: it's becomes
        // 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
