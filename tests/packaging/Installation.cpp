/*
 * Builds the expectations and helpers that the installed-tree and Debian package tests share. The
 * expected file sets come from fixed lists plus a walk of the source assets folder. packageFile,
 * listPackageFilesWithDebiansModes, field and shlibsDependsOf run dpkg tools on the built .deb
 * files and report problems as GoogleTest failures. treeSnapshot and entriesOf let a test compare
 * a folder before and after a run. playUntilFirstBounce starts the launcher on a private X server
 * with its sound recorded, and expectPlaysTheInstalledShow combines all of these into one check of
 * an installed prefix.
 */
#include "Installation.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

std::set<std::string> expectedInstalledFiles() {
    std::set<std::string> files = {
        launcherPath,
        programPath,
        "share/games/orbelle/config.json",
        "share/applications/orbelle.desktop",
        metainfoPath,
        "share/man/man6/orbelle.6.gz",
        "share/doc/orbelle/copyright",
        "share/doc/orbelle/changelog.gz",
    };
    // Eight hicolor icon sizes, one PNG each: "48" gives
    // "share/icons/hicolor/48x48/apps/orbelle.png".
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
        files.insert(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/orbelle.png");
    }
    const fs::path assets = fs::path(ORBELLE_SOURCE_DIR) / "assets";
    // Every non-folder under the source assets folder is expected at the same relative path under
    // the installed show's assets folder, so a new asset needs no change here.
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_directory()) {
            files.insert("share/games/orbelle/assets/" +
                         fs::relative(entry.path(), assets).string());
        }
    }
    return files;
}

std::set<std::string> expectedToolFiles() {
    std::set<std::string> files(toolPaths.begin(), toolPaths.end());
    for (const std::string& tool : toolPaths) {
        // Each tool's manual page is named after the tool's file name: "bin/orbelle-record" gives
        // "share/man/man1/orbelle-record.1.gz".
        files.insert("share/man/man1/" + fs::path(tool).filename().string() + ".1.gz");
    }
    files.insert("share/doc/orbelle-tools/copyright");
    files.insert("share/doc/orbelle-tools/changelog.gz");
    return files;
}

std::string packageFile(const std::string& package) {
    std::vector<std::string> debs;
    for (const std::string& name : entriesOf(ORBELLE_PACKAGE_DIR)) {
        // The name must start with the package name and an underscore, so "orbelle" matches
        // "orbelle_1.0.0_amd64.deb" but not "orbelle-tools_1.0.0_amd64.deb".
        if (fs::path(name).extension() == ".deb" && name.rfind(package + "_", 0) == 0) {
            debs.push_back(std::string(ORBELLE_PACKAGE_DIR) + "/" + name);
        }
    }
    // No match and several matches both fail the test, and the caller then gets an empty path.
    if (debs.size() != 1) {
        ADD_FAILURE() << debs.size() << " packages " << package << " in " << ORBELLE_PACKAGE_DIR;
        return "";
    }
    return debs[0];
}

void listPackageFilesWithDebiansModes(const std::string& deb,
                                      const std::set<std::string>& executables,
                                      std::set<std::string>& files) {
    const ProcessResult contents = runCommand("dpkg-deb --contents " + quote(deb));
    // An ASSERT here returns only from this function, not from the test; files then keeps whatever
    // was listed before the failure.
    ASSERT_EQ(contents.status, 0) << contents.err;
    for (const std::string& line : splitLines(contents.out)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        // dpkg-deb prints each entry as mode, owner/group, size, date, time and path, in that
        // order.
        ASSERT_TRUE(fields >> mode >> owner >> size >> date >> time >> path) << line;
        EXPECT_EQ(owner, "root/root") << path;
        ASSERT_EQ(path.rfind("./usr/", 0), 0u) << path;
        if (mode[0] == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x") << path;
            continue;
        }
        // Dropping the six characters "./usr/" leaves the path relative to /usr, the form the
        // expected file sets use.
        const std::string file = path.substr(6);
        files.insert(file);
        // Only the files named in executables may be 0755; every other file must be 0644.
        EXPECT_EQ(mode, executables.count(file) ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    }
}

std::string field(const std::string& deb, const std::string& name) {
    return runCommand("dpkg-deb -f " + quote(deb) + " " + name).out;
}

std::string packageVersion() {
    std::string id, release;
    for (const std::string& line : splitLines(readFile("/etc/os-release"))) {
        if (line.rfind("ID=", 0) == 0) {
            id = line.substr(3);
        } else if (line.rfind("VERSION_ID=", 0) == 0) {
            release = line.substr(11);
            release.erase(std::remove(release.begin(), release.end(), '"'), release.end());
        }
    }
    // On any system other than Debian, the version is the project's alone, with no release suffix.
    if (id != "debian") {
        return ORBELLE_VERSION;
    }
    // Testing names no VERSION_ID: the release it becomes is its base-files' major version.
    if (release.empty()) {
        const std::string baseFiles = runCommand("dpkg-query -W -f='${Version}' base-files").out;
        // Only the leading digits are kept: a base-files version "13.5" gives release "13".
        release = baseFiles.substr(0, baseFiles.find_first_not_of("0123456789"));
    }
    // With VERSION_ID="13", the quotes are stripped and the result is ORBELLE_VERSION followed by
    // "+deb13".
    return release.empty() ? ORBELLE_VERSION : ORBELLE_VERSION "+deb" + release;
}

std::string shlibsDependsOf(const std::vector<std::string>& binaries) {
    // It reads a package's debian/control; an empty one will do.
    ScratchDir source;
    writeFile(source / "debian/control", "");
    // With -O, dpkg-shlibdeps prints its substitution variables to standard output instead of
    // writing a substvars file.
    std::string command = "cd " + quote(source.path) + " && dpkg-shlibdeps -O";
    for (const std::string& binary : binaries) {
        command += " " + quote(binary);
    }
    const ProcessResult result = runCommand(command);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string prefix = "shlibs:Depends=";
    const std::size_t at = result.out.find(prefix);
    if (at == std::string::npos) {
        ADD_FAILURE() << result.out;
        return "";
    }
    const std::size_t from = at + prefix.size();
    // Takes the value up to the end of its line; if no newline follows, find returns npos and
    // substr takes the rest of the output.
    return result.out.substr(from, result.out.find('\n', from) - from);
}

UnpackedPackage::UnpackedPackage(const std::vector<std::string>& packages) {
    for (const std::string& package : packages) {
        const ProcessResult result =
            runCommand("dpkg-deb -x " + quote(packageFile(package)) + " " + quote(dir.path));
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

std::map<std::string, std::string> treeSnapshot(const std::string& root) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // symlink_status describes a link itself rather than its target, so a changed link target
        // is seen and a dangling link still gets an entry.
        const fs::file_status status = entry.symlink_status();
        std::ostringstream description;
        description << static_cast<int>(status.type()) << ' '
                    << static_cast<unsigned>(status.permissions()) << ' ';
        if (fs::is_symlink(status)) {
            description << fs::read_symlink(entry.path());
        } else {
            // Folders carry their modification time too, so adding or removing a file also changes
            // the entry of the folder that holds it.
            description << entry.last_write_time().time_since_epoch().count() << ' ';
            if (fs::is_regular_file(status)) {
                description << readFile(entry.path().string());
            }
        }
        // Keys are relative to root, so two snapshots of the same tree compare equal.
        snapshot[fs::relative(entry.path(), root).string()] = description.str();
    }
    return snapshot;
}

std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator yields names in no fixed order; sorting lets tests compare the lists with
    // ==.
    std::sort(names.begin(), names.end());
    return names;
}

