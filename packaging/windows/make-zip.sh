#!/usr/bin/env bash
# Cross-builds SFML and the programs for 64-bit Windows in BUILD_DIR and writes
# BUILD_DIR/orbelle-VERSION-windows-x64.zip: one folder with the programs, openal32.dll and its
# source, the show's data, the preview's font, a README for Windows users and the licences.
#   packaging/windows/make-zip.sh BUILD_DIR JOBS
set -euo pipefail
build=$(realpath -m "$1")
jobs=${2:-2}
source=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$source/cmake/mingw-w64-x86_64.cmake
sfml=$source/third_party/SFML-2.6.2
soxr=$source/third_party/soxr-0.1.3

# SFML once per build folder: it does not change with the show.
if [ ! -f "$build/sfml-install/lib/cmake/SFML/SFMLConfig.cmake" ]; then
    cmake -S "$sfml" -B "$build/sfml" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DSFML_USE_STATIC_STD_LIBS=ON \
        -DSFML_BUILD_NETWORK=OFF -DCMAKE_INSTALL_PREFIX="$build/sfml-install" >/dev/null
    cmake --build "$build/sfml" -j "$jobs"
    cmake --install "$build/sfml" >/dev/null
fi

# The recorder's SoX resampler the same way: static, with the engines Debian's build has, but
# without OpenMP, whose threads would bring a DLL of their own (it only spreads the channels over
# threads, which the results do not depend on).
if [ ! -f "$build/soxr-install/lib/libsoxr.a" ]; then
    cmake -S "$soxr" -B "$build/soxr" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF \
        -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DCMAKE_INSTALL_PREFIX="$build/soxr-install" \
        -Wno-dev >/dev/null
    cmake --build "$build/soxr" -j "$jobs"
    cmake --install "$build/soxr" >/dev/null
fi

cmake -S "$source" -B "$build/orbelle" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DSFML_DIR="$build/sfml-install/lib/cmake/SFML" \
    -DORBELLE_SOXR_DIR="$build/soxr-install" >/dev/null
cmake --build "$build/orbelle" -j "$jobs"

version=$(sed -n 's/^project(Orbelle VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name=orbelle-$version-windows-x64
stage=$build/stage
folder=$stage/$name
rm -rf "$stage"
mkdir -p "$folder/licences"
cp "$build"/orbelle/orbelle.exe "$build"/orbelle/orbelle-preview.exe \
    "$build"/orbelle/orbelle.com "$build"/orbelle/orbelle-preview.com \
    "$build"/orbelle/orbelle-capture.exe "$build"/orbelle/orbelle-record.exe \
    "$sfml/extlibs/bin/x64/openal32.dll" \
    "$source/config.json" /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$folder/"
cp -r "$source/assets" "$folder/assets"
sed "s/@VERSION@/$version/" "$source/packaging/windows/README.txt" >"$folder/README.txt"
cp "$source/LICENSE" "$folder/licences/Orbelle.txt"
cp "$sfml/license.md" "$folder/licences/SFML.txt"
cp "$source"/packaging/windows/licences/*.txt "$folder/licences/"
cat "$source/packaging/windows/soxr.txt" "$soxr/LICENCE" "$soxr/COPYING.LGPL" \
    >"$folder/licences/soxr.txt"
# The sources of OpenAL Soft and the SoX resampler, which the LGPL asks to go with them.
mkdir -p "$folder/source"
cp "$source/third_party/openal-soft-1.18.1.tar.gz" "$folder/source/"
tar -C "$source/third_party" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime=2018-02-24 -czf "$folder/source/soxr-0.1.3.tar.gz" soxr-0.1.3
# Windows' own line ends in the texts people open with Notepad, and a byte-order mark before
# the README's other letters, which older Notepad otherwise takes for its ANSI code page.
for text in "$folder/README.txt" "$folder"/licences/*.txt; do
    sed -i 's/\r*$/\r/' "$text"
done
sed -i '1s/^/\xEF\xBB\xBF/' "$folder/README.txt"

rm -f "$build/$name.zip"
(cd "$stage" && zip -qr -X "$build/$name.zip" "$name")
echo "$build/$name.zip"
