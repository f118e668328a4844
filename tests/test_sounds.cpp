// The sound registry: player pools made from the manifest, its lines, and play(), which
// restarts the first player and is silenced by the sound setting.
#include "assets/Formats.hpp"
#include "assets/SoundManager.hpp"
#include "platform/Platform.hpp"
#include "support/TestSupport.hpp"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Lines = std::vector<std::string>;

class SoundTest : public testing::Test {
  protected:
    // Without a sound card OpenAL Soft opens no device and players never play; its wave backend
    // is a device that writes to a file instead. It is chosen when the process first touches
    // audio, so this runs before any sound is made. The setting is restored afterwards.
    static void SetUpTestSuite() {
        files = std::make_unique<ScratchDir>();
        const char* previous = std::getenv("ALSOFT_CONF");
        previousConf = previous != nullptr ? previous : "";
        writeFile(*files / "openal.conf",
                  "[general]\ndrivers = wave\n[wave]\nfile = " + *files / "played.wav" + "\n");
        setEnvironment("ALSOFT_CONF", *files / "openal.conf");
        makeWav(*files / "tone.wav", 2.0f);
    }

    static void TearDownTestSuite() {
        if (previousConf.empty()) {
            removeEnvironment("ALSOFT_CONF");
        } else {
            setEnvironment("ALSOFT_CONF", previousConf);
        }
        files.reset();
    }

    void SetUp() override { soundMuted = false; }
    void TearDown() override { soundMuted = false; }

    // Loads a sound manifest with the given text from the folder holding "tone.wav"; returns
    // the program's lines.
    static Lines loadSoundManifest(const std::string& text, bool* result = nullptr) {
        ScopedCwd cwd(files->path);
        writeFile("sounds.json", text);
        return programLines(stderrLinesOf([&] {
            const bool loaded = SoundManager::loadFromFile("sounds.json");
            if (result != nullptr) {
                *result = loaded;
            }
        }));
    }

    // Loads "tone.wav" under key with the given pool size.
    static SoundEntry* loadTone(const std::string& key, int instances) {
        ScopedCwd cwd(files->path);
        EXPECT_TRUE(SoundManager::load(key, "tone.wav", instances));
        return SoundManager::get(key);
    }

    static std::unique_ptr<ScratchDir> files;
    static std::string previousConf;
};

std::unique_ptr<ScratchDir> SoundTest::files;
std::string SoundTest::previousConf;

TEST_F(SoundTest, EachEntryGetsAPoolOfPlayersBoundToItsOwnBuffer) {
    bool result = false;
    const Lines lines = loadSoundManifest(R"({"sounds": {
        "sp-absent": {"file": "tone.wav"},
        "sp-three": {"file": "tone.wav", "instances": 3},
        "sp-float": {"file": "tone.wav", "instances": 2.9},
        "sp-true": {"file": "tone.wav", "instances": true}
    }})",
                                          &result);
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(result);

    const std::pair<const char*, int> expected[] = {
        {"sp-absent", 1}, {"sp-three", 3}, {"sp-float", 2}, {"sp-true", 1}};
    for (const auto& [key, count] : expected) {
        SCOPED_TRACE(key);
        const SoundEntry* entry = SoundManager::get(key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->playerCount, count);
        EXPECT_EQ(entry->buffer->getSampleCount(), 88200u);
        for (int i = 0; i < entry->playerCount; ++i) {
            EXPECT_EQ(entry->players[i].getBuffer(), entry->buffer);
            EXPECT_EQ(entry->players[i].getStatus(), sf::Sound::Stopped);
        }
    }
    // Two entries naming one file decode it twice.
    EXPECT_NE(SoundManager::get("sp-absent")->buffer, SoundManager::get("sp-three")->buffer);
}

