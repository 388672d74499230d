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

# The maintainer the package tests build as, as Debian's tools read it.
export DEBFULLNAME="Testi Ylläpitäjä" DEBEMAIL="testi@example.org"
maintainer="$DEBFULLNAME <$DEBEMAIL>"
unset NAME EMAIL

# copy_source DEST: the source tree as it stands (what git tracks or would
# track, changes included), without build trees. An unpacked release has no
# git history: there the tree is all source but for what the scripts build
# and install into it.
copy_source() {
    mkdir -p "$1"
    if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
        (cd "$src" && git ls-files -z --cached --others --exclude-standard |
            tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
    else
        tar -C "$src" --exclude='./build*' --exclude=./web/node_modules --exclude=./.cache -cf - . | tar -xf - -C "$1"
    fi
}

# Every file and folder under a tree, with its type, mode and contents' sum.
tree_state() {
    (cd "$1" && find . -mindepth 1 -printf '%y %m %p\n' | sort &&
        find . -type f -print0 | sort -z | xargs -0r sha256sum)
}

# The installed size that dpkg-gencontrol gives the files of the package DEB.
gencontrol_size() {
    local x=$work/gencontrol
    rm -rf "$x"
    mkdir -p "$x/debian"
    dpkg-deb -R "$1" "$x/debian/vorskala"
    rm -f "$x/debian/vorskala/DEBIAN/"*
    printf 'Source: vorskala\nMaintainer: %s\n\nPackage: vorskala\nArchitecture: any\nDescription: x\n x\n' "$maintainer" \
        >"$x/debian/control"
    cp "$src/packaging/changelog" "$x/debian/changelog"
    (cd "$x" && dpkg-gencontrol -pvorskala -Pdebian/vorskala -O 2>/dev/null) | sed -n 's/^Installed-Size: //p'
}

# validate_metainfo FILE: the AppStream file passes this machine's
# appstreamcli with --strict (any finding short of pedantic fails) and
# --pedantic. AppStream 1.0 and later want a homepage, which the project does
# not have: that one finding is lowered to pedantic, and nothing else. 0.16
# (Debian 12) does not know the <developer> block that 1.0 wants in place of
# <developer_name>: there the info that says so is the only finding let
# through; 0.16 has no name for that tag alone to lower.
validate_metainfo() {
    local version said status=0 unknown='^I: [^ ]+:[0-9]+: unknown-tag developer$'
    version=$(appstreamcli --version | grep -o '[0-9][0-9.]*' | head -n 1)
    case $version in
        0.*)
            said=$(appstreamcli validate --strict --pedantic --no-net "$1" 2>&1) || status=$?
            if [ "$status" -ne 0 ] && grep -qE "$unknown" <<<"$said" &&
                ! grep -E '^[EWI]: ' <<<"$said" | grep -qvE "$unknown"; then
                status=0
            fi
            ;;
        *)
            said=$(appstreamcli validate --strict --pedantic --no-net --override=url-homepage-missing=pedantic "$1" 2>&1) ||
                status=$?
            ;;
    esac
    [ "$status" -eq 0 ] || { echo "$said" >&2; fail "appstreamcli $version validate --strict --pedantic"; }
}

# ---- the cases ----

# Every place the version shows agrees with project() in CMakeLists.txt.
case_version() {
    expect_version "the built game" "$built"
    expect_eq "the built manual page's version" "$version" "$(man_version <"$manual")"
    expect_eq "scripts/package.sh --version" "$version" "$("$src/scripts/package.sh" --version)"
    need dpkg-parsechangelog
    expect_eq "the changelog's latest entry" "$version" "$(dpkg-parsechangelog -l "$src/packaging/changelog" -SVersion)"
}

