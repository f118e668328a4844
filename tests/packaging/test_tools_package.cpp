// The package orbelle-tools that make package writes beside orbelle: its name and files, the
// dependencies the tools need to run, lintian, and the tools at work, unpacked with orbelle, in a
// copy of the installed show as someone making an intro would use them.
#include "Installation.hpp"

#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string toolsPackage = "orbelle-tools";

// The Debian packages that hold the shared libraries the tools are linked against, as this
// machine has them installed.
std::set<std::string> packagesOfLinkedLibraries(const UnpackedPackage& unpacked) {
    std::set<std::string> packages;
    // This architecture's folder, not another's (lib32, i386-linux-gnu) holding the same name.
    const std::string multiarch =
        splitLines(runCommand("dpkg-architecture -qDEB_HOST_MULTIARCH").out).at(0);
    for (const std::string& tool : toolPaths) {
        const std::string dynamic =
            runCommand("readelf -dW " + quote(unpacked / ("usr/" + tool))).out;
        // " 0x0000000000000001 (NEEDED)  Shared library: [libsoxr.so.0]"
        for (const std::string& line : splitLines(dynamic)) {
            const std::size_t open = line.find('[');
            if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos) {
                continue;
            }
            const std::string library = line.substr(open + 1, line.find(']') - open - 1);
            // "libsoxr0:amd64: /usr/lib/x86_64-linux-gnu/libsoxr.so.0"
            const std::string owner =
                runCommand("dpkg -S " + quote("*/" + multiarch + "/" + library)).out;
            packages.insert(owner.substr(0, owner.find_first_of(":,")));
        }
    }
    return packages;
}

} // namespace

TEST(ToolsPackage, IsNamedForTheProjectVersionAndHoldsTheToolsAndTheirPages) {
    const std::string deb = packageFile(toolsPackage);
    const std::string arch = runCommand("dpkg --print-architecture").out;
    EXPECT_EQ(fs::path(deb).filename().string(),
              toolsPackage + "_" ORBELLE_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");

    std::set<std::string> files;
    listPackageFilesWithDebiansModes(deb, {toolPaths.begin(), toolPaths.end()}, files);
    EXPECT_EQ(files, expectedToolFiles());
}

// The same release of the show, the preview's font, and the libraries dpkg-shlibdeps found,
// whatever they are called on this release; ffmpeg only recommended, since the recorder says how
// to install it when it is missing.
TEST(ToolsPackage, DependsOnTheSameOrbelleTheFontAndTheLinkedLibrariesAndRecommendsFfmpeg) {
    const std::string deb = packageFile(toolsPackage);
    EXPECT_EQ(field(deb, "Package"), toolsPackage + "\n");
    EXPECT_EQ(field(deb, "Version"), ORBELLE_VERSION "\n");
    EXPECT_EQ(field(deb, "Source"), "orbelle\n");
    EXPECT_EQ(field(deb, "Recommends"), "ffmpeg\n");
    // Each package named in it is preceded by ", " and followed by " (", "," or the line's end.
    const std::string depends = ", " + field(deb, "Depends");
    const auto names = [&](const std::string& package) {
        for (const char* after : {" (", ",", "\n"}) {
            if (depends.find(", " + package + after) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_NE(depends.find(", orbelle (= " ORBELLE_VERSION "),"), std::string::npos) << depends;
    EXPECT_TRUE(names("fonts-dejavu-core")) << depends;
    const UnpackedPackage unpacked({toolsPackage});
    const std::set<std::string> libraries = packagesOfLinkedLibraries(unpacked);
    EXPECT_GE(libraries.size(), 4u);
    for (const std::string& package : libraries) {
        EXPECT_TRUE(names(package)) << package << " not in " << depends;
    }
    const std::vector<std::string> description = splitLines(field(deb, "Description"));
    ASSERT_GT(description.size(), 3u);
    EXPECT_EQ(description[0], "tools for making an intro of your own from Orbelle's show");
}

TEST(ToolsPackage, LintianFindsNoErrorOrWarning) {
    const ProcessResult result =
        runCommand("lintian --fail-on error,warning --tag-display-limit 0 " +
                   quote(packageFile(toolsPackage)));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const std::string& line : splitLines(result.out)) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }
}

// Unpacked with orbelle, in a copy of the installed show: a frame of the first logo and the sound
// track up to just after the first bounce, about 17 s in. Both are read back.
TEST(ToolsPackage, UnpackedTheToolsWorkInACopyOfTheInstalledShow) {
    const UnpackedPackage unpacked({"orbelle", toolsPackage});
    ScratchDir home;
    const std::string intro = home / "my-intro";
    fs::copy(unpacked / "usr/share/games/orbelle", intro, fs::copy_options::recursive);
    const std::string bin = unpacked / "usr/bin/";
    const std::string xvfb = "xvfb-run -a -s " + quote("-screen 0 1920x1080x24 -noreset") + " ";

    const ProcessResult capture = runCommand("cd " + quote(intro) + " && " + xvfb +
                                             quote(bin + "orbelle-capture") + " 3.0 logo.png");
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(programLines(splitLines(capture.err)), std::vector<std::string>{});
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile(intro + "/logo.png"));
    EXPECT_EQ(logo.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(boxOf(logo, [](const sf::Color& c) { return c.r + c.g + c.b > 192; }).width, 100);

    const ProcessResult record = runCommand("cd " + quote(intro) + " && " + xvfb +
                                            quote(bin + "orbelle-record") + " --to 18 track.wav");
    EXPECT_EQ(record.status, 0) << record.err;
    const Wav track = readWav(intro + "/track.wav");
    EXPECT_EQ(track.rate, 48000u);
    EXPECT_EQ(track.channels, 2u);
    EXPECT_EQ(track.samples.size(), 18u * 48000u * 2u);
    EXPECT_GT(loudest(track.samples, 0, track.samples.size()), 2000);
}
