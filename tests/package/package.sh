#!/usr/bin/env bash
# Checks of what a player installs: the Debian package, the source tarball,
# the version they all carry and the build without ALSA. The helpers (scratch
# folder, fail, skip, tmux) are the end-to-end tests' own.
#
#   package.sh CASE PATH-TO-BUILT-VORSKALA VERSION SOUND(ON|OFF) PATH-TO-BUILT-MANUAL-PAGE
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
src=$(cd "$(dirname "$0")/../.." && pwd)
version=$3
sound=$4
manual=$5
built=$bin
# Builds nested in a test suite that runs many tests at once take a share of the machine.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

need() {  # COMMAND...
    local c
    for c in "$@"; do command -v "$c" >/dev/null || skip "$c is not installed"; done
}

# The version in a manual page's header (its first line), from standard input.
man_version() { sed -n '1s/^\.TH VORSKALA 6 "[^"]*" "vorskala \([^"]*\)" "Games"$/\1/p'; }

expect_version() {  # WHAT GAME
    expect_eq "$1 --version" "vorskala $version" "$("$2" --version)"
}

needs_alsa() { readelf -d "$1" | grep -q 'NEEDED.*libasound'; }

# ---- the cases ----

# Every place the version shows agrees with project() in CMakeLists.txt.
case_version() {
    expect_version "the built game" "$built"
    expect_eq "the built manual page's version" "$version" "$(man_version <"$manual")"
    expect_eq "scripts/package.sh --version" "$version" "$("$src/scripts/package.sh" --version)"
    need dpkg-parsechangelog
    expect_eq "the changelog's latest entry" "$version" "$(dpkg-parsechangelog -l "$src/packaging/changelog" -SVersion)"
}

# The game links ALSA exactly when it is built with sound.
case_sound_linking() {
    need readelf
    if [ "$sound" = ON ]; then
        needs_alsa "$built" || fail "a game built with sound does not link ALSA"
    else
        ! needs_alsa "$built" || fail "a game built without sound links ALSA"
    fi
}

# Where pkg-config finds no ALSA, configuring says so in one line and builds
# a silent game that still plays.
case_no_alsa() {
    need cmake ninja readelf pkg-config tmux
    mkdir "$work/no-pkgconfig"
    PKG_CONFIG_LIBDIR=$work/no-pkgconfig PKG_CONFIG_PATH="" \
        cmake -S "$src" -B "$work/build" -G Ninja -DVORSKALA_TESTS=OFF -DVORSKALA_BENCH=OFF >"$work/configure" 2>&1 ||
        { cat "$work/configure" >&2; fail "configuring without ALSA failed"; }
    expect_eq "configure lines about ALSA" 1 "$(grep -ci alsa "$work/configure")"
    grep -qx -- "-- ALSA development files not found (libasound2-dev): building a silent game" "$work/configure" ||
        fail "no line says the game is built silent: $(cat "$work/configure")"
    cmake --build "$work/build" --target vorskala >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
    ! needs_alsa "$work/build/vorskala" || fail "the game links ALSA"
    expect_version "the silent game" "$work/build/vorskala"
    bash "$src/tests/e2e/e2e.sh" play "$work/build/vorskala" || fail "the silent game's short game failed"
}

