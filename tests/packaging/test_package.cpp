// The Debian package that make package writes, built here by the same script: its name, files,
// control fields and binary are what Debian asks for, lintian passes it, and unpacked anywhere
// it plays the installed show.
#include "Installation.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The package orbelle, the one these checks are about.
std::string packageFile() {
    return ::packageFile("orbelle");
}

} // namespace

TEST(Package, IsNamedForTheProjectVersionAndHoldsTheInstalledFilesWithDebiansModes) {
    const std::string deb = packageFile();
    const std::string arch = runCommand("dpkg --print-architecture").out;
    EXPECT_EQ(fs::path(deb).filename().string(),
              "orbelle_" + packageVersion() + "_" + arch.substr(0, arch.find('\n')) + ".deb");

    std::set<std::string> files;
    listPackageFilesWithDebiansModes(deb, {launcherPath, programPath}, files);
    EXPECT_EQ(files, expectedInstalledFiles());
}

TEST(Package, ControlFieldsNameTheProjectTheSectionAndTheComputedDependencies) {
    const std::string deb = packageFile();
    EXPECT_EQ(field(deb, "Package"), "orbelle\n");
    EXPECT_EQ(field(deb, "Version"), packageVersion() + "\n");
    EXPECT_EQ(field(deb, "Section"), "games\n");
    // The project itself, with an address.
    EXPECT_EQ(field(deb, "Maintainer").rfind("The Orbelle developers <", 0), 0u);
    EXPECT_NE(field(deb, "Maintainer").find("@"), std::string::npos);
    // The dependencies are what this release's dpkg-shlibdeps computes for the packaged program:
    // the libraries it links, under this release's package names, with the versions their
    // symbols need.
    const std::string depends = field(deb, "Depends");
    const UnpackedPackage unpacked;
    EXPECT_EQ(depends, shlibsDependsOf({unpacked / ("usr/" + programPath)}) + "\n");
    for (const std::string library : {"libsfml-graphics", "libsfml-audio", "libc6 (>= "}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    const std::vector<std::string> description = splitLines(field(deb, "Description"));
    ASSERT_GT(description.size(), 3u);
    EXPECT_EQ(description[0], "self-running demo of logos bouncing over a shader background");
}

TEST(Package, ProgramIsStrippedAndBuiltWithDebiansHardeningFlags) {
    const UnpackedPackage unpacked;
    const std::string program = quote(unpacked / ("usr/" + programPath));
    const std::string sections = runCommand("readelf -SW " + program).out;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos);
    EXPECT_EQ(sections.find(".debug_"), std::string::npos);
    EXPECT_NE(runCommand("readelf -hW " + program).out.find("DYN ("), std::string::npos)
        << "not position-independent";
    EXPECT_NE(runCommand("readelf -lW " + program).out.find("GNU_RELRO"), std::string::npos);
    EXPECT_NE(runCommand("readelf -dW " + program).out.find("BIND_NOW"), std::string::npos);
    EXPECT_NE(runCommand("readelf --dyn-syms -W " + program).out.find("__stack_chk_fail"),
              std::string::npos);
}

TEST(Package, ChangelogAndAppStreamReleasesNameTheProjectVersion) {
    const UnpackedPackage unpacked;
    const std::string changelog =
        runCommand("zcat " + quote(unpacked / "usr/share/doc/orbelle/changelog.gz")).out;
    EXPECT_EQ(changelog.rfind("orbelle (" + packageVersion() + ") ", 0), 0u) << changelog;
    const std::string metainfo = readFile(unpacked / ("usr/" + metainfoPath));
    const std::size_t release = metainfo.find("<release ");
    ASSERT_NE(release, std::string::npos);
    EXPECT_EQ(metainfo.find("version=\"" ORBELLE_VERSION "\"", release),
              metainfo.find("version=", release));
}

TEST(Package, LintianFindsNoErrorOrWarning) {
    const ProcessResult result = runCommand(
        "lintian --fail-on error,warning --no-tag-display-limit " + quote(packageFile()));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const std::string& line : splitLines(result.out)) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }
}

TEST(Package, UnpackedAnywhereItPlaysTheInstalledShow) {
    const UnpackedPackage unpacked;
    expectPlaysTheInstalledShow(unpacked / "usr");
}
