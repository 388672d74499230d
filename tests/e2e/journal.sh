#!/usr/bin/env bash
# End-to-end checks of the journal: runs cut off by a kill or a hang-up and
# taken up again with --continue, journals that cannot be, the recording of
# a session (--record) played in a terminal, and --replay. The helpers are in
# lib.sh (which gives the game a home of its own in the build folder).
#
#   journal.sh CASE PATH-TO-VORSKALA
set -euo pipefail
source "$(dirname "$0")/lib.sh"

yard="MK  █████"
phone="Heräsit puhelimen soittoon"

# The game again in a fresh pane, with `game_args`.
again() {
    t kill-session -t e2e 2>/dev/null || true
    rm -f "$work/go" "$work/pid" "$work/status" "$work/before" "$work/after" "$work/stderr" "$work/wrapper"
    wrapped 80 25
}

ended_with() {  # STATUS
    wait_file "$work/status" 20
    expect_eq "exit status" "$1" "$(cat "$work/status")"
}

to_yard() {
    wait_for "Anna nimesi:"
    type_line "Matti"
    press_until Down "$yard" 40
}

# Yard to yard: a battery bought at Masa's.
buy_battery() {
    type_line "ma"
    wait_for "näet masan tiskin takana"
    type_line "pat"
    wait_for "näet masan tiskin takana"
    type_line "pois"
    wait_for "sinulla on  43 MK"
}

# kill -9 at the yard after a purchase: --continue shows the same yard, with
# the cursor where it was, and the inventory has the battery. A plain start
# then says that the run can be continued, and quitting at its name prompt
# leaves the interrupted run as it was.
case_kill_yard() {
    wrapped 80 25
    to_yard
    buy_battery
    local shown cursor_at
    shown=$(screen)
    cursor_at=$(cursor)
    wait_file "$work/pid"
    kill -KILL "$(game_pid)"
    ended_with 137
    [ -s "$journal" ] || fail "no journal after the kill"
    [ "$(stat -c %a "$(dirname "$journal")")" = 700 ] || fail "the journal's folder is not 0700"
    [ "$(stat -c %a "$journal")" = 600 ] || fail "the journal is not 0600"

    game_args=(--continue)
    again
    wait_for "sinulla on  43 MK"
    expect_eq "the continued screen" "$shown" "$(screen)"
    expect_eq "the cursor" "$cursor_at" "$(cursor)"
    type_line "i"
    wait_for "sinulla on  1  patteria"
    wait_file "$work/pid"
    kill -KILL "$(game_pid)"
    ended_with 137

    game_args=()
    again
    wait_for "Anna nimesi:"
    grep -qxF "vorskala: an interrupted run can be continued with: vorskala --continue" "$work/stderr" ||
        fail "no note of the interrupted run: $(cat "$work/stderr")"
    t send-keys -t e2e C-c
    ended_with 0
    settings_restored

    game_args=(--continue)
    again
    wait_for "sinulla on  1  patteria"  # the inventory's pause, where the second kill left it
}

# SIGHUP six seconds into the phone call's 20-second page: --continue shows
# the page, and it goes on for the 14 seconds it had left, not 20.
case_sighup_pause() {
    wrapped 80 25
    wait_for "Anna nimesi:"
    type_line "Matti"
    wait_for "$phone" 40
    local shown
    shown=$(screen)
    sleep 6
    kill -HUP "$(game_pid)"
    ended_with 129
    settings_restored

    game_args=(--continue)
    again
    wait_for "$phone"
    local from=$SECONDS
    expect_eq "the continued page" "$shown" "$(screen)"
    sleep 9
    shows "$phone" || fail "the page ended after $((SECONDS - from)) s of its 14"
    wait_for "TUNTIA MYÖHEMMIN" 10
    ((SECONDS - from <= 17)) || fail "the pause started over: $((SECONDS - from)) s"
}

