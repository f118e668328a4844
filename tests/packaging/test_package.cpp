// The Debian package that make package writes, built here by the same script: its name, files,
// control fields and binary are what Debian asks for, lintian passes it, and unpacked anywhere
// it plays the installed show.
#include "Installation.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Whether the program carries the SFML from third_party/ (where the system has no SFML 2).
constexpr bool bundledSfml = ORBELLE_BUNDLED_SFML;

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
    // symbols need. The system's SFML is one of them; the SFML from third_party/, inside the
    // program, brings the libraries it is built on instead, and libGL, which it opens itself.
    const std::string depends = field(deb, "Depends");
    const UnpackedPackage unpacked;
    const std::string computed = shlibsDependsOf({unpacked / ("usr/" + programPath)}) + "\n";
    EXPECT_EQ(depends, bundledSfml ? "libgl1, " + computed : computed);
    const std::vector<std::string> libraries =
        bundledSfml ? std::vector<std::string>{"libfreetype", "libopenal1", "libc6 (>= "}
                    : std::vector<std::string>{"libsfml-graphics", "libsfml-audio", "libc6 (>= "};
    for (const std::string& library : libraries) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    EXPECT_EQ(depends.find("libsfml") == std::string::npos, bundledSfml) << depends;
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

// The project's licence for its own work, and SFML's exactly when the program carries SFML.
TEST(Package, CopyrightNamesTheLicenceOfEveryCodeInside) {
    const UnpackedPackage unpacked;
    const std::string copyright = readFile(unpacked / "usr/share/doc/orbelle/copyright");
    EXPECT_NE(copyright.find("\nLicense: Expat\n MIT License\n"), std::string::npos);
    const std::size_t sfml = copyright.find("\nFiles: third_party/SFML-2.6.2/*\n");
    EXPECT_EQ(sfml != std::string::npos, bundledSfml) << copyright;
    if (bundledSfml) {
        EXPECT_NE(copyright.find("\nLicense: Zlib\n This software is provided 'as-is'", sfml),
                  std::string::npos)
            << copyright;
    }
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
