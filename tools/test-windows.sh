#!/usr/bin/env bash
# The Windows build's tests, under Wine on an X server of its own, in a Wine prefix made once for
# the run: the unit tests built for Windows, then the programs of the unpacked zip, unpacked under
# a path with spaces and other letters than ASCII. Every line the programs write on standard
# error is compared with what the Linux build writes for the same show; Wine's own lines are not
# the programs' and are dropped first.
#   tools/test-windows.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -uo pipefail
windows=$(realpath "$1")
linux=$(realpath "$2")
source=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(Orbelle VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
zip=$windows/orbelle-$version-windows-x64.zip

work=$(mktemp -d /tmp/orbelle-windows-XXXXXX)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    tmux -L "orbelle-windows-$$" kill-server 2>/dev/null
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
passed=0
check() { # NAME CONDITION...: one line per check
    local name=$1
    shift
    if "$@"; then
        echo "ok    $name"
        passed=$((passed + 1))
    else
        echo "FAIL  $name"
        failures=$((failures + 1))
    fi
}
same() { # FILE FILE: equal, or the difference shown
    diff -u "$1" "$2" >&2
}
escapeAndWait() { # PID: presses Escape and waits for the program; its status is the program's
    xdotool keydown Escape
    sleep 1
    xdotool keyup Escape
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
    wait "$1"
}
waitForWindow() { # TITLE: the id of the first window of that title, once there is one (a minute at most)
    local id=
    for _ in $(seq 120); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && break
        sleep 0.5
    done
    echo "$id"
}
wineLinesDropped() {
    grep -v -e '^wine:' -e '^fixme:' -e '^ALSA lib' -e '^err:' -e '^warn:' "$1" | tr -d '\r'
}

# An X server of its own, never reset when its last client goes.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <&"$displayfd" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns names to and from the system's in UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
started=$SECONDS
wineboot -i >/dev/null 2>&1
echo "Wine prefix made in $((SECONDS - started)) s"

# --- the unit tests
wine "$windows/orbelle/tests/windows/orbelle_windows_tests.exe" >"$work/unit.txt" 2>&1
check "unit tests ($(grep -c '^\[       OK' "$work/unit.txt") passed)" test $? -eq 0 ||
    cat "$work/unit.txt"

# --- the zip, unpacked where a path has spaces and other letters
place="$work/Mein Ordner ü日本"
mkdir -p "$place"
unzip -q "$zip" -d "$place"
folder=$place/orbelle-$version-windows-x64
for file in orbelle.exe orbelle-preview.exe orbelle.com orbelle-preview.com orbelle-capture.exe \
    openal32.dll config.json DejaVuSansMono.ttf README.txt assets/textures.json; do
    check "the zip holds $file" test -f "$folder/$file"
done

# What Explorer and Windows read of the programs, which Wine does not show: the version
# information names who made them under which licence, and the manifest asks for per-monitor
# DPI awareness and long paths (Microsoft's "Application manifests" documentation).
for program in orbelle.exe orbelle-preview.exe orbelle-capture.exe orbelle.com orbelle-preview.com; do
    check "$program names its company and copyright" eval \
        '[ "$(strings -e l "$folder/$program" | grep -c -e "^The Orbelle developers$" \
            -e "^Copyright (c) 2026 The Orbelle developers, MIT licence$")" = 2 ]'
    check "$program has a manifest for DPI awareness and long paths" eval \
        'strings "$folder/$program" | grep "<longPathAware[^>]*>true</longPathAware>" >/dev/null &&
            strings "$folder/$program" | grep "<dpiAwareness[^>]*>PerMonitorV2" >/dev/null'
done
check "README.txt begins with a byte-order mark, for older Notepad" \
    test "$(head -c 3 "$folder/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf

# --- the licences: for each library the binaries show themselves to hold, a licence text that
# names that version, none that points to files a Windows user does not have, and OpenAL Soft's
# source of the DLL's version.
while IFS='|' read -r binary inside licence text; do
    check "$binary holds $inside: $licence says \"$text\"" eval \
        'strings "$folder/$binary" | grep -F "$inside" >/dev/null && grep -q -F "$text" "$folder/licences/$licence"'
done <<'LICENCES'
orbelle.exe|Failed to load image|SFML.txt|Laurent Gomila
orbelle.exe|FreeType|FreeType.txt|The FreeType Project LICENSE
orbelle.exe|reference libFLAC 1.3.1|FLAC.txt|libFLAC 1.3.1
orbelle.exe|Xiph.Org libVorbis I 20140122|Ogg-Vorbis.txt|libVorbis I 20140122
orbelle.exe|OggS|Ogg-Vorbis.txt|libogg: Copyright (c) 2002, Xiph.org Foundation
orbelle.exe|Corrupt PSD image|stb-minimp3-glad.txt|ALTERNATIVE A - MIT License
orbelle.exe|glListBase|stb-minimp3-glad.txt|The Khronos Group Inc.
orbelle.exe|[json.exception.|nlohmann-json-winpthreads.txt|Niels Lohmann
orbelle.exe|winpthreads|nlohmann-json-winpthreads.txt|mingw-w64 project
orbelle-preview.exe|FreeType|FreeType.txt|The FreeType Project LICENSE
orbelle-capture.exe|reference libFLAC 1.3.1|FLAC.txt|libFLAC 1.3.1
openal32.dll|ALSOFT 1.18.1|OpenAL-Soft.txt|OpenAL Soft 1.18.1
openal32.dll|ALSOFT 1.18.1|OpenAL-Soft.txt|GNU LIBRARY GENERAL PUBLIC LICENSE
DejaVuSansMono.ttf|DejaVu|DejaVu-fonts.txt|Bitstream Vera
LICENCES
check "the program's own licence is there" test -f "$folder/licences/Orbelle.txt"
check "no licence points to files on the building machine" \
    test -z "$(grep -l -e /usr/share -e /usr/lib "$folder"/licences/*.txt)"
check "OpenAL Soft's source is that of the DLL's version" \
    test "$(tar xzf "$folder/source/openal-soft-1.18.1.tar.gz" -O openal-soft-1.18.1/CMakeLists.txt |
        sed -n 's/^SET(LIB_\(MAJOR_VERSION\|MINOR_VERSION\|REVISION\) "\([0-9]*\)")/\2/p' |
        paste -sd.)" = 1.18.1
mkdir -p "$windows/evidence"
(cd "$folder" && find . -type f ! -path './assets/*' | sort) >"$windows/evidence/zip-files.txt"

# --- at a command prompt. The show and the preview are windows: double-clicked, no console opens.
# cmd runs NAME.com before NAME.exe, a console program that waits for the window's program, so
# what it writes comes before the next prompt and %ERRORLEVEL% is its status.
subsystem() { x86_64-w64-mingw32-objdump -p "$folder/$1" | awk '$1 == "Subsystem" { print $2 }'; }
for program in orbelle orbelle-preview; do
    check "$program.exe is a window's program" test "$(subsystem "$program.exe")" = "00000002"
    check "$program.com is a console's program" test "$(subsystem "$program.com")" = "00000003"
done
# cmd in a console of its own, the terminal tmux gives it: each command is typed once the one
# before it has ended, and the screen's text, scrolled-off lines included, is the transcript.
tmuxAt() { tmux -L "orbelle-windows-$$" "$@"; }
promptsShown() { tmuxAt capture-pane -p -S - | grep -c '^[A-Z]:\\[^>]*>'; }
waitForPrompts() { # COUNT
    for _ in $(seq 600); do [ "$(promptsShown)" -ge "$1" ] && return; sleep 0.2; done
}
typeAtPrompt() { # FOLDER TRANSCRIPT COMMAND...
    local folder=$1 transcript=$2 typed=1
    shift 2
    tmuxAt -u new-session -d -x 150 -y 50 -c "$folder" "env LC_ALL=C.UTF-8 wine cmd"
    waitForPrompts 1
    for command in "$@"; do
        tmuxAt send-keys -l "$command"
        tmuxAt send-keys Enter
        typed=$((typed + 1))
        waitForPrompts "$typed"
    done
    tmuxAt capture-pane -p -S - | sed 's/[[:space:]]*$//' >"$transcript"
    tmuxAt kill-server
}
answerTo() { # TRANSCRIPT COMMAND [NTH]: the lines after the NTH such command (the first by default)
    # up to the next prompt, blank ones left out
    awk -v typed="$2" -v nth="${3:-1}" '/^[A-Z]:\\.*>/ {
            if (answer) exit
            if (substr($0, length($0) - length(typed) + 1) == typed && ++seen == nth) answer = 1
            next
        }
        answer && NF { print }' "$1"
}
fresh() { # NAME: a copy of the bundled show to break
    case=$work/cases/$1
    mkdir -p "$case"
    cp -r "$source/assets" "$source/config.json" "$case/"
}
fresh "my intro"
sed -i 's|assets/images/tosk.png|assets/images/fehlt-ö日本.png|' "$case/assets/textures.json"
(cd "$case" && "$linux/orbelle" --check >"$work/check.expected" 2>&1)
mv "$case" "$folder/my intro"
typeAtPrompt "$folder" "$work/prompt.txt" 'chcp' 'orbelle --frobnicate' 'echo status %ERRORLEVEL%' \
    'orbelle --check "my intro"' 'echo status %ERRORLEVEL%' 'chcp' 'cd ..' \
    "$(basename "$folder")\\orbelle --check" 'chcp'
