// Shared by the checks of the installed tree and of the Debian package: the files an
// installation holds, snapshots that show whether a folder changed, and the launcher run on a
// private X server, with its sound recorded.
#pragma once

#include "support/TestSupport.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The launcher, the program and the AppStream file, relative to an installation's prefix.
const std::string launcherPath = "games/orbelle";
const std::string programPath = "libexec/orbelle/orbelle";
const std::string metainfoPath = "share/metainfo/org.example.orbelle.metainfo.xml";

// The files (not folders) of an installation, relative to its prefix: the launcher, the
// program, the bundled show and the files that present it to the desktop and to Debian.
std::set<std::string> expectedInstalledFiles();

// The tools for making an intro, on the PATH, relative to an installation's prefix.
const std::vector<std::string> toolPaths = {"bin/orbelle-preview", "bin/orbelle-record",
                                            "bin/orbelle-capture"};

// The files of the tools' own package, relative to its prefix: the tools, their manual pages and
// their documentation folder.
std::set<std::string> expectedToolFiles();

// The version the packages have on this machine: the project's, followed by the Debian release
// they are made for ("1.0.0+deb13"), read from /etc/os-release.
std::string packageVersion();

// The one package of that name that make package wrote in the package folder.
std::string packageFile(const std::string& package);

// Lists the files of a package into files, relative to /usr, checking that every entry lies under
// /usr and is root's, with Debian's modes: 0755 for folders and the executables, 0644 for the rest.
void listPackageFilesWithDebiansModes(const std::string& deb,
                                      const std::set<std::string>& executables,
                                      std::set<std::string>& files);

// A field of a package's control file, as dpkg-deb prints it.
std::string field(const std::string& deb, const std::string& name);

// The dependencies this release's dpkg-shlibdeps computes for binaries, as a Depends field's
// value: the libraries they link, under this release's package names, with the versions their
// symbols need.
std::string shlibsDependsOf(const std::vector<std::string>& binaries);

// The packages named unpacked together into a scratch folder, as installing them would lay them.
struct UnpackedPackage {
    explicit UnpackedPackage(const std::vector<std::string>& packages = {"orbelle"});
    std::string operator/(const std::string& name) const { return dir / name; }
    ScratchDir dir;
};

// Every entry under root by relative path, with its type, mode, size, modification time and
// content or link target: equal snapshots mean nothing under root was added, removed or changed.
std::map<std::string, std::string> treeSnapshot(const std::string& root);

// The names in a folder, sorted.
std::vector<std::string> entriesOf(const std::string& dir);

// The command line that starts the launcher with arguments on the server with its sound recorded
// by the OpenAL configuration alsoftConf. environment holds env's options and NAME=value words.
std::string launcherCommand(const XvfbServer& server, const std::string& launcher,
                            const std::string& environment, const std::string& alsoftConf,
                            const std::string& arguments = "");

struct LauncherRun {
    ProcessResult result;
    std::vector<std::int16_t> samples; // everything the show played
};

// Runs the launcher with arguments in cwd on a private X server and holds Escape half a second
// after the first bounce, so that bounce is heard. atFirstBounce, when given, runs while the show
// is still on.
LauncherRun playUntilFirstBounce(const std::string& launcher, const std::string& cwd,
                                 const std::string& environment,
                                 const std::function<void()>& atFirstBounce = {},
                                 const std::string& arguments = "");

// What every installation does, wherever it lies: run from an empty folder, without settings of
// the user, the launcher plays the installed show with its sound, reports nothing missing and
// leaves the installation, the folder and the runtime folder as they were.
void expectPlaysTheInstalledShow(const std::string& prefix);
