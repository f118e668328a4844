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

# SFML once per build folder: it does not change with the show.
if [ ! -f "$build/sfml-install/lib/cmake/SFML/SFMLConfig.cmake" ]; then
    cmake -S "$sfml" -B "$build/sfml" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DSFML_USE_STATIC_STD_LIBS=ON \
        -DSFML_BUILD_NETWORK=OFF -DCMAKE_INSTALL_PREFIX="$build/sfml-install" >/dev/null
    cmake --build "$build/sfml" -j "$jobs"
    cmake --install "$build/sfml" >/dev/null
fi

cmake -S "$source" -B "$build/orbelle" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DSFML_DIR="$build/sfml-install/lib/cmake/SFML" >/dev/null
cmake --build "$build/orbelle" -j "$jobs"

version=$(sed -n 's/^project(Orbelle VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name=orbelle-$version-windows-x64
stage=$build/stage
folder=$stage/$name
rm -rf "$stage"
mkdir -p "$folder/licences"
cp "$build"/orbelle/orbelle.exe "$build"/orbelle/orbelle-preview.exe \
    "$build"/orbelle/orbelle.com "$build"/orbelle/orbelle-preview.com \
    "$build"/orbelle/orbelle-capture.exe "$sfml/extlibs/bin/x64/openal32.dll" \
    "$source/config.json" /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$folder/"
cp -r "$source/assets" "$folder/assets"
sed "s/@VERSION@/$version/" "$source/packaging/windows/README.txt" >"$folder/README.txt"
cp "$source/LICENSE" "$folder/licences/Orbelle.txt"
cp "$sfml/license.md" "$folder/licences/SFML.txt"
cp "$source"/packaging/windows/licences/*.txt "$folder/licences/"
# OpenAL Soft's source, which the LGPL asks to go with the DLL.
mkdir -p "$folder/source"
cp "$source/third_party/openal-soft-1.18.1.tar.gz" "$folder/source/"
# Windows' own line ends in the texts people open with Notepad, and a byte-order mark before
# the README's other letters, which older Notepad otherwise takes for its ANSI code page.
for text in "$folder/README.txt" "$folder"/licences/*.txt; do
    sed -i 's/\r*$/\r/' "$text"
done
sed -i '1s/^/\xEF\xBB\xBF/' "$folder/README.txt"

rm -f "$build/$name.zip"
(cd "$stage" && zip -qr -X "$build/$name.zip" "$name")
echo "$build/$name.zip"