rm -rf "$folder/my intro"
mkdir -p "$windows/evidence"
cp "$work/prompt.txt" "$windows/evidence/prompt.txt"
check "at a prompt, a wrong option's line and the usage come before the next prompt" \
    test "$(answerTo "$work/prompt.txt" 'orbelle --frobnicate' | sed -n '1p; 2s/ .*//p')" = \
    "$(printf "orbelle: unknown option '--frobnicate'\nusage:")"
check "at a prompt, %ERRORLEVEL% is 2 after a wrong option" \
    test "$(answerTo "$work/prompt.txt" 'echo status %ERRORLEVEL%')" = "status 2"
check "at a prompt, --check's lines come before the next prompt, other letters shown right" \
    same "$work/check.expected" <(answerTo "$work/prompt.txt" 'orbelle --check "my intro"')
check "at a prompt, %ERRORLEVEL% is 1 after a check that found a problem" \
    test "$(answerTo "$work/prompt.txt" 'echo status %ERRORLEVEL%' 2)" = "status 1"
check "at a prompt, --check without a show here names the one it checks, other letters right" \
    same <(echo "No show here: checking the one in $(winepath -w "$folder").") \
    <(answerTo "$work/prompt.txt" "$(basename "$folder")\\orbelle --check")
check "the console's code page is the one it was before the programs ran" \
    test "$(answerTo "$work/prompt.txt" chcp 1)" = "$(answerTo "$work/prompt.txt" chcp 3)" -a \
    "$(answerTo "$work/prompt.txt" chcp 2)" = "$(answerTo "$work/prompt.txt" chcp 1)"