# The AppStream file the build writes passes the strictest validation, names
# the icon, rates the content and lists every release of packaging/changelog
# with its date.
case_metainfo() {
    local metainfo
    metainfo=$(dirname "$manual")/io.github.vorskala.vorskala.metainfo.xml
    for line in '<icon type="stock">io.github.vorskala.vorskala</icon>' '<content_rating type="oars-1.1">' '<summary xml:lang="fi">' \
        '<developer id="io.github.vorskala">'; do
        grep -qF -- "$line" "$metainfo" || fail "the metainfo lacks $line"
    done
    local releases v d
    releases=$(sed -n -e 's/^vorskala (\([^)]*\)) .*/\1/p' -e 's/^ -- .*>  //p' "$src/packaging/changelog" | paste - - |
        while IFS=$'\t' read -r v d; do echo "<release version=\"$v\" date=\"$(date -u -d "$d" +%F)\">"; done)
    [ -n "$releases" ] || fail "no releases read from packaging/changelog"
    expect_eq "the metainfo's releases" "$releases" "$(grep -o '<release [^>]*>' "$metainfo")"
    need appstreamcli
    validate_metainfo "$metainfo"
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
        cmake -S "$src" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON \
        >"$work/configure" 2>&1 ||
        { cat "$work/configure" >&2; fail "configuring without ALSA failed"; }
    expect_eq "configure lines about ALSA" 1 "$(grep -ci alsa "$work/configure")"
    grep -qx -- "-- ALSA development files not found (libasound2-dev): building a silent game" "$work/configure" ||
        fail "no line says the game is built silent: $(cat "$work/configure")"
    cmake --build "$work/build" --target vorskala >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
    ! needs_alsa "$work/build/vorskala" || fail "the game links ALSA"
    expect_version "the silent game" "$work/build/vorskala"
    bash "$src/tests/e2e/e2e.sh" play "$work/build/vorskala" || fail "the silent game's short game failed"
}