TEST_F(SoundTest, PoolSizeOutsideOneTo256IsRefusedBeforeTheFileIsRead) {
    bool result = false;
    const Lines lines = loadSoundManifest(R"({"sounds": {
        "sr-zero": {"file": "tone.wav", "instances": 0},
        "sr-false": {"file": "tone.wav", "instances": false},
        "sr-negative": {"file": "missing.wav", "instances": -1},
        "sr-300": {"file": "tone.wav", "instances": 300},
        "sr-257": {"file": "tone.wav", "instances": 257},
        "sr-wraps-to-zero": {"file": "tone.wav", "instances": 4294967296},
        "sr-zz-good": {"file": "tone.wav", "instances": 2}
    }})",
                                          &result);
    EXPECT_EQ(lines, (Lines{"SoundManager: Invalid instances 257 for [sr-257].",
                            "SoundManager: Invalid instances 300 for [sr-300].",
                            "SoundManager: Invalid instances 0 for [sr-false].",
                            "SoundManager: Invalid instances -1 for [sr-negative].",
                            "SoundManager: Invalid instances 0 for [sr-wraps-to-zero].",
                            "SoundManager: Invalid instances 0 for [sr-zero]."}));
    EXPECT_TRUE(result);
    for (const char* key :
         {"sr-zero", "sr-false", "sr-negative", "sr-300", "sr-257", "sr-wraps-to-zero"}) {
        EXPECT_FALSE(SoundManager::exists(key)) << key;
    }
    EXPECT_TRUE(SoundManager::exists("sr-zz-good"));

    // The upper edge is accepted. Loaded as the tools load it, without players: with a device,
    // 256 players take every source the audio library has by default.
    const AudioOutput found = audioOutput;
    audioOutput = AudioOutput::Offline;
    const Lines most = loadSoundManifest(R"({"sounds": {
        "sr-most": {"file": "tone.wav", "instances": 256}
    }})");
    audioOutput = found;
    EXPECT_TRUE(most.empty()) << most.front();
    EXPECT_TRUE(SoundManager::exists("sr-most"));
}

TEST_F(SoundTest, FileThatDoesNotLoadIsReportedWithItsPathAsGiven) {
    bool result = false;
    const Lines lines = loadSoundManifest(R"({"sounds": {
        "sf-missing": {"file": "sounds/Bounce Missing.wav"},
        "sf-not-audio": {"file": "sounds.json", "instances": 2},
        "sf-zz-good": {"file": "tone.wav"}
    }})",
                                          &result);
    EXPECT_EQ(lines, (Lines{"SoundManager: Unable to load file sounds/Bounce Missing.wav.",
                            "SoundManager: Unable to load file sounds.json."}));
    EXPECT_TRUE(result);
    EXPECT_FALSE(SoundManager::exists("sf-missing"));
    EXPECT_FALSE(SoundManager::exists("sf-not-audio"));
    EXPECT_TRUE(SoundManager::exists("sf-zz-good"));
}

// A WAV file with its header's fields changed: (byte offset, 32- or 16-bit value) pairs.
struct OddWav {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint32_t>> fields;
    std::size_t cutTo;   // the file's length in bytes; 0 keeps it whole
    std::size_t samples; // what a program plays of it; 0 when it is refused
    unsigned channels = 1;
};

