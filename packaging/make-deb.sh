#!/bin/sh
# Builds the Debian package: the program built with Debian's hardening flags in BUILD_DIR, then
# packaged by CPack's DEB generator; the .deb is copied into OUT_DIR and its path printed.
#   packaging/make-deb.sh BUILD_DIR OUT_DIR [CMAKE_OPTION ...]
# The options go to CMake, e.g. -DORBELLE_BUNDLED_SFML=ON.
# JOBS sets the build's parallel jobs (default: the number of processors).
set -eu

# Folders the install step creates take their mode from the umask; a package's must be 0755.
umask 022
root=$(cd "$(dirname -- "$0")/.." && pwd)
mkdir -p "$1" "$2"
build=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
shift 2

# dpkg-buildflags expects to run in the source folder: its flags map that folder to "." in the
# debug information.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DORBELLE_TESTS=OFF -DORBELLE_BENCH=OFF "$@"
cmake --build "$build" -j "${JOBS:-$(nproc)}"

rm -rf "$build/deb"
(cd "$build" && cpack -G DEB -B "$build/deb")
for deb in "$build"/deb/*.deb; do
    cp "$deb" "$out/"
    echo "$out/$(basename "$deb")"
done