# Without pkg-config, ALSA's headers and library are found all the same: the
# game is built with sound, not silent.
case_alsa_without_pkgconfig() {
    need cmake ninja readelf
    [ -e /usr/include/alsa/asoundlib.h ] || skip "no ALSA development files"
    cmake -S "$src" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
        >"$work/configure" 2>&1 || { cat "$work/configure" >&2; fail "configuring without pkg-config failed"; }
    ! grep -qi "silent game" "$work/configure" || fail "the game is built silent: $(cat "$work/configure")"
    cmake --build "$work/build" --target vorskala >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
    needs_alsa "$work/build/vorskala" || fail "the game built without pkg-config does not link ALSA"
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
    expect_eq "the package's maintainer" "$maintainer" "$(dpkg-deb -f "$deb" Maintainer)"
    need dpkg-gencontrol
    expect_eq "the installed size" "$(gencontrol_size "$deb")" "$(dpkg-deb -f "$deb" Installed-Size)"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    # Debian 13 names the sound library for its 64-bit time_t: libasound2t64.
    for lib in libasound2 libtinfo6 libstdc++6 libc6; do
        [[ ", $depends" == *", $lib "* || ", $depends" == *", ${lib}t64 "* ]] || fail "Depends lacks $lib: $depends"
    done

    # Errors, warnings and overrides without a reason all fail. The lintian
    # that runs AppStream's validator itself (Debian 13's) warns of the missing
    # homepage through it: that check is left to validate_metainfo below, which
    # lets that one finding alone through. Older lintians refuse the tag's name.
    local suppress=()
    if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
        suppress=(--suppress-tags appstream-metadata-validation-failed)
    fi
    lintian --fail-on error,warning "${suppress[@]}" "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian"; }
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
./usr/share/icons/hicolor/128x128/apps/io.github.vorskala.vorskala.png
./usr/share/icons/hicolor/128x128/apps/vorskala.png
./usr/share/icons/hicolor/256x256/apps/io.github.vorskala.vorskala.png
./usr/share/icons/hicolor/256x256/apps/vorskala.png
./usr/share/icons/hicolor/48x48/apps/io.github.vorskala.vorskala.png
./usr/share/icons/hicolor/48x48/apps/vorskala.png
./usr/share/icons/hicolor/64x64/apps/io.github.vorskala.vorskala.png
./usr/share/icons/hicolor/64x64/apps/vorskala.png
./usr/share/icons/hicolor/scalable/apps/io.github.vorskala.vorskala.svg
./usr/share/icons/hicolor/scalable/apps/vorskala.svg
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
    # dpkg insists on finding ldconfig and start-stop-daemon, which a plain
    # user's PATH leaves out with the rest of the system folders.
    dpkg_r() {
        PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" \
            "${asroot[@]}" dpkg --root="$r" --log=/dev/null --force-not-root --force-depends "$@"
    }
    dpkg_r --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --install"; }
    expect_eq "the installed package" "install ok installed $version" \
        "$(dpkg-query --admindir="$r/var/lib/dpkg" -W -f='${Status} ${Version}' vorskala)"

    local game=$r/usr/games/vorskala
    [ -x "$game" ] || fail "no game in /usr/games"
    expect_version "the installed game" "$game"
    "$game" --help >"$work/help" || fail "--help exits with $?"
    expect_eq "--help's first line" "usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version" "$(head -n 1 "$work/help")"
    expect_eq "the manual page's version" "$version" "$(zcat "$r/usr/share/man/man6/vorskala.6.gz" | man_version)"
    expect_eq "the changelog's latest version" "vorskala ($version) unstable; urgency=medium" \
        "$(zcat "$r/usr/share/doc/vorskala/changelog.gz" | head -n 1)"
    expect_eq "the changelog's latest entry's maintainer" "$maintainer" \
        "$(zcat "$r/usr/share/doc/vorskala/changelog.gz" | sed -n '/^ -- /{s/^ -- \(.*>\)  .*/\1/p;q}')"
    local size
    local icon
    for size in 48 64 128 256; do
        for icon in vorskala io.github.vorskala.vorskala; do
            expect_eq "the ${size} px icon $icon's size" "PNG image data, $size x $size" \
                "$(file -b "$r/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" | cut -d, -f1,2)"
        done
    done
    expect_eq "the copyright file's format" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
        "$(head -n 1 "$r/usr/share/doc/vorskala/copyright")"
    local desktop=$r/usr/share/applications/io.github.vorskala.vorskala.desktop
    for line in Exec=vorskala Terminal=true "Categories=Game;AdventureGame;" Icon=io.github.vorskala.vorskala; do
        grep -qx -- "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    grep -qF "<launchable type=\"desktop-id\">io.github.vorskala.vorskala.desktop</launchable>" \
        "$r/usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml" || fail "the metainfo does not launch the desktop entry"
    if command -v appstreamcli >/dev/null; then
        validate_metainfo "$r/usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml"
    fi

    # A short game of the installed binary: the name, the yard, pois, exit status 0.
    bash "$src/tests/e2e/e2e.sh" play "$game" || fail "the installed game's short game failed"

    dpkg_r --purge vorskala >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
    local left
    left=$(cd "$r" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
    expect_eq "what the package leaves behind" "" "$left"
}