# --- --check chooses its show as the show does: in a folder without assets/, the show beside the
# program, and it says so first; a folder named that has no assets/ is refused.
mkdir -p "$work/elsewhere" "$work/empty"
(cd "$work/elsewhere" && wine "$folder/orbelle.exe" --check >"$work/check.out" 2>"$work/check.err")
check "--check where there is no show: status 0" test $? -eq 0
check "--check where there is no show: it names the one it checks, then nothing" \
    same <(echo "No show here: checking the one in $(winepath -w "$folder").") \
    <(tr -d '\r' <"$work/check.out"; wineLinesDropped "$work/check.err")
(cd "$work/elsewhere" && wine "$folder/orbelle.exe" --check "$work/empty" >"$work/check.out" \
    2>"$work/check.err")
check "--check DIR without assets/: status 1" test $? -eq 1
check "--check DIR without assets/: refused in one line" \
    same <(echo "orbelle: no show in '$work/empty': it has no assets/ folder") \
    <(tr -d '\r' <"$work/check.out"; wineLinesDropped "$work/check.err")

# --- double-clicked: started as Explorer starts it, with no console and no standard error. A
# program that cannot play says so in a message box (Wine traces its text), with the file that
# holds every line, and ends with 1.
doubleClick() { # FOLDER PROGRAM: the message box's text in $work/box.txt, the status in $work/status
    (cd "$1" && WINEDEBUG=+msgbox wine start /wait /unix "$1/$2.exe" >/dev/null \
        2>"$work/click.err"; echo $? >"$work/status") &
    local clicked=$! box
    box=$(waitForWindow "$2")
    sleep 1
    import -window root "$work/box.png"
    xdotool key --window "$box" Return
    wait "$clicked"
    # Wine cuts a long text short in its trace.
    sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"\(\.\.\.\)\{0,1\}$/\1/p' "$work/click.err" |
        sed 's/\\n/\n/g; s/\\\\/\\/g' >"$work/box.txt"
}
problemsFile() { # PROGRAM: the file a message box named, without its byte-order mark
    find "$WINEPREFIX/drive_c/users" -name "$1-problems.txt" -exec sed '1s/^\xEF\xBB\xBF//' {} + |
        tr -d '\r'
}
mkdir -p "$work/Desktop"
cp "$folder/orbelle.exe" "$folder/orbelle-preview.exe" "$folder/openal32.dll" "$work/Desktop/"
doubleClick "$work/Desktop" orbelle
cp "$work/box.png" "$windows/evidence/message-box.png"
check "orbelle.exe alone, double-clicked: it ends with 1" test "$(cat "$work/status")" = 1
check "orbelle.exe alone, double-clicked: the box says there is no show" \
    grep -q "^orbelle: no show in 'Z:.*Desktop': it has no assets/ folder$" "$work/box.txt"
