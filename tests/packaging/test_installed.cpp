// The tree that cmake --install writes, checked as a user meets it: the launcher plays the
// installed show from any folder, the show of a folder that holds assets/ there or is given to it,
// and the user's settings in a private folder that goes away with the show; it answers --help and
// passes the program's options on; the files that present the show to the desktop and the manual
// pages pass their validators.
#include "Installation.hpp"
#include "support/ShowFixture.hpp"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

namespace fs = std::filesystem;

namespace {

const std::string prefix = ORBELLE_INSTALL_PREFIX;
const std::string launcher = prefix + "/" + launcherPath;

std::string xdgConfigHome(const ScratchDir& dir) {
    return "XDG_CONFIG_HOME=" + quote(dir.path);
}

std::string xdgRuntimeDir(const ScratchDir& dir) {
    return "XDG_RUNTIME_DIR=" + quote(dir.path);
}

// The processes whose parent is pid and whose program is the file at path.
std::vector<int> childrenRunning(int pid, const std::string& path) {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // The fields after the command's closing parenthesis: state, then the parent's id.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(close + 1));
        std::string state;
        int parent = 0;
        std::error_code gone;
        if (fields >> state >> parent && parent == pid &&
            fs::equivalent(fs::read_symlink(entry.path() / "exe", gone), path, gone)) {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

// The launcher played the fixture show of a folder whose settings silence it, up to its first
// bounce: nothing reported, nothing heard, and neither that folder (snapshot taken of root before
// the run) nor the runtime folder changed.
void expectPlayedTheSilencedFixture(const LauncherRun& run, const std::string& root,
                                    const std::map<std::string, std::string>& before,
                                    const ScratchDir& runtime) {
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    const std::vector<std::string> out = splitLines(run.result.out);
    ASSERT_GE(out.size(), 2u);
    // The fixture's first ball, not one of the bundled show.
    EXPECT_EQ(out[1], "yspeed is now -19.2");
    EXPECT_EQ(programLines(splitLines(run.result.err)), std::vector<std::string>{});
    // The folder's settings silence its bounce sound; the installed ones would not.
    ASSERT_GT(run.samples.size(), 16 * recordingRate);
    EXPECT_EQ(loudest(run.samples, 0, run.samples.size()), 0);
    EXPECT_EQ(treeSnapshot(root), before);
    EXPECT_EQ(entriesOf(runtime.path), std::vector<std::string>{});
}

} // namespace

TEST(InstalledTree, HoldsTheLauncherTheProgramTheShowItsMetadataAndTheTools) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), prefix).string());
        }
    }
    std::set<std::string> expected = expectedInstalledFiles();
    const std::set<std::string> tools = expectedToolFiles();
    expected.insert(tools.begin(), tools.end());
    EXPECT_EQ(files, expected);
    std::vector<std::string> programs = {launcherPath, programPath};
    programs.insert(programs.end(), toolPaths.begin(), toolPaths.end());
    for (const std::string& program : programs) {
        const fs::perms perms = fs::status(prefix + "/" + program).permissions();
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
    }
}

TEST(InstalledShow, PlaysFromAnUnrelatedFolderAndLeavesNoTrace) {
    expectPlaysTheInstalledShow(prefix);
}