# Without a maintainer (DEBFULLNAME and DEBEMAIL, or NAME and EMAIL) no
# release package is made; --local makes one marked as a local build.
case_maintainer() {
    need dpkg dpkg-deb dpkg-shlibdeps dpkg-buildflags cmake ninja strip readelf rsvg-convert
    local name email
    while IFS='|' read -r name email; do
        if env -u DEBFULLNAME -u DEBEMAIL ${name:+DEBFULLNAME="$name"} ${email:+DEBEMAIL="$email"} \
            "$src/scripts/package.sh" --out "$work/refused" >"$work/refused.log" 2>&1; then
            fail "a package was made with DEBFULLNAME='$name' DEBEMAIL='$email'"
        fi
        grep -q 'DEBFULLNAME and DEBEMAIL' "$work/refused.log" ||
            fail "the refusal (DEBFULLNAME='$name' DEBEMAIL='$email') does not say what to set: $(cat "$work/refused.log")"
        ! ls "$work/refused/"*.deb 2>/dev/null || fail "a package was left with DEBFULLNAME='$name' DEBEMAIL='$email'"
    done <<'CASES'
|
Testi Ylläpitäjä|
|testi@example.org
Testi Ylläpitäjä|testi
CASES
    local deb arch
    arch=$(dpkg --print-architecture)
    deb=$(env -u DEBFULLNAME -u DEBEMAIL "$src/scripts/package.sh" --local --out "$work/pkg" 2>"$work/package.log" | tail -n 1) ||
        { cat "$work/package.log" >&2; fail "scripts/package.sh --local failed"; }
    expect_eq "the local package's file" "$work/pkg/vorskala_${version}+local_$arch.deb" "$deb"
    expect_eq "the local package's version" "$version+local" "$(dpkg-deb -f "$deb" Version)"
    [[ $(dpkg-deb -f "$deb" Maintainer) == "Local build (not for distribution) <"* ]] ||
        fail "the local package's maintainer: $(dpkg-deb -f "$deb" Maintainer)"
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vorskala/changelog.gz | zcat >"$work/changelog"
    expect_eq "the local package's changelog, first line" "vorskala ($version+local) UNRELEASED; urgency=medium" \
        "$(head -n 1 "$work/changelog")"
    expect_eq "the local package's changelog, its maintainer" "$(dpkg-deb -f "$deb" Maintainer)" \
        "$(dpkg-parsechangelog -l "$work/changelog" -SMaintainer)"
    # The name in "Name <address>" form, as DEBEMAIL may hold it, is taken in
    # the control file and the changelog alike.
    deb=$(env -u DEBFULLNAME DEBEMAIL="$maintainer" "$src/scripts/package.sh" --out "$work/named" 2>"$work/package.log" | tail -n 1) ||
        { cat "$work/package.log" >&2; fail "scripts/package.sh with DEBEMAIL='$maintainer' failed"; }
    expect_eq "the maintainer from DEBEMAIL alone" "$maintainer" "$(dpkg-deb -f "$deb" Maintainer)"
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vorskala/changelog.gz | zcat >"$work/changelog"
    expect_eq "the changelog's maintainer from DEBEMAIL alone" "$maintainer" "$(dpkg-parsechangelog -l "$work/changelog" -SMaintainer)"
}

