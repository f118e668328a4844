// orbelle-preview: the show in a window for people making their own intro. It plays the show at
// a fixed 1/60 s per displayed frame, the frames orbelle-capture saves, and moves about in it:
//
//   orbelle-preview [--at SECONDS]     run from a folder that holds assets/, like the program
//
//   Space pause / play     Right one frame on (paused)     Page Down / Page Up 5 s on / back
//   Home the start         H the heads-up line             Escape or closing the window: quit
//
// An edit to config.json, to a file under assets/ or to a file a manifest names restarts the
// preview in the same process, through exec, at the same frame and paused or playing as it was:
// the registries keep what they loaded for the life of a process. The preview is silent.
#include "Preview.hpp"

#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "app/Pacing.hpp"
#include "app/ProblemBox.hpp"
#include "app/ShowFolder.hpp"
#include "assets/Files.hpp"
#include "assets/Manifest.hpp"
#include "assets/SoundManager.hpp"
#include "platform/Platform.hpp"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const ProgramHelp help = {
    "orbelle-preview",
    "usage: orbelle-preview [--at SECONDS]\n"
    "Plays the show in the current folder (config.json and assets/) in a window, at a fixed\n"
    "1/60 s per frame, and starts it afresh at the same frame whenever config.json or a file\n"
    "under assets/ or named by a manifest is saved. The show's error lines, and a line for\n"
    "each key that nothing reads (as orbelle --check prints them), are shown over the picture.\n"
    "It is silent.\n"
    "\n"
    "Options:\n"
    "  --at SECONDS  start paused on the frame shown at this show time (20: frame 1201)\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys:\n"
    "  Space                 pause, play\n"
    "  Right                 one frame on, while paused\n"
    "  Page Down, Page Up    5 s on, back\n"
    "  Home                  back to the first frame\n"
    "  H                     the heads-up line on or off\n"
    "  Escape                quit\n",
    "usage: orbelle-preview [--at SECONDS] [FOLDER]\n"
    "Plays the show in FOLDER, else in the current folder (config.json and assets\\), in a\n"
    "window, at a fixed 1/60 s per frame, and starts it afresh at the same frame whenever\n"
    "config.json or a file under assets\\ or named by a manifest is saved. The show's error\n"
    "lines, and a line for each key that nothing reads (as orbelle --check prints them), are\n"
    "shown over the picture. It is silent.\n"};

const long framesPerJump = 300; // 5 s
const sf::Time pollInterval = sf::milliseconds(100);
// Where a restarted preview finds the state of the one before it.
const char* const resumeVariable = "ORBELLE_PREVIEW_RESUME";

struct PreviewState {
    std::string folder; // the show's, when one is given
    long frame = 1;
    bool playing = true;
    bool headsUp = false;
    bool resumed = false; // restarted after an edit: the window comes back where it was
    sf::Vector2i windowPosition;
    sf::Vector2u windowSize;
};

Parsed parseArguments(int argc, char** argv, PreviewState& state) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        double seconds = 0.0;
        if (argument == "--at") {
            if (i + 1 == argc) {
                return usageError(help, "--at needs a show time");
            }
            if (!parseShowTime(argv[++i], seconds)) {
                return usageError(help, std::string("not a show time: ") + argv[i]);
            }
            state.frame = frameShowing(seconds);
            state.playing = false;
        } else if (argument.rfind("-", 0) == 0) {
            return otherOption(help, argument);
        } else if (takesShowFolder() && state.folder.empty() && !argument.empty()) {
            state.folder = argument;
        } else {
            return usageError(help, "unexpected argument '" + argument + "'");
        }
    }
    return Parsed::Run;
}

void takeResumeState(PreviewState& state) {
    const char* value = std::getenv(resumeVariable);
    if (value == nullptr) {
        return;
    }
    std::istringstream fields(value);
    PreviewState resumed;
    fields >> resumed.frame >> resumed.playing >> resumed.headsUp >> resumed.windowPosition.x >>
        resumed.windowPosition.y >> resumed.windowSize.x >> resumed.windowSize.y;
    if (fields) {
        resumed.resumed = true;
        resumed.folder = state.folder;
        state = resumed;
    }
    removeEnvironment(resumeVariable);
}

// Starts this program afresh in this process with the state handed over; returns only when that
// fails.
void restart(const PreviewState& state, char** argv) {
    std::ostringstream fields;
    fields << state.frame << ' ' << state.playing << ' ' << state.headsUp << ' '
           << state.windowPosition.x << ' ' << state.windowPosition.y << ' ' << state.windowSize.x
           << ' ' << state.windowSize.y;
    setEnvironment(resumeVariable, fields.str());
    window->close();
    std::cout.flush();
    std::cerr.flush();
    const std::string reason = restartProgram(argv);
    std::cerr << "orbelle-preview: unable to restart after an edit: " << reason << std::endl;
}

// The bounce log is written for the frames played or stepped through, not for the ones a jump
// runs to get past them.
void jumpTo(Replay& replay, long frame) {
    std::streambuf* log = std::cout.rdbuf(nullptr);
    seekFrame(replay, frame);
    std::cout.rdbuf(log);
}

