#!/bin/sh
# Succeeds when this system's SFML is SFML 2: libsfml-dev 2.x installed, or else the one apt offers
# (2.5 on Debian 12, 2.6 on Debian 13). Fails where the release offers another version (Debian 14
# has SFML 3 only) or none; the build then makes the SFML 2.6.2 in third_party/ (see the Makefile).
set -eu

version=$(dpkg-query -W -f '${Status} ${Version}' libsfml-dev 2>/dev/null |
    sed -n 's/^install ok installed //p')
if [ -z "$version" ]; then
    version=$(apt-cache policy libsfml-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
fi
# An epoch, if the version ever gets one, comes before the upstream version.
case ${version#*:} in
2.*) exit 0 ;;
*) exit 1 ;;
esac
