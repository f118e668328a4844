# The recorder's part of tools/test-windows.sh, which sources it with the unpacked zip in $folder
# (under a path with spaces and other letters than ASCII), the Linux build in $linux and its
# helpers: orbelle-record.exe under Wine with the Windows build of ffmpeg a user finds in the
# npm registry (FFmpeg 4.1 of December 2018, with libx264 and AAC), fetched once into
# $windows/ffmpeg-4.1/ and kept there. Its video is probed with the Linux ffprobe and its frames
# and sound track compared with the Linux recorder's.

recorderStarted=$SECONDS
ffmpegPackage=@ffmpeg-installer/win32-x64@4.1.0
ffmpegSha256=c8abc49e7be62dde8e12972af373959e0076a7b8dc8040eb45978e0608f8781e
ffmpegExe=$windows/ffmpeg-4.1/ffmpeg.exe
if [ ! -f "$ffmpegExe" ]; then
    mkdir -p "$work/npm" "$(dirname "$ffmpegExe")"
    (cd "$work/npm" && npm pack --silent "$ffmpegPackage" >/dev/null &&
        tar -xzf ./*.tgz package/ffmpeg.exe && mv package/ffmpeg.exe "$ffmpegExe.new") &&
        mv "$ffmpegExe.new" "$ffmpegExe"
fi
check "ffmpeg.exe $ffmpegPackage is at hand" \
    sh -c "echo '$ffmpegSha256  $ffmpegExe' | sha256sum --quiet -c -"
check "the zip holds orbelle-record.exe" test -f "$folder/orbelle-record.exe"

record() { # FOLDER ARGUMENT...: orbelle-record.exe run there, its lines in $work/record.lines
    local place=$1
    shift
    (cd "$place" && wine "$folder/orbelle-record.exe" "$@" >"$work/record.out" 2>"$work/record.err")
    local status=$?
    wineLinesDropped "$work/record.err" >"$work/record.lines"
    return $status
}
lastLine() { tail -n 1 "$work/record.lines"; }
nothingNamed() { # FOLDER PREFIX: no file there whose name begins with PREFIX
    [ -z "$(find "$1" -maxdepth 1 -name "$2*" -print -quit)" ]
}

fresh recorder
# Without ffmpeg.exe beside it or on PATH: one line that says where to put it, and status 1.
record "$case" --size 320x180 --to 0.5 clip.mp4
check "without ffmpeg.exe, status 1" test $? -eq 1
check "without ffmpeg.exe, the line says where to put it" test "$(lastLine)" = \
    "orbelle-record: ffmpeg.exe is needed to write a video and is neither beside orbelle-record.exe nor on PATH; put a build of ffmpeg with libx264 there (README.txt says where to get one)"
check "without ffmpeg.exe, nothing is written" nothingNamed "$case" clip.mp4

# An ffmpeg.exe on PATH that fails: its line, the recorder's, status 1 and no file.
mkdir -p "$work/failing"
cp "$windows/orbelle/tests/windows/failing-ffmpeg.exe" "$work/failing/ffmpeg.exe"
WINEPATH=$(winepath -w "$work/failing") record "$case" --size 320x180 --to 0.5 clip.mp4
check "a failing ffmpeg.exe on PATH: status 1" test $? -eq 1
printf 'fake: gave up\norbelle-record: ffmpeg failed; no video written\n' >"$work/failing.expected"
check "a failing ffmpeg.exe on PATH: its line, then the recorder's" \
    same "$work/failing.expected" "$work/record.lines"
check "a failing ffmpeg.exe on PATH: nothing is written" nothingNamed "$case" clip.mp4

# ffmpeg.exe beside the recorder, as README.txt says: a clip with sound, from the first bounce,
# to a name with other letters than ASCII.
cp "$ffmpegExe" "$folder/ffmpeg.exe"
clip="Clip ü日本.mp4"
record "$case" --from 16 --to 17 "$clip"
check "a clip with sound: status 0" test $? -eq 0
check "a clip with sound: the recorder's last line" \
    grep -q "^orbelle-record: wrote $clip, 0:01.0 of show (60 frames) in " "$work/record.lines"
ffprobe -v error -show_entries stream=codec_name,width,height,pix_fmt,r_frame_rate,sample_rate,channels,channel_layout \
    -of compact=nokey=1 "$case/$clip" >"$work/clip.streams"
printf 'stream|h264|1920|1080|yuv420p|60/1\nstream|aac|48000|2|stereo|0/0\n' >"$work/clip.expected"
check "a clip with sound: H.264 1920 x 1080 at 60 fps, AAC stereo at 48 kHz" \
    same "$work/clip.expected" "$work/clip.streams"
(cd "$source" && "$linux/orbelle-record" --from 16 --to 17 "$work/linux-clip.mp4" >/dev/null 2>&1)
decoded() { # VIDEO SECONDS PNG: the frame a player shows then, decoded by the video's tags
    ffmpeg -v error -ss "$2" -i "$1" -vf \
        "scale=in_range=tv:in_color_matrix=bt709:flags=accurate_rnd+full_chroma_int,format=rgb24" \
        -frames:v 1 -y "$3"
}
decoded "$case/$clip" 0.51 "$work/clip-windows.png"
decoded "$work/linux-clip.mp4" 0.51 "$work/clip-linux.png"
psnr=$(compare -metric PSNR "$work/clip-windows.png" "$work/clip-linux.png" null: 2>&1)
check "a clip with sound: its frame at 16.51 s is the Linux recording's (PSNR $psnr dB)" \
    awk "BEGIN { exit !(\"$psnr\" == \"inf\" || $psnr >= 40) }"

# The whole show's sound track and bounce log, sample for sample the Linux recorder's.
record "$case" "track ü.wav"
check "the sound track: status 0" test $? -eq 0
(cd "$source" && "$linux/orbelle-record" "$work/linux-track.wav" >"$work/linux-track.out" 2>/dev/null)
check "the sound track is the Linux recorder's, sample for sample" \
    cmp "$case/track ü.wav" "$work/linux-track.wav"
tr -d '\r' <"$work/record.out" >"$work/record.log"
check "the bounce log is the Linux recorder's ($(grep -c 'bouncing!' "$work/record.log") bounces)" \
    same "$work/linux-track.out" "$work/record.log"

# Ctrl-C (Wine turns SIGINT into the console's Ctrl-C): status 130, no partial file left, and
# no ffmpeg.exe still running.
(cd "$case" && exec wine "$folder/orbelle-record.exe" stop.mp4 >/dev/null 2>&1) &
recorder=$!
for _ in $(seq 120); do [ -e "$case/stop.mp4.part" ] && break; sleep 0.5; done
sleep 2
# The Windows program's own process, which may not be the one wine was started as.
program=$(pgrep -f 'orbelle-record[.]exe stop[.]mp4' | head -n 1)
kill -INT "${program:-$recorder}"
for _ in $(seq 50); do kill -0 "$recorder" 2>/dev/null || break; sleep 0.2; done
wait "$recorder"
check "Ctrl-C ends a recording with 130" test $? -eq 130
check "Ctrl-C leaves no partial file" nothingNamed "$case" stop.mp4
sleep 1
check "Ctrl-C leaves no ffmpeg.exe running" sh -c "! pgrep -f 'stop[.]mp4[.]part' >/dev/null"
rm -f "$folder/ffmpeg.exe"
echo "The recorder's checks took $((SECONDS - recorderStarted)) s"