# The same source makes the same package, byte for byte, in two trees on two
# file systems (one of them tmpfs, where directories have no size of their own).
case_reproducible() {
    need dpkg dpkg-deb dpkg-shlibdeps dpkg-buildflags cmake ninja strip readelf rsvg-convert cmp
    [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || skip "/dev/shm is not tmpfs"
    [ "$(stat -f -c %T "$work")" != tmpfs ] || skip "the scratch folder is on tmpfs itself"
    local a=$work/first-tree b
    # Removed at the end with the scratch folder.
    shm_tree=$(mktemp -d /dev/shm/vorskala-second-tree.XXXXXX)
    trap 'rm -rf "$shm_tree"; cleanup' EXIT
    b=$shm_tree
    copy_source "$a"
    copy_source "$b/src"
    local debs=() tree
    for tree in "$a" "$b/src"; do
        debs+=("$("$tree/scripts/package.sh" --out "$tree/out" 2>"$work/package.log" | tail -n 1)") ||
            { cat "$work/package.log" >&2; fail "scripts/package.sh failed in $tree"; }
    done
    if ! cmp "${debs[0]}" "${debs[1]}" >&2; then
        diff <(dpkg-deb -I "${debs[0]}" control) <(dpkg-deb -I "${debs[1]}" control) >&2 || true
        diff <(dpkg-deb -c "${debs[0]}") <(dpkg-deb -c "${debs[1]}") >&2 || true
        fail "the packages built on $(stat -f -c %T "$a") and on tmpfs differ"
    fi
}

# A packager's build: a minimal debian/ (dh with CMake, the game in
# /usr/games) in a copy of the source, dpkg-buildpackage with the network
# cut off. It builds, tests (dh_auto_test runs the suite), packages, and
# leaves the source tree as it was.
case_debhelper() {
    need dpkg-buildpackage dh dpkg-deb
    # Without the network, in a namespace of its own (a user namespace too
    # where an ordinary user may not make one alone), where one can be made.
    local offline=()
    if unshare -n true 2>/dev/null; then
        offline=(unshare -n)
    elif unshare -rn true 2>/dev/null; then
        offline=(unshare -rn)
    else
        echo "debhelper: no namespace without network can be made here; the build runs with the network up" >&2
    fi
    local tree=$work/vorskala-$version
    copy_source "$tree"
    mkdir -p "$tree/debian/source"
    cat >"$tree/debian/control" <<CONTROL
Source: vorskala
Section: games
Priority: optional
Maintainer: $maintainer
Build-Depends: debhelper-compat (= 13), cmake, pkg-config, libasound2-dev, libncurses-dev, librsvg2-bin,
 libgtest-dev <!nocheck>, tmux <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: vorskala
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: Finnish-language text adventure for the colour text console
 A test of a packager's build.
CONTROL
    printf '#!/usr/bin/make -f\n%%:\n\tdh $@ --buildsystem=cmake\n\noverride_dh_auto_configure:\n\tdh_auto_configure -- -DCMAKE_INSTALL_BINDIR=games\n' \
        >"$tree/debian/rules"
    chmod 755 "$tree/debian/rules"
    echo '3.0 (native)' >"$tree/debian/source/format"
    cp "$src/packaging/changelog" "$tree/debian/changelog"
    cp "$src/packaging/copyright" "$tree/debian/copyright"
    tree_state "$tree" >"$work/tree-before"
    (cd "$tree" && DEB_BUILD_OPTIONS="parallel=${CMAKE_BUILD_PARALLEL_LEVEL}" "${offline[@]}" dpkg-buildpackage -us -uc -b -tc) \
        >"$work/dpkg-buildpackage.log" 2>&1 || { tail -n 150 "$work/dpkg-buildpackage.log" >&2; fail "dpkg-buildpackage failed"; }
    local deb
    deb=$work/vorskala_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no $deb"
    local listing f
    listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    for f in ./usr/games/vorskala ./usr/share/man/man6/vorskala.6.gz ./usr/share/icons/hicolor/48x48/apps/vorskala.png \
        ./usr/share/metainfo/io.github.vorskala.vorskala.metainfo.xml; do
        grep -qx -- "$f" <<<"$listing" || fail "the packager's package lacks $f"
    done
    grep -Eq '[0-9]+% tests passed, 0 tests failed out of [1-9]' "$work/dpkg-buildpackage.log" ||
        fail "dh_auto_test ran no tests: $(grep -E 'tests passed|No tests' "$work/dpkg-buildpackage.log")"
    tree_state "$tree" >"$work/tree-after"
    diff "$work/tree-before" "$work/tree-after" >&2 || fail "the build left the source tree changed"
}

# With neither GoogleTest nor Google Benchmark, the plain build builds and
# installs the game and says in one line each what it leaves out.
case_no_test_libraries() {
    need cmake
    local hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    cmake --no-warn-unused-cli -S "$src" -B "$work/build" "${hide[@]}" >"$work/configure" 2>&1 ||
        { cat "$work/configure" >&2; fail "configuring without the test libraries failed"; }
    grep -qx -- "-- GoogleTest not found (libgtest-dev): no tests and no benchmarks are built" "$work/configure" ||
        fail "no line says the tests are left out: $(cat "$work/configure")"
    ! grep -q "Google Benchmark" "$work/configure" || fail "benchmarks not asked for are spoken of: $(cat "$work/configure")"
    cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
    DESTDIR=$work/root cmake --install "$work/build" --prefix /usr >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "install failed"; }
    expect_version "the installed game" "$work/root/usr/bin/vorskala"
    # Benchmarks asked for without their library: a message, not a failure.
    cmake -S "$src" -B "$work/bench" -DVORSKALA_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure" 2>&1 ||
        { cat "$work/configure" >&2; fail "configuring the benchmarks without their library failed"; }
    grep -qx -- "-- Google Benchmark not found (libbenchmark-dev): no benchmarks are built" "$work/configure" ||
        fail "no line says the benchmarks are left out: $(cat "$work/configure")"
}