std::string launcherCommand(const XvfbServer& server, const std::string& launcher,
                            const std::string& environment, const std::string& alsoftConf,
                            const std::string& arguments) {
    // environment and arguments are passed unquoted so that each can hold several words; the
    // launcher and configuration paths are quoted.
    return "env " + environment + " DISPLAY=" + server.display +
           " ALSOFT_CONF=" + quote(alsoftConf) + " " + quote(launcher) + " " + arguments;
}

LauncherRun playUntilFirstBounce(const std::string& launcher, const std::string& cwd,
                                 const std::string& environment,
                                 const std::function<void()>& atFirstBounce,
                                 const std::string& arguments) {
    ScratchDir audio;
    writeFile(audio / "alsoft.conf", waveRecorderConfig(audio / "sound.wav"));
    XvfbServer server;
    ChildProcess child(
        launcherCommand(server, launcher, environment, audio / "alsoft.conf", arguments), cwd);

    // The bundled show first bounces about 17 seconds in, the test fixture's a second earlier.
    const bool bounced = waitForText(child, "out", "bouncing!", 90);
    EXPECT_TRUE(bounced) << "no bounce within 90 seconds";
    // The callback runs only once a bounce was seen, while the show is still playing.
    if (bounced && atFirstBounce) {
        atFirstBounce();
    }
    // The half second lets the first bounce's sound play and be recorded before Escape ends the
    // show.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Escape counts while the show's window has the focus: it is given the focus first, as a
    // click into it would. The server keeps its keyboard state between clients because it runs
    // with -noreset.
    EXPECT_EQ(runCommand("env DISPLAY=" + server.display +
                         " xdotool search --name '^Vantor - Orbelle$' windowfocus keydown Escape")
                  .status,
              0);

    LauncherRun run;
    // Waits up to 30 seconds for the launcher to exit after Escape.
    run.result = child.wait(30);
    run.samples = recordedSamples(audio / "sound.wav");
    return run;
}

void expectPlaysTheInstalledShow(const std::string& prefix) {
    ScratchDir cwd;
    ScratchDir configHome;
    ScratchDir runtime;
    // Taken before the run, so that comparing it with a snapshot taken afterwards shows any change
    // the show made to the installation.
    const auto installed = treeSnapshot(prefix);

    const LauncherRun run = playUntilFirstBounce(prefix + "/" + launcherPath, cwd.path,
                                                 "XDG_CONFIG_HOME=" + quote(configHome.path) +
                                                     " XDG_RUNTIME_DIR=" + quote(runtime.path));

    EXPECT_EQ(run.result.status, 0) << run.result.err << run.result.out.substr(0, 200);
    const std::vector<std::string> out = splitLines(run.result.out);
    // Asserted so that out[0] and out[1] are read only when both lines exist.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "bouncing!");
    EXPECT_EQ(out[1].rfind("yspeed is now ", 0), 0u) << out[1];
    // Every manifest, image, sound and shader was found, and the installed settings were read.
    EXPECT_EQ(programLines(splitLines(run.result.err)), std::vector<std::string>{});
    // The installed settings leave the sound on: the first bounce is heard.
    EXPECT_GT(loudest(run.samples, 0, run.samples.size()), 2000);
    EXPECT_EQ(treeSnapshot(prefix), installed);
    EXPECT_EQ(entriesOf(cwd.path), std::vector<std::string>{});
    EXPECT_EQ(entriesOf(runtime.path), std::vector<std::string>{});
}