# The Debian package: lintian finds nothing, it installs into a scratch root
# (dpkg --root) with every file where the conventions of Debian's games put
# it, the installed game plays, and removing it leaves nothing behind.
case_deb() {
    need dpkg dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian cmake ninja strip readelf tmux
    local arch deb
    arch=$(dpkg --print-architecture)
    deb=$("$src/scripts/package.sh" --out "$work/pkg" 2>"$work/package.log" | tail -n 1) ||
        { cat "$work/package.log" >&2; fail "scripts/package.sh failed"; }
    expect_eq "the package's file" "$work/pkg/vorskala_${version}_$arch.deb" "$deb"
    expect_eq "the package's version" "$version" "$(dpkg-deb -f "$deb" Version)"
    expect_eq "the package's section" games "$(dpkg-deb -f "$deb" Section)"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libasound2 libtinfo6 libstdc++6 libc6; do
        [[ ", $depends" == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
    done

    # Errors, warnings and overrides without a reason all fail.
    lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian"; }
    if [ -s "$src/packaging/lintian-overrides" ]; then
        awk '/^[^#]/ && prev !~ /^# ./ { bad = 1 } { prev = $0 } END { exit bad }' "$src/packaging/lintian-overrides" ||
            fail "an override in packaging/lintian-overrides has no reason on the line above it"
    fi

    local files
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
    expect_eq "the package's files" "./usr/games/vorskala
./usr/share/applications/io.github.vorskala.vorskala.desktop
./usr/share/doc/vorskala/changelog.gz
./usr/share/doc/vorskala/copyright
./usr/share/man/man6/vorskala.6.gz
./usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml" "$(grep -v '^./usr/share/lintian/overrides/vorskala$' <<<"$files")"

    # A root of its own: the machine's own package database is never touched.
    # Without root, fakeroot lets dpkg give the files their owner.
    local r=$work/root
    mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
    touch "$r/var/lib/dpkg/status"
    local asroot=()
    if [ "$(id -u)" -ne 0 ]; then
        need fakeroot
        asroot=(fakeroot)
    fi
    # The libraries are the machine's (the game runs against them below), not the scratch root's.
    dpkg_r() { "${asroot[@]}" dpkg --root="$r" --log=/dev/null --force-not-root --force-depends "$@"; }
    dpkg_r --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --install"; }
    expect_eq "the installed package" "install ok installed $version" \
        "$(dpkg-query --admindir="$r/var/lib/dpkg" -W -f='${Status} ${Version}' vorskala)"

    local game=$r/usr/games/vorskala
    [ -x "$game" ] || fail "no game in /usr/games"
    expect_version "the installed game" "$game"
    "$game" --help >"$work/help" || fail "--help exits with $?"
    expect_eq "--help's first line" "usage: vorskala [--help | --version]" "$(head -n 1 "$work/help")"
    expect_eq "the manual page's version" "$version" "$(zcat "$r/usr/share/man/man6/vorskala.6.gz" | man_version)"
    expect_eq "the changelog's latest version" "vorskala ($version) unstable; urgency=medium" \
        "$(zcat "$r/usr/share/doc/vorskala/changelog.gz" | head -n 1)"
    expect_eq "the copyright file's format" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
        "$(head -n 1 "$r/usr/share/doc/vorskala/copyright")"
    local desktop=$r/usr/share/applications/io.github.vorskala.vorskala.desktop
    for line in Exec=vorskala Terminal=true "Categories=Game;AdventureGame;"; do
        grep -qx -- "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    grep -qF "<launchable type=\"desktop-id\">io.github.vorskala.vorskala.desktop</launchable>" \
        "$r/usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml" || fail "the metainfo does not launch the desktop entry"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$r/usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml" >"$work/appstream" 2>&1 ||
            { cat "$work/appstream" >&2; fail "appstreamcli validate"; }
    fi

    # A short game of the installed binary: the name, the yard, pois, exit status 0.
    bash "$src/tests/e2e/e2e.sh" play "$game" || fail "the installed game's short game failed"

    dpkg_r --purge vorskala >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
    local left
    left=$(cd "$r" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
    expect_eq "what the package leaves behind" "" "$left"
}

# The source tarball holds what git tracks, no build trees, and the game
# builds from it unpacked.
case_source() {
    need git cmake ninja tar
    git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || skip "not a git checkout"
    local tarball
    tarball=$("$src/scripts/package.sh" --source --out "$work/out" 2>/dev/null | tail -n 1) || fail "scripts/package.sh --source failed"
    expect_eq "the tarball's file" "$work/out/vorskala-$version.tar.gz" "$tarball"
    local top=vorskala-$version
    tar -tzf "$tarball" | grep -v '/$' | sort >"$work/listed"
    git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | sort >"$work/tracked"
    diff "$work/tracked" "$work/listed" >&2 || fail "the tarball's files are not the files of the last commit"
    ! grep -E "^$top/(build[^/]*|\.git|\.cache)/" "$work/listed" || fail "the tarball holds build trees"
    for f in CMakeLists.txt LICENSE README.md scripts/setup.sh scripts/test.sh tests/CMakeLists.txt \
        docs/vorskala.6 packaging/changelog .ci/run; do
        grep -qx "$top/$f" "$work/listed" || fail "the tarball lacks $f"
    done

    tar -xzf "$tarball" -C "$work"
    cmake -S "$work/$top" -B "$work/$top/build" -G Ninja >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "configuring the unpacked source failed"; }
    cmake --build "$work/$top/build" --target vorskala >>"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "building the unpacked source failed"; }
    expect_version "the game built from the tarball" "$work/$top/build/vorskala"
    expect_eq "its manual page's version" "$version" "$(man_version <"$work/$top/build/vorskala.6")"
}

run_case