TEST(InstalledShow, UserSettingsSilenceItFromAPrivateFolderThatGoesAwayWithTheShow) {
    ScratchDir cwd;
    ScratchDir configHome;
    ScratchDir runtime;
    writeFile(configHome / "orbelle/config.json", R"({"sound": false})");
    const auto installed = treeSnapshot(prefix);
    const auto settings = treeSnapshot(configHome.path);

    std::vector<std::string> during;
    fs::perms folderPerms = fs::perms::unknown;
    const LauncherRun run = playUntilFirstBounce(
        launcher, cwd.path, xdgConfigHome(configHome) + " " + xdgRuntimeDir(runtime), [&] {
            during = entriesOf(runtime.path);
            if (during.size() == 1) {
                folderPerms = fs::status(runtime / during[0]).permissions();
            }
        });

    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(splitLines(run.result.out).at(0), "bouncing!");
    EXPECT_EQ(programLines(splitLines(run.result.err)), std::vector<std::string>{});
    ASSERT_GT(run.samples.size(), 16 * recordingRate);
    EXPECT_EQ(loudest(run.samples, 0, run.samples.size()), 0);
    // While the show ran, its working folder was the launcher's own, private one.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].rfind("orbelle.", 0), 0u) << during[0];
    EXPECT_EQ(folderPerms, fs::perms::owner_all);
    EXPECT_EQ(entriesOf(runtime.path), std::vector<std::string>{});
    EXPECT_EQ(entriesOf(cwd.path), std::vector<std::string>{});
    EXPECT_EQ(treeSnapshot(prefix), installed);
    EXPECT_EQ(treeSnapshot(configHome.path), settings);
}

TEST(InstalledShow, InAFolderWithAssetsPlaysThatFoldersShowWithThatFoldersSettings) {
    ScratchDir show;
    ScratchDir configHome;
    ScratchDir runtime;
    ShowFixture fixture;
    fixture.config = R"({"sound": false})";
    writeShowFixture(show.path, fixture);
    // Settings of the user that would be reported if they were read.
    writeFile(configHome / "orbelle/config.json", "{");
    const auto folder = treeSnapshot(show.path);

    const LauncherRun run = playUntilFirstBounce(
        launcher, show.path, xdgConfigHome(configHome) + " " + xdgRuntimeDir(runtime));

    expectPlayedTheSilencedFixture(run, show.path, folder, runtime);
}

TEST(InstalledShow, InAFolderWithAssetsButNoSettingsRunsOnTheDefaults) {
    XvfbServer server;
    ScratchDir show;
    ScratchDir configHome;
    ScratchDir audio;
    writeShowFixture(show.path, ShowFixture{});
    fs::remove(show / "config.json");
    writeFile(configHome / "orbelle/config.json", R"({"sound": false})");
    writeFile(audio / "alsoft.conf", waveRecorderConfig(audio / "sound.wav"));
    // Held from the start, Escape ends the show after its first frame.
    ASSERT_EQ(runCommand("env DISPLAY=" + server.display + " xdotool keydown Escape").status, 0);

    ChildProcess child(
        launcherCommand(server, launcher, xdgConfigHome(configHome), audio / "alsoft.conf"),
        show.path);
    const ProcessResult result = child.wait(60);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(programLines(splitLines(result.err)),
              std::vector<std::string>{"Config.json missing."});
}

// Given a folder, from another one that holds a broken show of its own: the folder's show with the
// folder's settings. The folder is named relative to the current one, with a space in its name.
TEST(InstalledShow, GivenAFolderItPlaysThatFoldersShowWithThatFoldersSettings) {
    ScratchDir cwd;
    ScratchDir configHome;
    ScratchDir runtime;
    writeFile(cwd / "assets/textures.json", "{");
    ShowFixture fixture;
    fixture.config = R"({"sound": false})";
    writeShowFixture(cwd / "my intro", fixture);
    writeFile(configHome / "orbelle/config.json", "{");
    const auto folder = treeSnapshot(cwd.path);

    const LauncherRun run = playUntilFirstBounce(
        launcher, cwd.path, xdgConfigHome(configHome) + " " + xdgRuntimeDir(runtime), {},
        quote("my intro"));

    expectPlayedTheSilencedFixture(run, cwd.path, folder, runtime);
}