check "orbelle.exe alone, double-clicked: the box names the file with every line" \
    grep -q '^The full list is in C:.*\\orbelle-problems.txt\.$' "$work/box.txt"
check "orbelle.exe alone, double-clicked: the file holds the line" \
    same <(echo "orbelle: no show in '$(winepath -w "$work/Desktop")': it has no assets/ folder") \
    <(problemsFile orbelle)
doubleClick "$work/Desktop" orbelle-preview
check "orbelle-preview.exe alone, double-clicked: the box says there is no show, status 1" \
    test "$(cat "$work/status"; head -n 1 "$work/box.txt" | sed 's/ in .*:/:/')" = \
    "$(printf '1\norbelle-preview: no show: it has no assets/ folder')"
fresh no-manifests-clicked && rm "$case"/assets/*.json
# The lines loading writes: the check's, without those for the keys the scenes ask for as they
# play, which a show that stops after loading never asks for.
(cd "$case" && "$linux/orbelle" --check 2>&1) | grep -v -E \
    '^(SpriteManager: Sprite with key (pk1|pk2|mirel|tosk|vantor|greets|fennick|grumbel|quade)|SoundManager: Sound with key bounce) does not exist\.$' \
    >"$work/linux.lines"
cp "$folder/orbelle.exe" "$folder/openal32.dll" "$case/"
doubleClick "$case" orbelle
cp "$work/box.png" "$windows/evidence/message-box-lines.png"
check "a show without manifests, double-clicked: it ends with 1" test "$(cat "$work/status")" = 1
check "a show without manifests, double-clicked: the box shows Linux's lines" \
    same <(head -n 2 "$work/linux.lines") <(head -n 2 "$work/box.txt")
check "a show without manifests, double-clicked: the file holds Linux's lines" \
    same "$work/linux.lines" <(problemsFile orbelle)

# --- the show, started from another folder: it plays the show beside the .exe; without sound
# drivers it says so in one line; Escape ends it with 0.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d" \
    exec wine "$folder/orbelle.exe" --window >"$work/show.out" 2>"$work/show.err") &
show=$!
# The screen as the show draws it: the intro's first logo, then the ball scene at its first
# bounce. The show plays in real time, so on a busy machine both come late.
brightness() { convert "$1" -format '%[fx:mean]' info:; }
for _ in $(seq 40); do
    sleep 1
    import -window root "$work/intro.png"
    awk "BEGIN { exit !($(brightness "$work/intro.png") > 0.01) }" && break
done
check "the intro shows on the screen" awk "BEGIN { exit !($(brightness "$work/intro.png") > 0.01) }"
for _ in $(seq 120); do grep -q 'bouncing!' "$work/show.out" && break; sleep 0.5; done
import -window root "$work/balls.png"
escapeAndWait "$show"
check "Escape ends the show with 0" test $? -eq 0
check "the show bounced" grep -q 'bouncing!' "$work/show.out"
printf 'SoundManager: No audio device, sounds are off.\n' >"$work/nosound.expected"
wineLinesDropped "$work/show.err" >"$work/show.lines"
check "no sound device: the one line and nothing else" same "$work/nosound.expected" "$work/show.lines"
# Kept for looking at.
cp "$work/intro.png" "$work/balls.png" "$windows/"

# The close button ends it with 0 too.
(cd "$folder" && exec wine ./orbelle.exe --window --no-sound >/dev/null 2>&1) &
show=$!
window=$(waitForWindow 'Vantor - Orbelle')
sleep 2
# The title bar's icon, which Wine hands the X server: the program's own, pixel for pixel.
iconOf() { # WINDOW PNG: the 32 x 32 icon the window shows
    xprop -id "$1" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/.*= //' | tr -d ' ' | tr ',' '\n' |
        sed -n '1,2{/^32$/!q1}; 3,1026p' |
        perl -ne 'my $v = $_ + 0; print pack("C4", ($v >> 16) & 255, ($v >> 8) & 255, $v & 255, ($v >> 24) & 255)' |
        convert -size 32x32 -depth 8 rgba:- "$2"
}
iconOf "$window" "$work/icon.png"
difference=$(compare -metric AE "$work/icon.png" "$source/packaging/windows/orbelle.ico[2]" null: 2>&1)
check "the window shows the program's icon ($difference pixels differ)" test "$difference" = 0
"$linux/tests/orbelle-close-request" "$window"
for _ in $(seq 100); do kill -0 "$show" 2>/dev/null || break; sleep 0.2; done
wait "$show"
check "the close button ends the show with 0" test $? -eq 0

# --- a window fits the screen's work area: on a 1920 x 1080 screen 1920 x 1080 and its frame do
# not fit, nor on a 1366 x 768 one; the window is then as large as fits, of the picture's shape,
# and wholly on the screen. Wine leaves the frame to a window manager, so the X window is the
# window's inside.
windowOnScreen() { # SIZE: the show in a window on a screen of that size, its X window's geometry
    local screenfd number server show window geometry
    # Wine's desktop, and so its screen and work area, is the first display its session used:
    # a session of its own for this screen.
    wineserver -k
    wineserver -w
    exec {screenfd}<> <(:)
    Xvfb -displayfd "$screenfd" -screen 0 "${1}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
    server=$!
    read -r -t 10 number <&"$screenfd"
    (cd "$folder" && DISPLAY=:$number exec wine ./orbelle.exe --window --no-sound >/dev/null 2>&1) &
    show=$!
    window=$(DISPLAY=:$number waitForWindow 'Vantor - Orbelle')
    sleep 3
    geometry=$(DISPLAY=:$number xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }')
    DISPLAY=:$number import -window root "$windows/evidence/window-$1.png"
    DISPLAY=:$number xdotool keydown Escape
    sleep 1
    DISPLAY=:$number xdotool keyup Escape
    for _ in $(seq 50); do kill -0 "$show" 2>/dev/null || break; sleep 0.2; done
    wait "$show"
    wineserver -k
    wineserver -w
    kill "$server"
    exec {screenfd}>&-
    echo "$geometry"
}
fitsOn() { # WIDTH HEIGHT X Y W H: wholly on the screen, smaller than the picture, of its shape
    awk -v sw="$1" -v sh="$2" -v x="$3" -v y="$4" -v w="$5" -v h="$6" 'BEGIN {
        exit !(x >= 0 && y >= 0 && x + w <= sw && y + h <= sh && w < 1920 &&
            (w * 1080 - h * 1920) ^ 2 <= 1920 ^ 2) }'
}
for screen in 1920x1080 1366x768; do
    geometry=$(windowOnScreen "$screen")
    check "on a $screen screen the window fits, of the picture's shape (at $geometry)" \
        fitsOn ${screen/x/ } $geometry
done

# --- frames of both scenes, pixel for pixel the Linux build's
times=(3.5 9 20.01)
args=()
for t in "${times[@]}"; do args+=("$t" "frame-$t.png"); done
(cd "$folder" && wine ./orbelle-capture.exe "${args[@]}" >/dev/null 2>"$work/capture.err")
(cd "$source" && "$linux/orbelle-capture" "${args[@]/#frame/$work/linux-frame}" >/dev/null 2>&1)
for t in "${times[@]}"; do
    difference=$(compare -metric AE "$folder/frame-$t.png" "$work/linux-frame-$t.png" null: 2>&1)
    check "the frame at $t s is the Linux build's ($difference pixels differ)" test "$difference" = 0
done

# Named with other letters than ASCII, in a folder made for it: the names are the ones given, and
# the frames the Linux build's.
mkdir -p "$work/Ausgabe ü日本"
(cd "$folder" && wine ./orbelle-capture.exe 3.5 "Bild ü日本.png" 9 \
    "$(winepath -w "$work/Ausgabe ü日本")\\neu ö\\f9.png" >/dev/null 2>"$work/capture.err")
check "frames named with other letters are written by those names, folder and all" \
    test -f "$folder/Bild ü日本.png" -a -f "$work/Ausgabe ü日本/neu ö/f9.png"
check "no file or folder is named in another code page" \
    test -z "$(ls "$folder" "$work/Ausgabe ü日本" | grep -e 'Ã' -e 'æ')"
difference=$(compare -metric AE "$folder/Bild ü日本.png" "$work/linux-frame-3.5.png" null: 2>&1)
check "the frame named with other letters is the Linux build's ($difference pixels differ)" \
    test "$difference" = 0
# A file that cannot be written is named with the system's reason: here a file stands where its
# folder would be made. (A read-only folder refuses no one under Wine run as root.)
(cd "$folder" && wine ./orbelle-capture.exe 3.5 config.json/shot.png >/dev/null \
    2>"$work/capture.err")
check "a frame that cannot be written: status 1" test $? -eq 1
check "a frame that cannot be written: the line gives the reason" \
    same <(echo 'orbelle-capture: unable to write config.json/shot.png: No such file or directory') \
    <(wineLinesDropped "$work/capture.err")
# A format it does not write gets the graphics library's line for the name, as on Linux.
(cd "$folder" && wine ./orbelle-capture.exe 3.5 frame.xyz >/dev/null 2>"$work/capture.err")
(cd "$source" && "$linux/orbelle-capture" 3.5 "$work/frame.xyz" >/dev/null 2>"$work/linux.err")
check "a frame in a format it does not write: the Linux build's lines" \
    same <(sed "s|$work/||" "$work/linux.err") <(wineLinesDropped "$work/capture.err")

# Letterboxed into a screen of another shape, smoothly scaled.
(cd "$folder" && wine ./orbelle-capture.exe --size 1280x1024 9 boxed.png >/dev/null 2>&1)
(cd "$source" && "$linux/orbelle-capture" --size 1280x1024 9 "$work/linux-boxed.png" >/dev/null 2>&1)
difference=$(compare -metric AE "$folder/boxed.png" "$work/linux-boxed.png" null: 2>&1)
check "the frame letterboxed into 1280 x 1024 is the Linux build's ($difference pixels differ)" \
    test "$difference" = 0

# Given the show's folder first, as a folder dropped on it is: the frame is that show's, and the
# file is named from the current folder.
(cd "$work/elsewhere" && wine "$folder/orbelle-capture.exe" "$folder" 3.5 given.png >/dev/null \
    2>"$work/capture.err")
difference=$(compare -metric AE "$work/elsewhere/given.png" "$work/linux-frame-3.5.png" null: 2>&1)
check "given the show's folder, the frame is its show's, named from here ($difference pixels differ)" \
    test "$difference" = 0

# The help a Windows user reads: the folder the programs take, and nothing of Linux's.
for program in orbelle orbelle-preview orbelle-capture; do
    wine "$folder/$program.exe" --help >"$work/help.txt" 2>&1
    check "$program --help names the folder it takes and no manual page or xvfb-run" eval \
        'head -n 1 "$work/help.txt" | grep -F "[FOLDER]" >/dev/null &&
            ! grep -e "orbelle(6)" -e xvfb-run "$work/help.txt" >/dev/null'
done

# --- error lines: the same show folders played by both builds give the same lines. The loaders
# are the capture tool's as well as the show's; it ends by itself.
lines() { # FOLDER BINARY...: the lines the binary writes there
    (cd "$1" && shift && "$@" 0.1 frame.png 2>&1 >/dev/null) | wineLinesDropped /dev/stdin
}
compareLines() { # NAME FOLDER
    lines "$2" "$linux/orbelle-capture" >"$work/linux.lines"
    lines "$2" wine "$folder/orbelle-capture.exe" >"$work/windows.lines"
    check "$1: the lines are Linux's ($(wc -l <"$work/linux.lines") lines)" \
        same "$work/linux.lines" "$work/windows.lines"
}
fresh no-config && rm "$case/config.json"
compareLines "no config.json" "$case"
fresh bad-config && printf '{"fullscreen": tru' >"$case/config.json"
compareLines "config.json cut off" "$case"
fresh wrong-setting && printf '{"fullscreen": 1, "vsync": "no", "sound": false}' >"$case/config.json"
compareLines "config.json, values of the wrong type" "$case"
fresh no-manifests && rm "$case"/assets/*.json
compareLines "no manifests" "$case"
fresh broken-manifests
printf '{"textures": {"black": {"file": "assets/images/black.png"}, "x": {"repeated": 2}' \
    >"$case/assets/textures.json"
printf '{"sprites": {"pk1": {"texture": "nothing"}}}' >"$case/assets/sprites.json"
printf '{"sounds": {"bounce": {"file": "assets/sounds/none.wav", "instances": 0}}}' \
    >"$case/assets/sounds.json"
compareLines "manifests cut off, wrong and naming what is not there" "$case"
fresh no-shader && rm "$case/assets/shaders/bg.frag"
compareLines "no fragment shader" "$case"

# --- file names with other letters than ASCII load; a missing one is named as written
fresh letters
mv "$case/assets/images/mirel.png" "$case/assets/images/logo-ü日本.png"
mv "$case/assets/sounds/bounce.wav" "$case/assets/sounds/bounce-ß.wav"
sed -i 's|assets/images/mirel.png|assets/images/logo-ü日本.png|; s|assets/images/tosk.png|assets/images/fehlt-ö.png|' \
    "$case/assets/textures.json"
sed -i 's|assets/sounds/bounce.wav|assets/sounds/bounce-ß.wav|' "$case/assets/sounds.json"
compareLines "files named with other letters" "$case"
check "the missing one is named as written" \
    grep -q 'TextureManager: Unable to load file assets/images/fehlt-ö.png.' "$work/windows.lines"
check "the others load" test "$(grep -c 'Unable to load' "$work/windows.lines")" = 1
(cd "$case" && wine "$folder/orbelle-capture.exe" 20.01 letters.png >/dev/null 2>&1)
difference=$(compare -metric AE "$case/letters.png" "$work/linux-frame-20.01.png" null: 2>&1)
check "the logo named with other letters is drawn ($difference pixels differ)" test "$difference" = 0

# --- a file that does not decode, named with other letters, is read from its bytes: the line is
# still the one the Linux build writes, which opens it by name
fresh undecodable
printf 'not a picture' >"$case/assets/images/kaputt-ü日本.png"
: >"$case/assets/images/leer-ö.png"
printf 'not a sound' >"$case/assets/sounds/kaputt-ß.wav"
sed -i 's|assets/images/mirel.png|assets/images/kaputt-ü日本.png|; s|assets/images/tosk.png|assets/images/leer-ö.png|' \
    "$case/assets/textures.json"
sed -i 's|assets/sounds/bounce.wav|assets/sounds/kaputt-ß.wav|' "$case/assets/sounds.json"
compareLines "files named with other letters that do not decode" "$case"
check "the lines name the files that do not decode" \
    test "$(grep -c -e 'kaputt-ü日本.png' -e 'leer-ö.png' -e 'kaputt-ß.wav' "$work/windows.lines")" -ge 6

# --- the preview, started as a prompt starts it (orbelle-preview.com, which waits for it) and
# given its show's folder: an edit starts it afresh in a new window, on Windows in a new process,
# as there is no exec, and the one before it ends, however many edits there are; Escape then ends
# it with 0 and nothing said.
fresh preview
# A window and its process: a new process's window may have the old one's X id.
windowNamed() {
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -z "$id" ] || echo "$id $(xdotool getwindowpid "$id" 2>/dev/null)"
}
previewProcesses() { pgrep -c -f "$(basename "$work").*orbelle-preview\.exe"; }
# Given its folder by a relative name with other letters, from another folder: each restart finds
# it again.
mv "$case" "$work/cases/Vorschau ü"
case="$work/cases/Vorschau ü"
(cd "$work" && exec wine "$folder/orbelle-preview.com" --at 5 "cases/Vorschau ü" >/dev/null \
    2>"$work/preview.err") &
preview=$!
last=
for _ in $(seq 120); do last=$(windowNamed 'Orbelle preview') && [ -n "$last" ] && break; sleep 0.5; done
for edit in 1 2 3; do
    sleep 5
    printf '{"fullscreen": false, "sound": true, "vsync": false}%*s\n' "$edit" '' >"$case/config.json"
    next=
    for _ in $(seq 240); do
        next=$(windowNamed 'Orbelle preview')
        [ -n "$next" ] && [ "$next" != "$last" ] && break
        sleep 0.5
    done
    check "edit $edit starts the preview afresh in a new window" test -n "$next" -a "$next" != "$last"
    last=$next
done
sleep 2
check "after three edits the preview is one process ($(previewProcesses))" \
    test "$(previewProcesses)" = 1
import -window root "$windows/preview.png"
escapeAndWait "$preview"
check "Escape ends the restarted preview with 0" test $? -eq 0
wineLinesDropped "$work/preview.err" >"$work/preview.lines"
check "the preview said nothing" same /dev/null "$work/preview.lines"

# --- the recorder, in a file of its own
. "$source/tools/test-windows-record.sh"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
