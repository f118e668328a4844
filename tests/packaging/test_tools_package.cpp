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

} // namespace

TEST(ToolsPackage, IsNamedForTheProjectVersionAndHoldsTheToolsAndTheirPages) {
    const std::string deb = packageFile(toolsPackage);
    const std::string arch = runCommand("dpkg --print-architecture").out;
    EXPECT_EQ(fs::path(deb).filename().string(), toolsPackage + "_" + packageVersion() + "_" +
                                                     arch.substr(0, arch.find('\n')) + ".deb");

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
    EXPECT_EQ(field(deb, "Version"), packageVersion() + "\n");
    EXPECT_EQ(field(deb, "Source"), "orbelle\n");
    EXPECT_EQ(field(deb, "Recommends"), "ffmpeg\n");
    // The same release of the show and the preview's font, then what this release's
    // dpkg-shlibdeps computes for the tools.
    const UnpackedPackage unpacked({toolsPackage});
    std::vector<std::string> tools;
    for (const std::string& tool : toolPaths) {
        tools.push_back(unpacked / ("usr/" + tool));
    }
    EXPECT_EQ(field(deb, "Depends"), "orbelle (= " + packageVersion() + "), fonts-dejavu-core, " +
                                         shlibsDependsOf(tools) + "\n");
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

    const ProcessResult capture = runCommand("cd " + quote(intro) + " && " +
                                             quote(bin + "orbelle-capture") + " 3.0 logo.png");
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(programLines(splitLines(capture.err)), std::vector<std::string>{});
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile(intro + "/logo.png"));
    EXPECT_EQ(logo.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_GT(boxOf(logo, [](const sf::Color& c) { return c.r + c.g + c.b > 192; }).width, 100);

    const ProcessResult record = runCommand("cd " + quote(intro) + " && " +
                                            quote(bin + "orbelle-record") + " --to 18 track.wav");
    EXPECT_EQ(record.status, 0) << record.err;
    const Wav track = readWav(intro + "/track.wav");
    EXPECT_EQ(track.rate, 48000u);
    EXPECT_EQ(track.channels, 2u);
    EXPECT_EQ(track.samples.size(), 18u * 48000u * 2u);
    EXPECT_GT(loudest(track.samples, 0, track.samples.size()), 2000);
}
