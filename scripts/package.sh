#!/usr/bin/env bash
# Makes what a player installs.
#
#   scripts/package.sh [--local] [--out DIR]  the Debian package: DIR/vorskala_<version>_<arch>.deb
#   scripts/package.sh --source [--out DIR]   the source release: DIR/vorskala-<version>.tar.gz
#   scripts/package.sh --version              prints the version and exits
#
# DIR is build-pkg/ unless given. The version is the one in CMakeLists.txt's
# project(); the package's changelog must have an entry for it. The package's
# maintainer is whoever builds it, named as Debian's tools take it:
# DEBFULLNAME (or NAME) and DEBEMAIL (or EMAIL, which may also be in the form
# "Name <address>"). Without them only --local builds, a package marked as a
# local build in its version (<version>+local), maintainer and changelog.
# The package is put together from a staged `cmake --install` with dpkg-deb,
# so that every file, mode and control field is the one written here; its
# dependencies come from the built binary (dpkg-shlibdeps). The tarball is
# `git archive` of HEAD: the files git tracks, so no build trees.
set -euo pipefail
umask 022
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/build-pkg
mode=deb
local=0

die() {
    echo "package: $*" >&2
    exit 1
}
usage() {
    echo "usage: scripts/package.sh [--local | --source] [--out DIR] | --version" >&2
    exit 2
}
need() {  # COMMAND PACKAGE
    command -v "$1" >/dev/null || die "$1 is missing (Debian package $2; scripts/setup.sh installs it)"
}

while (($#)); do
    case $1 in
    --source) mode=source ;;
    --local) local=1 ;;
    --version) mode=version ;;
    --out)
        (($# >= 2)) || usage
        out=$(realpath -m "$2")
        shift
        ;;
    *) usage ;;
    esac
    shift
done

version=$(sed -n 's/^project(vorskala VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || die "no version in the project() line of CMakeLists.txt"
if [ "$mode" = version ]; then
    echo "$version"
    exit 0
fi
mkdir -p "$out"

if [ "$mode" = source ]; then
    need git git
    git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || die "$src is not a git checkout"
    if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
        echo "package: the tarball is the last commit; changes not committed are not in it" >&2
    fi
    tarball=$out/vorskala-$version.tar.gz
    # Entries writable by their owner alone, whatever git's default (002).
    git -C "$src" -c tar.umask=0022 archive --format=tar.gz --prefix="vorskala-$version/" -o "$tarball" HEAD
    echo "$tarball"
    exit 0
fi

need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need dpkg-buildflags dpkg-dev
need cmake cmake
need ninja ninja-build
need strip binutils
need rsvg-convert librsvg2-bin

changelog=$src/packaging/changelog
[ "$(dpkg-parsechangelog -l "$changelog" -SVersion)" = "$version" ] ||
    die "packaging/changelog has no entry for $version at the top (it has $(dpkg-parsechangelog -l "$changelog" -SVersion))"
# The maintainer, as dch and debchange take it.
name=${DEBFULLNAME:-${NAME:-}}
email=${DEBEMAIL:-${EMAIL:-}}
if [[ $email =~ ^(.*[^[:space:]])[[:space:]]*\<([^\>]+)\>$ ]]; then
    name=${name:-${BASH_REMATCH[1]}}
    email=${BASH_REMATCH[2]}
fi
if [ -n "$name" ] && [[ $email == ?*@?* ]]; then
    maintainer="$name <$email>"
elif ((local)); then
    maintainer="Local build (not for distribution) <nobody@localhost>"
else
    die "who maintains this package? Set DEBFULLNAME and DEBEMAIL (as for dch), or give --local for a package marked as a local build"
fi
# File times and compressed files as of the release, so the same source makes the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$changelog" -STimestamp)
export SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)
pkgversion=$version
((local)) && pkgversion=$version+local

# Debian's compiler and linker flags (hardening; file names relative to the
# source folder, and to the build folder, so that the package does not depend
# on where it was built), given to CMake each time: it reads no CPPFLAGS, and
# a build folder keeps the flags of its first configure from the environment.
cd "$src"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
build=$out/build
# Staged as dpkg-shlibdeps expects a package to be: debian/<package>/ beside
# a debian/control (a minimal one will do).
pkg=$out/deb
stage=$pkg/debian/vorskala
rm -rf "$pkg"
mkdir -p "$pkg/debian"
printf 'Source: vorskala\n\nPackage: vorskala\nArchitecture: any\n' >"$pkg/debian/control"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS -ffile-prefix-map=$build=build" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DVORSKALA_SOUND=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build "$build"
DESTDIR=$stage cmake --install "$build" >/dev/null
install -d "$stage/DEBIAN"

game=$stage/usr/games/vorskala
[ -x "$game" ] || die "the install put no game in /usr/games"
# As Debian strips: symbols and the compiler's notes go, the build id stays.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$game"
readelf -d "$game" | grep -q 'NEEDED.*libasound' ||
    die "the game was built without sound (ALSA development files missing: libasound2-dev)"
[ "$("$game" --version)" = "vorskala $version" ] || die "the built game says '$("$game" --version)', not vorskala $version"

doc=$stage/usr/share/doc/vorskala
install -d "$doc"
install -m 644 "$src/packaging/copyright" "$doc/copyright"
# The changelog as the package's maintainer signs it: the release's entry
# with their name, or for a local build an entry of its own above it.
if ((local)); then
    {
        printf 'vorskala (%s) UNRELEASED; urgency=medium\n\n  * Local build of %s, not for distribution.\n\n -- %s  %s\n\n' \
            "$pkgversion" "$version" "$maintainer" "$(dpkg-parsechangelog -l "$changelog" -SDate)"
        cat "$changelog"
    } | gzip -9n >"$doc/changelog.gz"
else
    awk -v who="$maintainer" '!done && /^ -- / { sub(/^ -- .*>  /, " -- " who "  "); done = 1 } { print }' "$changelog" |
        gzip -9n >"$doc/changelog.gz"
fi
gzip -9n "$stage/usr/share/man/man6/vorskala.6"
if [ -s "$src/packaging/lintian-overrides" ]; then
    install -D -m 644 "$src/packaging/lintian-overrides" "$stage/usr/share/lintian/overrides/vorskala"
fi

depends=$(cd "$pkg" && dpkg-shlibdeps -O -e"debian/vorskala/usr/games/vorskala" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || die "dpkg-shlibdeps found no dependencies"

# The installed size as dpkg-gencontrol counts it, the same on every file
# system: each file and symbolic link in KiB rounded up, every directory
# (DEBIAN/ too, as it stands when dpkg-gencontrol runs) 1.
installed_size=$(cd "$stage" && find . -path './DEBIAN/*' -prune -o -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { n += int(($2 + 1023) / 1024); next } { n += 1 } END { print n }')
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) \
    >"$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<EOF
Package: vorskala
Version: $pkgversion
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: games
Priority: optional
Description: Finnish-language text adventure for the colour text console
 VORSKALA is a text adventure in Finnish. Type your name, then move between
 places by typing the short keywords each screen offers. Collect the six bomb
 parts, take them to the bus station and arm the bomb. Most wrong moves cost
 lives or money; many end the game at once.
 .
 It runs in any UTF-8 terminal of at least 80 columns and 25 rows with
 colours, and plays its tunes as square waves through the system's sound
 device (ALSA); without one it is silent and keeps the same timing.
EOF
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
deb=$out/vorskala_${pkgversion}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