// --fullscreen reaches the program whichever way the launcher starts it: in the folder given, in
// the installed show's folder, and in the private folder with the user's settings. Each
// config.json there asks for a window; full screen on a 1366 x 768 screen is a window that size.
TEST(InstalledShow, PassesTheOptionsOnWhicheverShowItPlays) {
    ScratchDir show;
    ShowFixture fixture;
    fixture.withSound = false;
    fixture.config = R"({"fullscreen": false})";
    writeShowFixture(show.path, fixture);
    ScratchDir noSettings;
    ScratchDir settings;
    writeFile(settings / "orbelle/config.json", R"({"fullscreen": false})");
    ScratchDir runtime;
    ScratchDir cwd;
    const struct {
        const char* name;
        std::string environment;
        std::string folder;
    } cases[] = {
        {"the folder given", xdgConfigHome(noSettings), quote(show.path)},
        {"the installed show", xdgConfigHome(noSettings), ""},
        {"the user's settings", xdgConfigHome(settings) + " " + xdgRuntimeDir(runtime), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnScreen run("1366x768x24",
                            "env ALSOFT_DRIVERS=null " + c.environment + " " + quote(launcher) +
                                " --fullscreen " + c.folder,
                            cwd.path);
        ASSERT_NE(run.window, 0u) << readFile(run.child->capture / "err");
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
        EXPECT_EQ(attributes.width, 1366);
        EXPECT_EQ(attributes.height, 768);
        requestClose(run.display, run.window);
        const ProcessResult result = run.child->wait(30);
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

// Without a display: answering needs none, and a window cannot have been opened.
TEST(InstalledLauncher, AnswersHelpAndVersionAndReportsWrongArgumentsWithoutADisplay) {
    ScratchDir cwd;
    ScratchDir noShow;
    const auto run = [&](const std::string& command) {
        return runCommand("cd " + quote(cwd.path) + " && env -u DISPLAY " + command);
    };
    const std::string programHelp = run(quote(prefix + "/libexec/orbelle/orbelle") + " --help").out;

    // The program's help is the command's, -h as --help.
    for (const char* option : {"--help", "-h"}) {
        const ProcessResult help = run(quote(launcher) + " " + option);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out, programHelp);
        EXPECT_EQ(help.out.rfind("usage: orbelle [OPTION...] [DIR]\n", 0), 0u) << help.out;
    }

    const ProcessResult version = run(quote(launcher) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "orbelle " ORBELLE_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const std::string usage = "usage: orbelle [OPTION...] [DIR]\n"
                              "Try 'orbelle --help' for more information.\n";
    const struct {
        std::string arguments;
        int status;
        std::string err;
    } wrong[] = {
        {"--bogus", 2, "orbelle: unknown option '--bogus'\n" + usage},
        {"one two", 2, "orbelle: one folder only, not also 'two'\n" + usage},
        {quote(noShow.path), 1,
         "orbelle: no show in '" + noShow.path + "': it has no assets/ folder\n"},
        {"missing", 1, "orbelle: no show in 'missing': it has no assets/ folder\n"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.arguments);
        const ProcessResult result = run(quote(launcher) + " " + c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// --check reads the show the launcher would play, without a display: the installed one from an
// unrelated folder, with nothing to say but which show it checks, or the copy it is given, whose
// mistyped key it names. With settings of the user's, it names them too.
TEST(InstalledLauncher, ChecksTheShowItWouldPlayWithoutADisplay) {
    ScratchDir cwd;
    ScratchDir home;
    const auto check = [&](const std::string& arguments) {
        return runCommand("cd " + quote(cwd.path) + " && env -u DISPLAY -u XDG_CONFIG_HOME HOME=" +
                          quote(home.path) + " " + quote(launcher) + " --check" + arguments);
    };
    const std::string installedShow = fs::canonical(prefix).string() + "/share/games/orbelle";
    const ProcessResult installed = check("");
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.err, "");
    EXPECT_EQ(installed.out, "No show here: checking the one in " + installedShow + ".\n");

    const std::string settings = home / ".config/orbelle/config.json";
    writeFile(settings, R"({"vsinc": false})");
    const ProcessResult withSettings = check("");
    EXPECT_EQ(withSettings.status, 1);
    EXPECT_EQ(withSettings.err, "config.json: unknown key \"vsinc\" (did you mean \"vsync\"?)\n");
    EXPECT_EQ(withSettings.out, "No show here: checking the one in " + installedShow +
                                    " with the settings in " + settings + ".\n");

    fs::copy(prefix + "/share/games/orbelle", cwd / "my-intro", fs::copy_options::recursive);
    writeFile(cwd / "my-intro/config.json", R"({"fulscreen": true})");
    for (const ProcessResult& copy :
         {check(" my-intro"), runCommand("cd " + quote(cwd / "my-intro") +
                                         " && env -u "
                                         "DISPLAY " +
                                         quote(launcher) + " --check")}) {
        EXPECT_EQ(copy.status, 1);
        EXPECT_EQ(copy.err,
                  "config.json: unknown key \"fulscreen\" (did you mean \"fullscreen\"?)\n");
        EXPECT_EQ(copy.out, "");
    }
}

// Without a display the program repeats the command as it was given, the folder included:
// following it plays the same show.
TEST(InstalledLauncher, WithoutADisplayRepeatsTheCommandWithItsFolder) {
    ScratchDir cwd;
    ScratchDir home;
    writeShowFixture(cwd / "my intro", ShowFixture{});
    const struct {
        std::string arguments;
        std::string command;
    } cases[] = {
        {"", "xvfb-run -a orbelle"},
        {"--window " + quote("my intro"), "xvfb-run -a orbelle --window 'my intro'"},
        {quote("my intro") + " --no-sound", "xvfb-run -a orbelle --no-sound 'my intro'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProcessResult result =
            runCommand("cd " + quote(cwd.path) + " && env -u DISPLAY -u XDG_CONFIG_HOME HOME=" +
                       quote(home.path) + " " + quote(launcher) + " " + c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orbelle needs a display: set DISPLAY, or run it under Xvfb (" +
                                  c.command + ").\n");
        EXPECT_EQ(result.out, "");
    }
}

// Whatever ends the launcher ends the show and removes the private folder; without
// XDG_RUNTIME_DIR that folder is made under TMPDIR.
TEST(InstalledShow, ASignalToTheLauncherEndsTheShowAndRemovesItsPrivateFolder) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        // The launcher passes these on only if it may catch them, so none is left ignored.
        std::signal(signal, SIG_DFL);
        XvfbServer server;
        ScratchDir cwd;
        ScratchDir configHome;
        ScratchDir tmp;
        ScratchDir audio;
        writeFile(configHome / "orbelle/config.json", R"({"sound": false})");
        writeFile(audio / "alsoft.conf", waveRecorderConfig(audio / "sound.wav"));
        ChildProcess child(launcherCommand(server, launcher,
                                           "-u XDG_RUNTIME_DIR " + xdgConfigHome(configHome) +
                                               " TMPDIR=" + quote(tmp.path),
                                           audio / "alsoft.conf"),
                           cwd.path);

        // The launcher runs other commands before the show (readlink, mktemp, ln); once the
        // show runs, its signal handlers are set.
        std::vector<int> show;
        waitFor(30, [&] {
            show = childrenRunning(child.pid, prefix + "/" + programPath);
            return !show.empty() || child.finished();
        });
        ASSERT_EQ(show.size(), 1u) << "the show did not start";
        const std::vector<std::string> folder = entriesOf(tmp.path);
        ASSERT_EQ(folder.size(), 1u);
        EXPECT_EQ(fs::status(tmp / folder[0]).permissions(), fs::perms::owner_all);
        std::this_thread::sleep_for(std::chrono::seconds(2));

        ASSERT_EQ(kill(child.pid, signal), 0);
        const ProcessResult result = child.wait(30);

        EXPECT_EQ(result.status, 128 + signal) << result.err;
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(show[0]))) << "the show still runs";
        EXPECT_EQ(entriesOf(tmp.path), std::vector<std::string>{});
        EXPECT_EQ(entriesOf(cwd.path), std::vector<std::string>{});
    }
}

TEST(InstalledMetadata, DesktopEntryPassesDesktopFileValidate) {
    const ProcessResult result = runCommand("desktop-file-validate " +
                                            quote(prefix + "/share/applications/orbelle.desktop"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
}

TEST(InstalledMetadata, AppStreamFilePassesAppstreamcliValidate) {
    const ProcessResult result =
        runCommand("appstreamcli validate --no-net " + quote(prefix + "/" + metainfoPath));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const std::string& line : splitLines(result.out + result.err)) {
        EXPECT_FALSE(line.rfind("E:", 0) == 0 || line.rfind("W:", 0) == 0) << line;
    }
}

TEST(InstalledMetadata, ManualPageRendersWithoutWarningsAndNamesTheStartUpFailures) {
    const std::string page = quote(prefix + "/share/man/man6/orbelle.6.gz");
    const ProcessResult checked = runCommand("MANWIDTH=80 man --warnings -l " + page);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");

    // Wide enough that no line is broken, in plain ASCII.
    const std::string text = runCommand("MANWIDTH=1000 man -E ascii -l " + page).out;
    for (const std::string expected :
         {"orbelle needs a display: set DISPLAY, or run it under Xvfb (xvfb-run -a orbelle).",
          "SoundManager: No audio device, sounds are off.", "Config.json missing.", "EXIT STATUS",
          "$XDG_CONFIG_HOME/orbelle/config.json"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

// The manual pages of the program and the tools: no warnings, and the options of each.
TEST(InstalledMetadata, ManualPagesRenderWithoutWarningsAndNameTheOptions) {
    const struct {
        const char* page;
        std::vector<std::string> words;
    } pages[] = {
        {"man6/orbelle.6.gz", {"--fullscreen", "--window", "--no-sound", "--no-vsync", "DIR"}},
        {"man1/orbelle-preview.1.gz", {"--at SECONDS", "Page Down", "Escape", "fonts-dejavu-core"}},
        {"man1/orbelle-record.1.gz", {"--from SECONDS", "--to SECONDS", "FILE.wav", "ffmpeg"}},
        {"man1/orbelle-capture.1.gz", {"TIME FILE"}},
    };
    for (const auto& manual : pages) {
        SCOPED_TRACE(manual.page);
        const std::string page = quote(prefix + "/share/man/" + manual.page);
        const ProcessResult checked = runCommand("MANWIDTH=80 man --warnings -l " + page);
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.err, "");
        const std::string text = runCommand("MANWIDTH=1000 man -E ascii -l " + page).out;
        for (const std::string& word : manual.words) {
            EXPECT_NE(text.find(word), std::string::npos) << word;
        }
        for (const std::string word : {"--help", "--version", "EXIT STATUS"}) {
            EXPECT_NE(text.find(word), std::string::npos) << word;
        }
    }
}

// Every option a program's --help lists, with the word it takes, is in its manual page: the
// page cannot fall behind the program. The launcher's help lists the program's options.
TEST(InstalledMetadata, EveryOptionOfEachProgramsHelpIsInItsManualPage) {
    const struct {
        const char* command;
        const char* page;
    } programs[] = {
        {"games/orbelle", "man6/orbelle.6.gz"},
        {"bin/orbelle-preview", "man1/orbelle-preview.1.gz"},
        {"bin/orbelle-record", "man1/orbelle-record.1.gz"},
        {"bin/orbelle-capture", "man1/orbelle-capture.1.gz"},
    };
    // "  --size WxH   the picture ...": the option and the word after it when that is its value.
    const std::regex optionLine(R"(^  (--[a-z-]+( [A-Z][A-Za-z]*| \[[A-Z]+\])?))");
    for (const auto& program : programs) {
        SCOPED_TRACE(program.command);
        const ProcessResult help = runCommand(quote(prefix + "/" + program.command) + " --help");
        ASSERT_EQ(help.status, 0) << help.err;
        const std::string page = runCommand("MANWIDTH=1000 man -E ascii -l " +
                                            quote(prefix + "/share/man/" + program.page))
                                     .out;
        std::size_t options = 0;
        for (const std::string& line : splitLines(help.out)) {
            std::smatch match;
            if (std::regex_search(line, match, optionLine)) {
                options += 1;
                EXPECT_NE(page.find(match[1].str()), std::string::npos) << match[1].str();
            }
        }
        EXPECT_GE(options, 3u) << help.out; // --help, --version and one of its own at least
    }
}