# A game that ends (the yard's "pois" and the credits) leaves no journal.
case_finished() {
    wrapped 80 25
    to_yard
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    ended_with 0
    [ ! -e "$journal" ] && [ ! -e "$journal.new" ] || fail "a finished game left its journal"
    game_args=(--continue)
    again
    ended_with 1
    expect_eq "the refusal" "vorskala: there is no interrupted run to continue" "$(cat "$work/stderr")"
    launcher=(env LC_ALL= LC_MESSAGES=fi_FI.UTF-8)
    again
    ended_with 1
    expect_eq "the refusal in Finnish" "vorskala: keskeytynyttä peliä ei ole jatkettavaksi" "$(cat "$work/stderr")"
    launcher=()
}

# Journals that cannot be continued: a line saying why and exit status 1
# from --continue, the terminal as it was; a plain start says so in a line
# and plays a new game.
case_damaged() {
    wrapped 80 25
    to_yard
    kill -HUP "$(game_pid)"
    ended_with 129
    local good="$work/good"
    cp "$journal" "$good"
    local size
    size=$(stat -c %s "$good")
    local kind want
    for kind in empty cut other_version not_replaying oversize link folder not_ours; do
        rm -rf "$journal"
        case $kind in
            empty) : >"$journal"; want="the journal is empty" ;;
            cut) head -c $((size - 2)) "$good" >"$journal"; want="the journal is cut short" ;;
            other_version)
                perl -pe 's/\A(VRJ\x01.)[0-9.]+/$1 . "0" x (length($&) - 5)/se' "$good" >"$journal"
                want="the journal was written by version" ;;
            not_replaying)
                # A screen after the last one that was never on it.
                { cat "$good"; printf '\x07\x01\x02\x03\x04'; } >"$journal"
                want="the journal does not replay to the screens it recorded" ;;
            oversize) { cat "$good"; head -c 1100000 /dev/zero; } >"$journal"; want="the journal is too long" ;;
            link) ln -s "$good" "$journal"; want="is a link, not a journal" ;;
            folder) mkdir "$journal"; want="is not a file" ;;
            not_ours)
                cp "$good" "$journal"
                # Only root can give the file to another user (not a root
                # mapped in a user namespace, as a packager's build may be).
                if [ "$(id -u)" -ne 0 ] || ! chown 12345 "$journal" 2>/dev/null; then continue; fi
                want="is not this user's journal" ;;
        esac
        game_args=(--continue)
        again
        ended_with 1
        grep -qF "vorskala: the interrupted run cannot be continued" "$work/stderr" ||
            fail "$kind: the refusal says '$(cat "$work/stderr")'"
        grep -qF "$want" "$work/stderr" || fail "$kind: the refusal says '$(cat "$work/stderr")', not '$want'"
        settings_restored
        [ "$kind" = not_replaying ] && [ -e "$journal.refused" ] || [ "$kind" != not_replaying ] ||
            fail "the journal that did not replay was not put aside"
        [ "$kind" = not_replaying ] && cp "$journal.refused" "$journal"
    done
    # In Finnish, the journal's reason too.
    rm -rf "$journal"
    : >"$journal"
    launcher=(env LC_ALL= LC_MESSAGES=fi_FI.UTF-8)
    again
    ended_with 1
    expect_eq "the refusal in Finnish" "vorskala: keskeytynyttä peliä ei voi jatkaa: pelitiedosto on tyhjä" \
        "$(cat "$work/stderr")"
    launcher=()
    # A plain start over a damaged journal: a line, then a new game.
    rm -rf "$journal"
    : >"$journal"
    game_args=()
    again
    wait_for "Anna nimesi:"
    grep -qF "the interrupted run cannot be continued (the journal is empty); a new game replaces it" \
        "$work/stderr" || fail "the plain start says '$(cat "$work/stderr")'"
    type_line "Maija"
    wait_gone "Anna nimesi:"
    poll_until 5 "the new journal" test -s "$journal"
}

