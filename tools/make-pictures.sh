#!/usr/bin/env bash
# Remakes the pictures in docs/pictures/ from the real show: orbelle-capture steps the show at
# 1/60 s off-screen and saves the frames at the show times below, which are then scaled to
# 960 x 540; orbelle-record records a few seconds of the ball scene, which become an animated
# GIF. Run from anywhere; it builds both tools in BUILD_DIR (default build/) and uses a private X
# server when there is no display.
#   tools/make-pictures.sh
#   BUILD_DIR=build-release tools/make-pictures.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${BUILD_DIR:-build}"
"$root/tools/install-deps.sh" imagemagick xvfb xauth ffmpeg

# Show time in seconds, then the picture's name.
shots=(
    3.5 intro-vantor   # the group's logo, fully revealed
    8.5 intro-orbelle  # the production's title
    17.4 balls         # the first ball in flight over the background
)

cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target orbelle-capture orbelle-record -j 2 >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
arguments=()
for ((i = 0; i < ${#shots[@]}; i += 2)); do
    arguments+=("${shots[i]}" "$work/${shots[i + 1]}.png")
done
offscreen=()
if [ -z "${DISPLAY:-}" ]; then
    offscreen=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
fi
"${offscreen[@]}" "$build/orbelle-capture" "${arguments[@]}" >/dev/null
# Four seconds of the first balls, from just before the first one drops in.
"${offscreen[@]}" "$build/orbelle-record" --from 15.5 --to 19.5 "$work/balls.mp4" >/dev/null

mkdir -p docs/pictures
for ((i = 1; i < ${#shots[@]}; i += 2)); do
    # The Debian package's convert, whatever else answers to that name on PATH; no time stamps,
    # so an unchanged show gives unchanged files.
    /usr/bin/convert "$work/${shots[i]}.png" -resize 960x540 -strip \
        -define png:exclude-chunks=date,time PNG24:"docs/pictures/${shots[i]}.png"
    echo "docs/pictures/${shots[i]}.png"
done

# 480 x 270 at 20 frames per second, one palette made for the whole clip, under 3 MB.
ffmpeg -v error -y -i "$work/balls.mp4" -filter_complex \
    "fps=20,scale=480:270:flags=lanczos,split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=sierra2_4a" \
    -loop 0 docs/pictures/balls.gif
echo "docs/pictures/balls.gif"