// 8000 samples at 8 kHz, before the changes.
void writeOddWav(const std::string& path, const OddWav& odd) {
    writeWav(path, 8000, odd.channels, std::vector<std::int16_t>(8000, 1000));
    std::string bytes = readFile(path);
    for (const auto& [offset, value] : odd.fields) {
        const int size = offset == 22 ? 2 : 4; // the channel count is the only 16-bit field here
        for (int i = 0; i < size; ++i) {
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    }
    writeFile(path, odd.cutTo > 0 ? bytes.substr(0, odd.cutTo) : bytes);
}

// The show with its audio device and the tools, which work the sound out themselves, read a file
// alike: what it really holds, whatever its header claims, and only at rates and in channel
// layouts sounds are made at. A header that claims four gigabytes costs nothing.
TEST_F(SoundTest, OddWavHeadersGetTheSameVerdictWithAndWithoutADevice) {
    const OddWav odd[] = {
        {"so-no-sizes", {{4, 0xffffffff}, {40, 0xffffffff}}, 0, 8000},
        {"so-cut-short", {}, 44 + 2 * 3000 + 1, 3000},
        // Whole frames only: a stereo frame cut after its left sample is left out.
        {"so-stereo-cut-in-a-frame", {}, 44 + 2 * 8000 - 2, 7998, 2},
        {"so-one-hz", {{24, 1}, {28, 2}}, 0, 0},
        {"so-million-hz", {{24, 1000000}, {28, 2000000}}, 0, 0},
        {"so-no-channels", {{22, 0}}, 0, 0},
        {"so-three-channels", {{22, 3}}, 0, 0},
        {"so-no-samples", {}, 44, 0},
    };
    for (const AudioOutput output : {AudioOutput::Device, AudioOutput::Offline}) {
        const bool device = output == AudioOutput::Device;
        // The device is the one the suite set up; the tools choose to work without one.
        const AudioOutput found = audioOutput;
        if (!device) {
            audioOutput = output;
        }
        for (const OddWav& wav : odd) {
            const std::string key = std::string(wav.name) + (device ? "-device" : "-offline");
            SCOPED_TRACE(key);
            ScopedCwd cwd(files->path);
            writeOddWav(std::string(wav.name) + ".wav", wav);
            bool loaded = false;
            const Lines lines = programLines(stderrLinesOf(
                [&] { loaded = SoundManager::load(key, std::string(wav.name) + ".wav", 1); }));
            if (wav.samples == 0) {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(lines, Lines{"SoundManager: Unable to load file " +
                                       std::string(wav.name) + ".wav."});
                continue;
            }
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(lines.empty()) << lines.front();
            const SoundEntry* entry = SoundManager::get(key);
            EXPECT_EQ(device ? entry->buffer->getSampleCount() : entry->samples.size(),
                      wav.samples);
        }
        if (!device) {
            audioOutput = found;
        }
    }
}

TEST_F(SoundTest, WrongTypedPropertyCostsOnlyItsEntry) {
    bool result = false;
    const Lines lines = loadSoundManifest(R"({"sounds": {
        "sw-a-instances-string": {"file": "tone.wav", "instances": "3"},
        "sw-b-instances-null": {"file": "tone.wav", "instances": null},
        "sw-c-file-null": {"file": null},
        "sw-d-both-wrong": {"file": 5, "instances": {}},
        "sw-e-good": {"file": "tone.wav"}
    }})",
                                          &result);
    const std::string typeError = "[json.exception.type_error.302] type must be ";
    EXPECT_EQ(lines,
              (Lines{"SoundManager: Invalid instances for [sw-a-instances-string]: " + typeError +
                         "number, but is string",
                     "SoundManager: Invalid instances for [sw-b-instances-null]: " + typeError +
                         "number, but is null",
                     "SoundManager: Invalid file for [sw-c-file-null]: " + typeError +
                         "string, but is null",
                     "SoundManager: Invalid instances for [sw-d-both-wrong]: " + typeError +
                         "number, but is object"}));
    EXPECT_TRUE(result);
    for (const char* key :
         {"sw-a-instances-string", "sw-b-instances-null", "sw-c-file-null", "sw-d-both-wrong"}) {
        EXPECT_FALSE(SoundManager::exists(key)) << key;
    }
    EXPECT_TRUE(SoundManager::exists("sw-e-good"));
}

