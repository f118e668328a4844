#!/bin/sh
# Checks the packages as someone making an intro gets them, in a fresh Debian root such as
#   debootstrap --variant=minbase bookworm ROOT http://deb.debian.org/debian
# It installs the packages with apt, as a user would (recommends included), and as a user of the
# root plays the show for 20 s under Xvfb (a screenshot), copies the installed show and runs the
# tools there (a preview screenshot, which must show the frame orbelle-capture saves, before and
# after a logo is edited; a short .wav and a short .mp4 recording), then purges the packages and
# checks that none of their files is left.
#   packaging/check-in-root.sh ROOT DEB...
# Runs as root (chroot, mount) and needs the Debian archive. /proc, /dev, /dev/shm and /dev/pts are
# bound into the root while it runs and unbound afterwards; the root keeps the packages'
# dependencies.
set -eu

if [ $# -lt 2 ] || [ ! -x "$1/usr/bin/apt-get" ]; then
    echo "usage: packaging/check-in-root.sh ROOT DEB..." >&2
    exit 2
fi
root=$(cd "$1" && pwd)
shift
drop=/tmp/orbelle-check

step() {
    echo "== $*"
}

fail() {
    echo "check-in-root: $*" >&2
    exit 1
}

# A command in the root, with an environment of its own rather than this shell's.
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

mounted=
unmount() {
    for dir in $mounted; do
        umount "$root$dir" || echo "check-in-root: $root$dir stays mounted" >&2
    done
}
trap unmount EXIT
for dir in /proc /dev /dev/shm /dev/pts; do
    mount --bind "$dir" "$root$dir"
    mounted="$dir $mounted"
done

rm -rf "$root$drop"
mkdir -p "$root$drop"
packages=
for deb in "$@"; do
    cp "$deb" "$root$drop/"
    packages="$packages $(dpkg-deb -f "$deb" Package)"
done

step "apt-get install xvfb xauth (to run the tools without a screen)"
in_root apt-get update -q
in_root apt-get install -y -q xvfb xauth

step "apt-get install the packages:$packages"
in_root sh -c "apt-get install -y -q $drop/*.deb"

# What someone making an intro does, as a user of the root. The preview runs on a private X
# server whose screen it fills; the screen must show exactly the capture tool's frame.
step "the tools, run as a user from a copy of the installed show"
in_root sh -c 'id maker >/dev/null 2>&1 || useradd --create-home maker'
cat >"$root$drop/make-an-intro.sh" <<'EOF'
set -eu
cd "$HOME"
rm -rf my-intro
cp -r /usr/share/games/orbelle my-intro
cd my-intro
for tool in orbelle orbelle-preview orbelle-record orbelle-capture; do
    $tool --version
    $tool --help >/dev/null
done

# The server picks a free display: the root shares the machine's abstract X sockets.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>display >xvfb.log 2>&1 &
server=$!
preview=
show=
trap 'kill $show $preview $server 2>/dev/null || :' EXIT
for _ in $(seq 100); do
    [ -s display ] && break
    sleep 0.1
done
export DISPLAY=:$(cat display)

md5() {
    ffmpeg -v error "$@" -frames:v 1 -pix_fmt rgb24 -f md5 -
}

# Waits for the screen to show the image, then keeps a screenshot of it.
expect_on_screen() {
    wanted=$(md5 -i "$1")
    for _ in $(seq 120); do
        if [ "$(md5 -f x11grab -draw_mouse 0 -video_size 1920x1080 -i "$DISPLAY")" = "$wanted" ]; then
            ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 1920x1080 -i "$DISPLAY" \
                -frames:v 1 -update 1 "$2"
            return 0
        fi
        sleep 0.5
    done
    echo "the preview never showed $1" >&2
    return 1
}

# The show as the package starts it, for 20 s: still running then, with a screenshot.
/usr/games/orbelle >show.log 2>&1 &
show=$!
sleep 20
kill -0 $show
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 1920x1080 -i "$DISPLAY" -frames:v 1 \
    -update 1 show.png
kill $show
wait $show 2>/dev/null || :
show=
echo "show screenshot: /usr/games/orbelle after 20 s"

orbelle-capture 3.0 frame.png
orbelle-preview --at 3.0 >preview.log 2>&1 &
preview=$!
expect_on_screen frame.png preview.png
echo "preview screenshot: the capture tool's frame at 3.0 s"

# A logo of one's own for the first intro logo: a saved PNG and the texture entry pointed at it.
ffmpeg -v error -f lavfi -i color=c=0xd03060:s=640x240 -frames:v 1 -update 1 assets/images/mine.png
sed -i 's|"assets/images/vantor-logo.png"|"assets/images/mine.png"|' assets/textures.json
grep -q mine.png assets/textures.json
orbelle-capture 3.0 edited.png
expect_on_screen edited.png preview-edited.png
echo "preview screenshot after the edit: the new logo at 3.0 s"
kill $preview
wait $preview 2>/dev/null || :
preview=

orbelle-record --to 3 intro.wav >/dev/null
test "$(stat -c %s intro.wav)" -eq $((44 + 3 * 60 * 800 * 4))
echo "intro.wav: 3 s of 48 kHz stereo"
orbelle-record --from 2 --to 4 intro.mp4 >/dev/null
frames=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames,width,height -of csv=p=0 intro.mp4)
test "$frames" = "1920,1080,120"
echo "intro.mp4: 120 frames at 1920 x 1080"
EOF
# A login shell, for the user's own PATH (/usr/games included) and home.
in_root runuser -l maker -c "sh $drop/make-an-intro.sh"
for shot in show preview preview-edited; do
    in_root cp "/home/maker/my-intro/$shot.png" "$drop/"
done
echo "screenshots: $root$drop/show.png, $root$drop/preview.png, $root$drop/preview-edited.png"

step "apt-get purge$packages"
in_root sh -c "dpkg -L $packages" | grep -v '^/\.$' | sort -u >"$root$drop/files"
in_root apt-get purge -y -q $packages
for package in $packages; do
    if in_root dpkg-query -W -f '${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q .; then
        fail "$package is still known to dpkg"
    fi
done
# What stays is only folders other packages own too.
while read -r path; do
    if [ -n "$path" ] && { [ -e "$root$path" ] || [ -L "$root$path" ]; }; then
        [ -d "$root$path" ] && in_root dpkg -S "$path" >/dev/null 2>&1 ||
            fail "$path is left after the purge"
    fi
done <"$root$drop/files"
left=$(in_root find / -xdev -name '*orbelle*' -not -path "$drop*" -not -path '/home/maker/*')
[ -z "$left" ] || fail "left after the purge: $left"

rm -rf "$root/home/maker/my-intro"
echo "check-in-root: installed, used and purged cleanly"