// Acts on a key; false when it ends the preview.
bool handleKey(sf::Keyboard::Key key, Replay& replay, PreviewState& state) {
    switch (key) {
    case sf::Keyboard::Escape:
        return false;
    case sf::Keyboard::Space:
        state.playing = !state.playing;
        break;
    case sf::Keyboard::Right:
        if (!state.playing) {
            seekFrame(replay, replay.frame + 1);
        }
        break;
    case sf::Keyboard::PageDown:
        jumpTo(replay, replay.frame + framesPerJump);
        break;
    case sf::Keyboard::PageUp:
        jumpTo(replay, replay.frame - framesPerJump);
        break;
    case sf::Keyboard::Home:
        jumpTo(replay, 1);
        break;
    case sf::Keyboard::H:
        state.headsUp = !state.headsUp;
        break;
    default:
        break;
    }
    return true;
}

// Counts displayed frames over about a second at a time.
struct FrameRate {
    sf::Clock clock;
    int frames = 0;
    double perSecond = 0.0;
};

void countFrame(FrameRate& rate) {
    rate.frames += 1;
    const float seconds = rate.clock.getElapsedTime().asSeconds();
    if (seconds >= 1.0f) {
        rate.perSecond = rate.frames / seconds;
        rate.frames = 0;
        rate.clock.restart();
    }
}

// The frame letterboxed as the window's view places it, copied as it is: a window ignores alpha,
// so the frame's own alpha must not blend it with the black below. Then the text over it.
void drawWindow(const Replay& replay, const sf::Font* font, const std::vector<std::string>& lines,
                const PreviewState& state, const FrameRate& rate) {
    window->clear(sf::Color::Black);
    window->draw(sf::Sprite(replay.picture.getTexture()), sf::RenderStates(sf::BlendNone));
    if (font != nullptr) {
        drawErrorLines(*window, *font, lines);
        if (state.headsUp) {
            drawHeadsUp(*window, *font, headsUpLine(replay.frame, rate.perSecond, !state.playing));
        }
    }
    window->display();
}

int runPreview(int argc, char** argv) {
    PreviewState state;
    const Parsed parsed = parseArguments(argc, argv, state);
    if (parsed != Parsed::Run) {
        return exitStatus(parsed);
    }
    if (state.folder.empty() ? !holdsShow(help.name) : !enterGivenFolder(help.name, state.folder)) {
        return 1;
    }
    requireDisplay(argc, argv);
    takeResumeState(state);
    std::vector<char> fontBytes; // read by the font as long as it is used
    sf::Font font;
    const bool hasFont = loadFontFile(font, previewFontPath, fontBytes);
    if (!hasFont) {
        std::cerr << "orbelle-preview: no font at " << previewFontPath
                  << " (package fonts-dejavu-core): errors go to standard error only" << std::endl;
    }

    // Looked at before anything is read, so an edit made while loading still counts.
    std::map<std::string, FileStamp> lastLook = stampWatchedFiles();
    std::vector<std::string> lines;
    ErrorCapture capture(lines);
    // A mistyped key is shown with the show's own lines: the show would ignore it silently.
    reportUnknownKeys = true;
    loadConfig();
    // The preview sits beside the editor, so it is always a window, and one the cursor can use.
    fullscreen = false;
    windowTitle = "Orbelle preview";
    const std::size_t linesBefore = lines.size();
    openWindow();
    // What opening a window reports is about the machine, not the intro: standard error only.
    lines.resize(linesBefore);
    window->setMouseCursorVisible(true);
    if (state.resumed) {
        window->setSize(state.windowSize);
        window->setPosition(state.windowPosition);
    }
    // No audio device is opened: jumps replay the show, and a sound per replayed bounce would
    // be noise.
    audioOutput = AudioOutput::Offline;
    loadAssets();
    Replay replay;
    if (!createReplay(replay)) {
        std::cerr << "orbelle-preview: unable to create the off-screen targets" << std::endl;
        return 1;
    }
    replay.picture.setSmooth(true);
    jumpTo(replay, state.frame);

    FrameRate rate;
    // Held to 60 frames a second by the show's own pacing, so playing is as fast as the show.
    sf::Clock pacingClock;
    Pacing pacing = startPacing(pacingClock.getElapsedTime(), vsyncEnabled);
    sf::Clock pollClock;
    bool edited = false;
    bool open = true;
    while (open) {
        sf::Event event;
        while (open && window->pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                open = false;
            } else if (event.type == sf::Event::KeyPressed) {
                open = handleKey(event.key.code, replay, state);
            } else if (event.type == sf::Event::Resized) {
                // Only the finished 1:1 frame is scaled to the window, so the show's textures
                // keep the sampling of a 1920 x 1080 picture, as orbelle-capture draws it.
                window->setView(letterboxView(sf::Vector2u(event.size.width, event.size.height)));
            }
        }
        drawWindow(replay, hasFont ? &font : nullptr, lines, state, rate);
        sf::sleep(paceFrame(pacing, pacingClock.getElapsedTime()));
        countFrame(rate);
        if (state.playing) {
            seekFrame(replay, replay.frame + 1);
            // Past the show's last frame there is nothing more to play.
            state.playing = running;
        }
        // An edit is acted on once two looks in a row agree, so a file still being written
        // is not loaded half done.
        if (pollClock.getElapsedTime() >= pollInterval) {
            pollClock.restart();
            std::map<std::string, FileStamp> look = stampWatchedFiles(lastLook);
            if (look != lastLook) {
                edited = true;
            } else if (edited) {
                state.frame = replay.frame;
                state.windowPosition = window->getPosition();
                state.windowSize = window->getSize();
                restart(state, argv);
                return 1;
            }
            lastLook = std::move(look);
        }
    }
    closeWindow();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    startProgram(argc, argv);
    keepLinesWithoutConsole();
    return showKeptLines(help.name, runPreview(argc, argv));
}
