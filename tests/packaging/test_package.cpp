// The Debian package that make package writes, built here by the same script: its name, files,
// control fields and binary are what Debian asks for, lintian passes it, and unpacked anywhere
// it plays the installed show.
#include "Installation.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The one package in the package folder.
std::string packageFile() {
    std::vector<std::string> debs;
    for (const std::string& name : entriesOf(ORBELLE_PACKAGE_DIR)) {
        if (fs::path(name).extension() == ".deb") {
            debs.push_back(std::string(ORBELLE_PACKAGE_DIR) + "/" + name);
        }
    }
    if (debs.size() != 1) {
        ADD_FAILURE() << debs.size() << " packages in " << ORBELLE_PACKAGE_DIR;
        return "";
    }
    return debs[0];
}

std::string field(const std::string& deb, const std::string& name) {
    return runCommand("dpkg-deb -f " + quote(deb) + " " + name).out;
}

// The package unpacked into a scratch folder.
struct UnpackedPackage {
    UnpackedPackage() {
        const ProcessResult result =
            runCommand("dpkg-deb -x " + quote(packageFile()) + " " + quote(dir.path));
        EXPECT_EQ(result.status, 0) << result.err;
    }
    std::string operator/(const std::string& name) const { return dir / name; }
    ScratchDir dir;
};

// The dependencies dpkg-shlibdeps computes for a binary, as a Depends field's value.
std::string shlibsDependsOf(const std::string& binary) {
    // It reads a package's debian/control; an empty one will do.
    ScratchDir source;
    writeFile(source / "debian/control", "");
    const ProcessResult result =
        runCommand("cd " + quote(source.path) + " && dpkg-shlibdeps -O " + quote(binary));
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string prefix = "shlibs:Depends=";
    const std::size_t at = result.out.find(prefix);
    if (at == std::string::npos) {
        ADD_FAILURE() << result.out;
        return "";
    }
    const std::size_t from = at + prefix.size();
    return result.out.substr(from, result.out.find('\n', from) - from);
}

} // namespace

TEST(Package, IsNamedForTheProjectVersionAndHoldsTheInstalledFilesWithDebiansModes) {
    const std::string deb = packageFile();
    const std::string arch = runCommand("dpkg --print-architecture").out;
    EXPECT_EQ(fs::path(deb).filename().string(),
              "orbelle_" ORBELLE_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");

    const ProcessResult contents = runCommand("dpkg-deb --contents " + quote(deb));
    ASSERT_EQ(contents.status, 0) << contents.err;
    const std::set<std::string> executables = {launcherPath, programPath};
    std::set<std::string> files;
    for (const std::string& line : splitLines(contents.out)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        ASSERT_TRUE(fields >> mode >> owner >> size >> date >> time >> path) << line;
        EXPECT_EQ(owner, "root/root") << path;
        ASSERT_EQ(path.rfind("./usr/", 0), 0u) << path;
        if (mode[0] == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x") << path;
            continue;
        }
        const std::string file = path.substr(6);
        files.insert(file);
        EXPECT_EQ(mode, executables.count(file) ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    }
    EXPECT_EQ(files, expectedInstalledFiles());
}

TEST(Package, ControlFieldsNameTheProjectTheSectionAndTheComputedDependencies) {
    const std::string deb = packageFile();
    EXPECT_EQ(field(deb, "Package"), "orbelle\n");
    EXPECT_EQ(field(deb, "Version"), ORBELLE_VERSION "\n");
    EXPECT_EQ(field(deb, "Section"), "games\n");
    // The project itself, with an address.
    EXPECT_EQ(field(deb, "Maintainer").rfind("The Orbelle developers <", 0), 0u);
    EXPECT_NE(field(deb, "Maintainer").find("@"), std::string::npos);
    // The dependencies are what this release's dpkg-shlibdeps computes for the packaged program:
    // the libraries it links, under this release's package names, with the versions their
    // symbols need.
    const std::string depends = field(deb, "Depends");
    const UnpackedPackage unpacked;
    EXPECT_EQ(depends, shlibsDependsOf(unpacked / ("usr/" + programPath)) + "\n");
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
    EXPECT_EQ(changelog.rfind("orbelle (" ORBELLE_VERSION ") ", 0), 0u) << changelog;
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