# Two games of one user at once: the one kept is not continued, nor replaced,
# by the other, which plays without a journal.
case_two_games() {
    wrapped 80 25
    to_yard
    local other
    for other in continue plain; do
        local args=""
        [ $other = continue ] && args=--continue
        t new-session -d -s "$other" -x 80 -y 25 \
            "bash -c '\"$bin\" $args 2>\"$work/$other.err\"; echo \$? >\"$work/$other.status\"; exec sleep 60'"
    done
    wait_file "$work/continue.status"
    expect_eq "--continue beside the game kept" 1 "$(cat "$work/continue.status")"
    expect_eq "its refusal" "vorskala: the run is being played in another terminal" "$(cat "$work/continue.err")"
    poll_until 10 "the other game's prompt" eval 't capture-pane -p -t plain | grep -qF "Anna nimesi:"'
    expect_eq "the other game's note" "vorskala: another game of yours is being played and kept; this one is not kept" \
        "$(cat "$work/plain.err")"
    t send-keys -t plain C-c
    wait_file "$work/plain.status"
    [ ! -e "$journal.new" ] || fail "the other game left a journal"
    # The first game goes on with its journal.
    buy_battery
    kill -KILL "$(game_pid)"
    ended_with 137
    game_args=(--continue)
    again
    wait_for "sinulla on  43 MK"
}

# The recording: plays as usual; the asciicast's output through a terminal
# (tmux) ends on the game's last screen, at the end of a game and after a
# hang-up alike.
cast_bytes() {  # CAST: the output events' bytes
    head -n 1 "$1" | grep -qxF '{"version": 2, "width": 80, "height": 25}' || fail "the recording's header: $(head -n 1 "$1")"
    perl -ne 'next if $. == 1;
        /^\[[0-9]+\.[0-9]{6}, "o", "(.*)"\]$/ or die "not an output event: $_";
        my $s = $1;
        $s =~ s/\\(u([0-9a-f]{4})|.)/defined $2 ? chr(hex $2) : $1 eq "n" ? "\n" : $1 eq "r" ? "\r" : $1 eq "t" ? "\t" : $1/ge;
        print $s' "$1"
}
played_back() {  # CAST: the screen a terminal shows after its output
    cast_bytes "$1" >"$work/cast.bytes" || fail "the recording does not read"
    t kill-session -t e2e 2>/dev/null || true
    start 80 25 bash -c "stty raw -echo; cat '$work/cast.bytes'; echo done >'$work/cast.done'; exec sleep 60"
    wait_file "$work/cast.done"
    sleep 0.2
    screen
}
case_record() {
    game_args=(--record "$work/game.cast")
    wrapped 80 25
    to_yard
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    ended_with 0
    local last
    last=$(screen)
    expect_eq "the recording played back" "$last" "$(played_back "$work/game.cast")"
    [ "$(stat -c %a "$work/game.cast")" = 600 ] || fail "the recording is not 0600"

    rm -f "$work/cast.done"
    game_args=(--record "$work/hangup.cast")
    again
    to_yard
    buy_battery
    last=$(screen)
    kill -HUP "$(game_pid)"
    ended_with 129
    # The game's last frame is the yard; after a hang-up the cursor stays on it.
    expect_eq "the recording cut by a hang-up" "$last" "$(played_back "$work/hangup.cast" | head -n 25)"
}

# --replay: a journal played back from the start to the screen it ended on,
# faster with +, then q.
case_replay() {
    wrapped 80 25
    # The name prompt waits three seconds: the replay shows it as long.
    wait_for "Anna nimesi:"
    sleep 3
    type_line "Matti"
    press_until Down "$yard" 40
    buy_battery
    local shown
    shown=$(screen)
    kill -HUP "$(game_pid)"
    ended_with 129
    cp "$journal" "$work/run"
    game_args=(--replay "$work/run")
    again
    wait_for "Anna nimesi:"
    # Space holds the replay on the screen it has come to, and lets it go on.
    t send-keys -t e2e " "
    sleep 0.5
    local held
    held=$(screen)
    sleep 3
    expect_eq "the screen while paused" "$held" "$(screen)"
    t send-keys -t e2e " "
    for _ in 1 2 3 4 5 6; do t send-keys -t e2e "+"; done
    wait_for "sinulla on  43 MK" 30
    expect_eq "the replay's last screen" "$shown" "$(screen)"
    t send-keys -t e2e q
    ended_with 0
    settings_restored
    [ -e "$work/run" ] && [ -e "$journal" ] || fail "the replay changed a journal"
    game_args=(--replay "$work/missing")
    again
    ended_with 1
    grep -qF "vorskala: cannot replay $work/missing: there is no such file" "$work/stderr" || fail "$(cat "$work/stderr")"
}

run_case
