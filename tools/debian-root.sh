#!/usr/bin/env bash
# Runs a command in a minimal root of another Debian release, the way a user of that release
# with a fresh clone of this project would: the root is made once by debootstrap (minbase) from
# the package archive this machine uses, /proc, /dev and /dev/shm are bound into it while the
# command runs, the checkout's HEAD is cloned afresh into /src/orbelle, and the command runs
# there as root with an empty environment. The command installs what it needs itself (make is
# installed first, as .ci/run does), so the root holds nothing it did not ask for.
#   tools/debian-root.sh RELEASE DIR COMMAND [ARGUMENTS ...]
#   e.g. tools/debian-root.sh trixie build-trixie make test
# A release this machine's debootstrap does not know yet (forky, from Debian 12) is made with its
# script for sid, which every release since bookworm follows. The archive may be a snapshot whose
# Release files are past their Valid-Until date, testing's above all: apt in the root accepts them.
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 RELEASE DIR COMMAND [ARGUMENTS ...]" >&2; exit 2; }
release=$1
root=$(mkdir -p "$2" && cd "$2" && pwd)/root
shift 2
checkout=$(cd "$(dirname "$0")/.." && pwd)

# The archive's entries as this machine has them, for the other release: the same addresses,
# with this release's code name in every suite ("bookworm-updates" becomes "trixie-updates").
sourcesFor() {
    local host
    host=$(. /etc/os-release && echo "$VERSION_CODENAME")
    { cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || :; } | awk -v host="$host" -v release="$release" '
        /^URIs:/ { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if (sub(host, release, $i)) print "deb " uri " " $i " main" }
        /^deb / && sub(host, release, $3) { print $1 " " $2 " " $3 " main" }'
}

if [ ! -e "$root/.made" ]; then
    "$checkout/tools/install-deps.sh" debootstrap
    rm -rf "$root"
    archive=$(sourcesFor | awk 'NR == 1 { print $2 }')
    echo "Making a $release root in $root from ${archive:=http://deb.debian.org/debian}"
    script=/usr/share/debootstrap/scripts/$release
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    debootstrap --variant=minbase "$release" "$root" "$archive" "$script" >"$root.log" 2>&1 ||
        { tail -n 20 "$root.log" >&2; exit 1; }
    sourcesFor >"$root/etc/apt/sources.list"
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/90archive-snapshot"
    touch "$root/.made"
fi

mounted=()
unmountAll() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
}
trap unmountAll EXIT
for path in proc dev dev/shm; do
    if ! mountpoint -q "$root/$path"; then
        mount --bind "/$path" "$root/$path"
        mounted+=("$root/$path")
    fi
done

rm -rf "$root/src/orbelle"
git clone --quiet "$checkout" "$root/src/orbelle"
run=(chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8)
"${run[@]}" sh -c 'command -v make >/dev/null || /src/orbelle/tools/install-deps.sh make'
"${run[@]}" sh -c 'cd /src/orbelle && exec "$@"' sh "$@"