# GoogleTest without GoogleMock (libgtest-dev alone): the tests configure on
# GoogleTest only. The machine's GTest package, less its GMock targets, in a
# prefix of its own.
case_gtest_only() {
    need cmake
    local config
    config=$(find /usr/lib /usr/local/lib -path '*/cmake/GTest/GTestConfig.cmake' 2>/dev/null | head -n 1)
    [ -n "$config" ] || skip "no GTestConfig.cmake to copy"
    config=$(dirname "$config")
    local rel=${config#/usr/} prefix=$work/gtest-only
    [[ $rel == lib*/cmake/GTest ]] || skip "GoogleTest's CMake files are not under /usr/lib"
    mkdir -p "$prefix/$rel"
    cp "$config"/GTest*.cmake "$prefix/$rel/"
    ln -s /usr/include "$prefix/include"
    local libdir=${rel%/cmake/GTest} lib
    for lib in "/usr/$libdir"/libgtest*; do ln -s "$lib" "$prefix/$libdir/"; done
    cmake -S "$src" -B "$work/build" -DGTest_DIR="$prefix/$rel" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        -DVORSKALA_SOUND=OFF >"$work/configure" 2>&1 || { cat "$work/configure" >&2; fail "configuring with GoogleTest alone failed"; }
    expect_eq "the GoogleTest found" "$prefix/$rel" "$(sed -n 's/^GTest_DIR:[A-Z]*=//p' "$work/build/CMakeCache.txt")"
    ! grep -q "GoogleTest not found" "$work/configure" || fail "the tests were left out: $(cat "$work/configure")"
}

# Where terminfo lives in the curses library (no separate libtinfo), and
# without pipe2 and <sys/sysmacros.h>: the game builds against ncursesw with
# the plain POSIX calls, plays, and ends cleanly on a signal.
case_portable() {
    need cmake ninja tmux
    local multiarch
    multiarch=$(gcc -print-multiarch 2>/dev/null || true)
    [ -n "$multiarch" ] && [ -e "/usr/lib/$multiarch/libncursesw.so.6" ] || skip "no libncursesw.so.6 to build against"
    # An ncursesw that holds terminfo, in a folder of its own; the system's
    # library folders hidden, so that no libtinfo is found.
    mkdir -p "$work/lib"
    echo "INPUT(/usr/lib/$multiarch/libncursesw.so.6 /usr/lib/$multiarch/libtinfo.so.6)" >"$work/lib/libncursesw.so"
    cmake -S "$src" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DVORSKALA_SOUND=OFF \
        -DCMAKE_IGNORE_PATH="/usr/lib/$multiarch;/lib/$multiarch;/usr/lib;/lib" -DCMAKE_LIBRARY_PATH="$work/lib" \
        -DVORSKALA_HAVE_PIPE2=OFF -DVORSKALA_HAVE_SYS_SYSMACROS_H=OFF >"$work/configure" 2>&1 ||
        { cat "$work/configure" >&2; fail "configuring without libtinfo failed"; }
    grep -qx -- "-- No separate libtinfo: terminfo from $work/lib/libncursesw.so" "$work/configure" ||
        fail "the build did not fall back to ncursesw: $(cat "$work/configure")"
    cmake --build "$work/build" --target vorskala >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
    expect_version "the game built against ncursesw" "$work/build/vorskala"
    local c
    for c in play sigterm; do
        bash "$src/tests/e2e/e2e.sh" "$c" "$work/build/vorskala" || fail "the game built against ncursesw fails e2e $c"
    done
}

# The source tarball holds what git tracks, no build trees, and the game
# builds from it unpacked.
case_source() {
    need cmake ninja tar
    # The release is made from the last commit: an unpacked release has none.
    need git
    git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || skip "not a git checkout (the source tarball is made from git's last commit)"
    local tarball
    tarball=$("$src/scripts/package.sh" --source --out "$work/out" 2>/dev/null | tail -n 1) || fail "scripts/package.sh --source failed"
    expect_eq "the tarball's file" "$work/out/vorskala-$version.tar.gz" "$tarball"
    local top=vorskala-$version
    tar -tzf "$tarball" | grep -v '/$' | sort >"$work/listed"
    git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | sort >"$work/tracked"
    expect_eq "entries writable by group or others" "" "$(tar -tvzf "$tarball" | awk '$1 !~ /^l/ && (substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w")')"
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