TEST_F(SoundTest, SecondLoadOfAKeyKeepsTheFirstEntryAndReadsNoFile) {
    SoundEntry* first = loadTone("sd-twice", 2);
    ASSERT_NE(first, nullptr);
    sf::SoundBuffer* buffer = first->buffer;
    sf::Sound* players = first->players;

    ScopedCwd cwd(files->path);
    for (const char* file : {"tone.wav", "missing.wav"}) {
        bool result = true;
        const Lines lines =
            programLines(stderrLinesOf([&] { result = SoundManager::load("sd-twice", file, 5); }));
        EXPECT_EQ(lines, Lines{"SoundManager: Sound with key sd-twice already exists."});
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(SoundManager::get("sd-twice"), first);
    EXPECT_EQ(first->buffer, buffer);
    EXPECT_EQ(first->players, players);
    EXPECT_EQ(first->playerCount, 2);
}

TEST_F(SoundTest, KeysAreCaseSensitiveAndLookupsAddNothing) {
    ASSERT_NE(loadTone("sk-bounce", 1), nullptr);
    Lines lines = stderrLinesOf([] {
        EXPECT_FALSE(SoundManager::exists("Sk-bounce"));
        EXPECT_TRUE(SoundManager::exists("sk-bounce"));
    });
    EXPECT_TRUE(lines.empty());

    SoundEntry* found = nullptr;
    lines = stderrLinesOf([&] { found = SoundManager::get("Sk-bounce"); });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(lines, Lines{"SoundManager: Sound with key Sk-bounce does not exist."});
    EXPECT_FALSE(SoundManager::exists("Sk-bounce"));
}

TEST_F(SoundTest, PlayingAMissingKeyIsReportedMutedOrNot) {
    for (bool muted : {false, true}) {
        soundMuted = muted;
        const Lines lines = stderrLinesOf([] { SoundManager::play("sm-nothing"); });
        EXPECT_EQ(lines, Lines{"SoundManager: Sound with key sm-nothing does not exist."})
            << "muted " << muted;
        EXPECT_FALSE(SoundManager::exists("sm-nothing"));
    }
}

TEST_F(SoundTest, MutedPlayDoesNothing) {
    SoundEntry* entry = loadTone("sm-muted", 2);
    ASSERT_NE(entry, nullptr);
    soundMuted = true;
    const Lines lines = stderrLinesOf([] { SoundManager::play("sm-muted"); });
    EXPECT_TRUE(lines.empty());
    for (int i = 0; i < entry->playerCount; ++i) {
        EXPECT_EQ(entry->players[i].getStatus(), sf::Sound::Stopped);
    }
}

// What the start hook heard: the keys and entries it was called with.
std::vector<std::pair<std::string, const SoundEntry*>> heardStarts;

void hearStart(const std::string& key, const SoundEntry& entry) {
    heardStarts.emplace_back(key, &entry);
}

TEST_F(SoundTest, StartHookHearsEveryStartThatSoundsAndNothingElse) {
    const SoundEntry* entry = loadTone("sh-hooked", 1);
    ASSERT_NE(entry, nullptr);
    heardStarts.clear();
    soundStartHook = hearStart;
    stderrLinesOf([] {
        SoundManager::play("sh-hooked");
        SoundManager::play("sh-hooked");
        SoundManager::play("sh-missing");
        soundMuted = true;
        SoundManager::play("sh-hooked");
        soundMuted = false;
    });
    soundStartHook = nullptr;
    SoundManager::play("sh-hooked");
    const std::vector<std::pair<std::string, const SoundEntry*>> expected = {{"sh-hooked", entry},
                                                                             {"sh-hooked", entry}};
    EXPECT_EQ(heardStarts, expected);
}

TEST_F(SoundTest, PlayRestartsTheFirstPlayerSoCopiesNeverOverlap) {
    SoundEntry* entry = loadTone("sp-bounce", 3);
    ASSERT_NE(entry, nullptr);
    const sf::Sound& first = entry->players[0];
    const auto othersStopped = [&] {
        for (int i = 1; i < entry->playerCount; ++i) {
            EXPECT_EQ(entry->players[i].getStatus(), sf::Sound::Stopped) << "player " << i;
        }
    };

    const Lines lines = stderrLinesOf([] { SoundManager::play("sp-bounce"); });
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(first.getStatus(), sf::Sound::Playing)
        << "no audio device: was audio used in this process before ALSOFT_CONF was set?";
    othersStopped();

    // Two calls in quick succession: still one player sounding.
    SoundManager::play("sp-bounce");
    EXPECT_EQ(first.getStatus(), sf::Sound::Playing);
    othersStopped();

    sf::sleep(sf::milliseconds(400));
    const sf::Time before = first.getPlayingOffset();
    ASSERT_GE(before, sf::milliseconds(250));
    SoundManager::play("sp-bounce");
    EXPECT_EQ(first.getStatus(), sf::Sound::Playing);
    EXPECT_LT(first.getPlayingOffset(), sf::milliseconds(100));
    othersStopped();
}

// A sound file's format is told from its first bytes, whatever its name: only one that some
// supported system does not read gets a line.
TEST(SoundFormats, OnlyAFormatSomeSystemDoesNotReadGetsALine) {
    const std::string mp3Line = " is MP3, which Debian 12's SFML 2.5 does not read: WAV, Ogg "
                                "Vorbis and FLAC play everywhere.";
    const struct {
        const char* name;
        std::string head;
        bool line;
    } cases[] = {
        {"pcm.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), false},
        {"vorbis.ogg", "OggS", false},
        {"lossless.flac", "fLaC", false},
        {"tagged.wav", "ID3\x04", true},
        {"frames.wav", "\xff\xfb\x90\x64", true},
        {"RIFF-but-not-WAVE.wav", "RIFF\x24\0\0\0AVI ", false},
        {"empty.wav", "", false},
        {"text.wav", "not a sound", false},
    };
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.head + std::string(64, '\0'));
        EXPECT_EQ(unportableSoundLine(c.name), c.line ? c.name + mp3Line : "");
    }
    EXPECT_EQ(unportableSoundLine("missing.wav"), "");
}

} // namespace
