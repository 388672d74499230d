#!/usr/bin/env bash
# The hosting kit's pieces, each run as the host would run it but inside the
# build folder: sshd's configuration checked by sshd itself, the launcher's
# refusals and its log line, the locked tmux of a watchable game and its
# watchers, the game's repaint on a resize, the silent mode's system calls,
# the balancer's and systemd's files checked by their own tools.
#
#   hosting.sh CASE PATH-TO-VORSKALA WORK-FOLDER
#
# Everything is written under WORK-FOLDER (in the build folder), tmux's
# sockets too. Exit status 77 means "skipped".
set -euo pipefail
case_name=$1
bin=$(realpath "$2")
work=$3/$case_name
kit=$(realpath "$(dirname "$0")/../../hosting")
rm -rf "$work"
mkdir -p "$work"
# tmux's sockets are here, and a socket's path has room for 107 bytes.
[ "${#work}" -le 88 ] || { echo "$case_name: skipped: the build folder's path is too long for sockets"; exit 77; }
export TMUX_TMPDIR=$work LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX

cleanup() {
    local s
    for s in "$work"/*.sock "$work"/run/tmux/*; do
        [ -S "$s" ] && tmux -S "$s" kill-server 2>/dev/null || true
    done
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}
# shellcheck source=tests/e2e/checks.sh
source "$(dirname "$0")/../e2e/checks.sh"
need() { command -v "$1" >/dev/null || skip "$1 is not installed"; }

# The outer terminal: a tmux of its own standing for the players' terminals.
t() { tmux -S "$work/outer.sock" -f /dev/null "$@"; }
screen() { t capture-pane -p -t "$1"; }
shows() { screen "$1" | grep -qF -- "$2"; }
wait_for() { poll_until "${3:-10}" "$1 to show: $2" shows "$1" "$2"; }

# A game that shows what it was given: its arguments and environment go to
# $work/game.env, then it takes lines and writes them to $work/typed.
fake_game() {
    cat >"$work/game" <<EOF
#!/bin/sh
case "\${1:-}" in --help) echo "  --record FILE  $work"; exit 0 ;; esac
{ printf 'args=%s\n' "\$*"; printf 'limits=%s %s %s\n' "\$(ulimit -v)" "\$(ulimit -n)" "\$(ulimit -c)"; env; } >"$work/game.env.new"
mv "$work/game.env.new" "$work/game.env"  # whole, for the test that waits for it
printf 'FAKE GAME\r\n'
cat >"$work/typed"
EOF
    chmod +x "$work/game"
}

# The launcher's options for a game at PATH, as words for sh. A sanitized
# game maps terabytes of shadow memory: no bound on its address space.
launch_args() {
    printf '%q ' --game "$1" --run "$work/run" --log "$work/log" --tmux-conf "$kit/tmux.conf"
    grep -qa __asan_init "$1" && printf -- '--memory 0 '
    echo "--watcher ''"
}

# ---- sshd ----

# sshd -t and -T as root want the privilege separation folder, which only a
# running sshd service makes: a mount namespace of the test's own gives it.
sshd_run() {
    if [ "$(id -u)" -ne 0 ] || [ -d /run/sshd ]; then
        /usr/sbin/sshd "$@"
    else
        unshare -m sh -c 'mount -t tmpfs tmpfs /run && mkdir /run/sshd && exec /usr/sbin/sshd "$@"' sh "$@"
    fi
}

case_sshd_config() {
    [ -x /usr/sbin/sshd ] || skip "openssh-server is not installed"
    need ssh-keygen
    if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
        unshare -m true 2>/dev/null || skip "no mount namespace for sshd's folder"
    fi
    ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
    # The game's own server as installed, its paths in the work folder.
    sed -e "s#^HostKey .*ed25519_key#HostKey $work/host_key#" -e '/^HostKey .*rsa_key/d' \
        -e "s#^Include .*#Include $kit/sshd-vorskala.conf#" -e 's/^Port 22/Port 2222/' \
        "$kit/sshd_config" >"$work/sshd_config"
    sshd_run -t -f "$work/sshd_config" || fail "sshd -t refuses the configuration"
    effective() {  # USER KEYWORD
        sshd_run -T -C "user=$1,host=player.example,addr=192.0.2.7" -f "$work/sshd_config" |
            awk -v k="$2" '$1 == k { $1 = ""; sub(/^ /, ""); print }'
    }
    local user key want have
    # user keyword value: what each account gets.
    while read -r user key want; do
        have=$(effective "$user" "$key")
        expect_eq "$user: $key" "$want" "$have"
    done <<'EOF'
play forcecommand exec /usr/local/lib/vorskala/vorskala-launch --watchable
watch forcecommand exec /usr/local/lib/vorskala/vorskala-launch --watch
play authenticationmethods none
play permitemptypasswords yes
watch permitemptypasswords yes
play permittty yes
play disableforwarding yes
watch disableforwarding yes
play allowtcpforwarding no
play allowagentforwarding no
play allowstreamlocalforwarding no
play x11forwarding no
play permittunnel no
play permituserrc no
play maxsessions 1
play unusedconnectiontimeout 60
play maxstartups 200:30:1000
play persourcemaxstartups 20
play permitrootlogin no
root permitrootlogin no
root permitemptypasswords no
root authenticationmethods any
root forcecommand none
root passwordauthentication no
play passwordauthentication yes
matti permitemptypasswords no
matti authenticationmethods any
matti disableforwarding no
EOF
    grep -qi '^subsystem' "$work/sshd_config" "$kit/sshd-vorskala.conf" && fail "a Subsystem line: sftp"
    return 0
}

# ---- the launcher ----

# Runs the launcher in a pane of the outer terminal with ENV... before it;
# its standard error goes to $work/stderr, its status to $work/status.
launch_in_pane() {  # NAME ARGS ENV...
    local name=$1 args=$2
    shift 2
    printf '%q ' env -i PATH=/usr/bin:/bin "$@" sh "$kit/vorskala-launch" >"$work/$name.sh"
    printf '%s 2>%q; echo $? >%q; sleep 30\n' "$args" "$work/stderr" "$work/status" >>"$work/$name.sh"
    t new-session -d -s "$name" -x 80 -y 25 sh "$work/$name.sh"
}

case_launcher() {
    need tmux
    need flock
    need infocmp
    fake_game
    local args ssh="SSH_CONNECTION=192.0.2.7 50000 192.0.2.1 22"
    args=$(launch_args "$work/game")

    # Refused: what the client asks instead of the game, and no terminal.
    while IFS='|' read -r what setting message; do
        rm -f "$work/game.env" "$work/status"
        if [ "$setting" = notty ]; then
            env -i PATH=/usr/bin:/bin "$ssh" sh -c "sh $kit/vorskala-launch $args" </dev/null >/dev/null 2>"$work/stderr" &&
                fail "$what: not refused"
        else
            launch_in_pane refused "$args" "$ssh" "$setting"
            poll_until 10 "$what: the status" test -s "$work/status"
            t kill-session -t refused
            expect_eq "$what: status" 1 "$(cat "$work/status")"
        fi
        grep -qF "$message" "$work/stderr" || fail "$what: no '$message' in: $(cat "$work/stderr")"
        [ ! -e "$work/game.env" ] || fail "$what: the game ran"
    done <<'EOF'
a command|SSH_ORIGINAL_COMMAND=id|this server runs no commands
sftp|SSH_ORIGINAL_COMMAND=internal-sftp|this server runs no commands
no terminal (ssh -T)|notty|the game needs a terminal
EOF

    # TERM from the client names a terminfo entry, or the game gets xterm-256color.
    while IFS='|' read -r client want; do
        rm -f "$work/game.env"
        launch_in_pane term "$args" "$ssh" "TERM=$client" "TERMINFO=$work" "LD_PRELOAD=$work/x.so"
        poll_until 10 "the game for TERM=$client" test -s "$work/game.env"
        t kill-session -t term
        expect_eq "TERM=$client" "TERM=$want" "$(grep '^TERM=' "$work/game.env")"
    done <<'EOF'
linux|linux
xterm-256color|xterm-256color
../../../../etc/passwd|xterm-256color
/usr/share/terminfo/l/linux|xterm-256color
xterm;id|xterm-256color
$(id)|xterm-256color
-x|xterm-256color
no-such-terminal|xterm-256color
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|xterm-256color
EOF
    # The game's environment: UTF-8, no sound, nothing of the loader's or terminfo's from outside.
    local v
    for v in LANG=C.UTF-8 LC_ALL=C.UTF-8 VORSKALA_SOUND=off; do
        grep -qx "$v" "$work/game.env" || fail "the game's environment lacks $v"
    done
    ! grep -qE '^(TERMINFO|LD_PRELOAD)=' "$work/game.env" || fail "the client's TERMINFO or LD_PRELOAD reached the game"
    # Its limits: 256 MB of address space, 64 files, no core dumps.
    expect_eq "the game's limits" "limits=262144 64 0" "$(grep '^limits=' "$work/game.env")"

    # The cap of games per address: three at once, the fourth refused, another address let in.
    local i
    for i in 1 2 3; do
        rm -f "$work/game.env"
        launch_in_pane "cap$i" "$args" "$ssh"
        poll_until 10 "game $i" test -s "$work/game.env"
    done
    rm -f "$work/status"
    launch_in_pane cap4 "$args" "$ssh"
    poll_until 10 "the fourth game's status" test -s "$work/status"
    expect_eq "the fourth game from one address" 1 "$(cat "$work/status")"
    grep -qF "3 games are already being played from this address" "$work/stderr" || fail "no cap message: $(cat "$work/stderr")"
    rm -f "$work/game.env"
    launch_in_pane other "$args" "SSH_CONNECTION=2001:db8::7 50000 192.0.2.1 22"
    poll_until 10 "a game from another address" test -s "$work/game.env"
    # A game that ends gives its slot back.
    t kill-session -t cap1
    rm -f "$work/game.env"
    launch_in_pane cap5 "$args" "$ssh"
    poll_until 10 "a game in the freed slot" test -s "$work/game.env"
}

# The log line of a game: its start, the name as typed (read from its
# recording, bounded), its ending, its length and bytes. The fake game writes
# the recording's events from $work/events.
case_log_line() {
    need tmux
    /usr/bin/python3 -c 'import pyte' 2>/dev/null || skip "python3-pyte is not installed"
    cat >"$work/game" <<EOF
#!/bin/sh
case "\${1:-}" in --help) echo "  --record FILE"; exit 0 ;; esac
[ "\$1" = --record ] || exit 3
{ printf '{"version": 2, "width": 80, "height": 25}\n'; cat "$work/events"; } >"\$2"
EOF
    chmod +x "$work/game"
    local args line long
    args=$(launch_args "$work/game")
    long=$(printf 'N%.0s' $(seq 60))
    local umlauts
    umlauts=$(printf 'ä%.0s' $(seq 40))
    # The events (the game's output), and the name the log should show.
    while IFS='|' read -r events want; do
        printf '%s\n' "$events" | sed 's/\]  *\[/]\n[/g' >"$work/events"
        rm -f "$work/log/games.log"
        launch_in_pane logged "$args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22"
        poll_until 10 "the log line" test -s "$work/log/games.log"
        line=$(cat "$work/log/games.log")
        IFS=$'\t' read -r when name ending seconds bytes cast <<<"$line"
        [[ $when =~ ^20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-9:]{8}Z$ ]] || fail "the time: $when"
        expect_eq "the name as typed" "$want" "$name"
        expect_eq "the ending" ended "$ending"
        [[ $seconds =~ ^[0-9]+s$ ]] || fail "the length: $seconds"
        expect_eq "the bytes" "$(stat -c %s "$work/log/casts/$cast")" "$bytes"
        [ "$(wc -l <"$work/log/games.log")" -eq 1 ] || fail "more than one line: $line"
        poll_until 5 "the pane to close" eval '! t has-session -t logged 2>/dev/null || t kill-session -t logged'
    done <<EOF
[0.1, "o", "\\u001b[2J\\u001b[HAnna nimesi: "] [0.2, "o", "X"] [0.3, "o", "\\b \\b"] [0.4, "o", "Ma\\u001b[31mt\\u001b[0mti"] [1.0, "o", "\\u001b[2J\\u001b[HTervetuloa"]|Matti
[0.1, "o", "Anna nimesi: $long"] [0.4, "o", "\\u001b[2J\\u001b[HTervetuloa"]|${long:0:40}
[0.1, "o", "Anna nimesi: a\\tb\\u0007c"]|a  bc
[0.1, "o", "Anna nimesi: "]|-
[0.1, "o", "Anna nimesi: Äijä Öljy"] [0.4, "o", "\u001b[2J\u001b[HTervetuloa"]|Äijä Öljy
[0.1, "o", "Anna nimesi: ${long//N/ä}"]|${umlauts}
[0.1, "o", "no prompt here"]|-
EOF
}

# An idle game: the warning on the bottom row, then its end as a hang-up;
# a key after the warning and the game goes on, its row drawn anew. Plain and
# watchable. The limit is the game's own, counted from its last input.
case_idle() {
    need tmux
    need flock
    local args mode
    args="$(launch_args "$bin") --idle 6"
    for mode in "" --watchable; do
        rm -f "$work/status" "$work/log/games.log"
        launch_in_pane idle "$mode $args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
        wait_for idle "Anna nimesi:"
        wait_for idle "The game ends soon: press a key / Peli loppuu pian, ellei näppäintä paineta" 6
        poll_until 8 "the idle game's end${mode:+ ($mode)}" test -s "$work/status"
        poll_until 5 "the idle game's log line${mode:+ ($mode)}" test -s "$work/log/games.log"
        expect_eq "the ending of an idle game${mode:+ ($mode)}" hangup "$(cut -f3 "$work/log/games.log")"
        t kill-session -t idle
    done
    # A key after the warning: the row is the game's again, and the game
    # plays on past the first limit, to a limit counted from the key.
    rm -f "$work/status" "$work/log/games.log"
    launch_in_pane idle "$args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
    wait_for idle "The game ends soon: press a key" 6
    t send-keys -t idle M
    wait_for idle "Anna nimesi: M"
    poll_until 5 "the warning to go" eval '! shows idle "The game ends soon"'
    sleep 4
    [ ! -s "$work/status" ] || fail "a game with a key after the warning ended at the first limit"
    wait_for idle "The game ends soon: press a key" 6
    poll_until 8 "the end at the limit after the key" test -s "$work/status"

    # Under a limit of minutes a waiting game sleeps until the limit's next
    # step, as it does with none: no wake-up a second.
    command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null || return 0
    mkdir -m 700 "$work/state"
    t new-session -d -s traced -x 80 -y 25 env VORSKALA_IDLE_LIMIT=600 VORSKALA_SOUND=off XDG_STATE_HOME="$work/state" \
        strace -f -qq -e trace=poll,ppoll -o "$work/polls" "$bin"
    wait_for traced "Anna nimesi:"
    sleep 0.5
    local before
    before=$(grep -c poll "$work/polls")
    sleep 3
    expect_eq "polls of a game waiting 3 s under an idle limit" "$before" "$(grep -c poll "$work/polls")"
    t kill-session -t traced
}

# ---- a watchable game ----

inner() { tmux -S "$work/run/tmux/games" "$@"; }
# The launcher in the game's pane and the game under it, once it runs.
pane="" game=""
note_game() {
    pane=$(inner display-message -p '#{pane_pid}')
    poll_until 5 "the game under the launcher" eval 'game=$(pgrep -P "$pane")'
}
none_left() { ! kill -0 "$pane" 2>/dev/null && ! kill -0 "$game" 2>/dev/null; }

case_tmux_locked() {
    need tmux
    need flock
    fake_game
    local args
    args=$(launch_args "$work/game")
    launch_in_pane player "--watchable $args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
    wait_for player "FAKE GAME"
    note_game
    # No key reaches tmux: the prefix and its commands (a new window, the
    # command prompt, detaching, a shell by name) all go to the game.
    expect_eq "key bindings outside the watchers' table" "" "$(inner list-keys | grep -v -- '-T watcher ')"
    t send-keys -t player C-b c C-b : C-b d C-b '!' C-a c
    t send-keys -t player -l "new-window sh"
    t send-keys -t player Enter
    poll_until 5 "the typed keys" test -s "$work/typed"
    expect_eq "what the game got" $'\x02c\x02:\x02d\x02!\x01cnew-window sh' "$(cat "$work/typed")"
    expect_eq "windows" 1 "$(inner list-windows | wc -l)"
    expect_eq "the player's client" 1 "$(inner list-clients | wc -l)"

    # A watcher: smaller, read-only, its keys reach nobody, q takes it back to the list.
    t new-session -d -s watcher -x 60 -y 15 sh -c "sh $kit/vorskala-launch --watch $args; sleep 30"
    wait_for watcher "games being played now"
    wait_for watcher " 1) "
    t send-keys -t watcher 1 Enter
    wait_for watcher "FAKE GAME"
    t send-keys -t watcher -l "typed by a watcher"
    t send-keys -t watcher Enter C-b c
    sleep 0.5
    expect_eq "what the game got with a watcher" $'\x02c\x02:\x02d\x02!\x01cnew-window sh' "$(cat "$work/typed")"
    expect_eq "windows with a watcher" 1 "$(inner list-windows | wc -l)"
    expect_eq "the player's window size" 80x25 "$(inner display-message -p '#{window_width}x#{window_height}')"
    inner list-clients -F '#{client_flags}' | grep -q read-only || fail "the watcher is not read-only"
    t send-keys -t watcher q
    wait_for watcher "games being played now"
    expect_eq "clients after the watcher left" 1 "$(inner list-clients | wc -l)"

    # The player leaves with a watcher still there: the game goes within 5 s.
    t send-keys -t watcher 1 Enter
    wait_for watcher "FAKE GAME"
    t kill-session -t player
    poll_until 5 "the game to end when its player left" none_left
    wait_for watcher "no games" 5
}

# Watchable games share one tmux server, a session each: a player who leaves
# takes only their own game with them and gives their address's slot back
# though the server lives on, and the watchers' list follows.
case_tmux_shared() {
    need tmux
    need flock
    fake_game
    local args
    args="$(launch_args "$work/game") --games-per-address 1"
    sessions() { inner list-sessions -F '#{session_name}' 2>/dev/null | wc -l; }
    launch_in_pane first "--watchable $args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
    wait_for first "FAKE GAME"
    launch_in_pane second "--watchable $args" "SSH_CONNECTION=192.0.2.8 5 192.0.2.1 22" TERM=xterm-256color
    wait_for second "FAKE GAME"
    expect_eq "sessions of the one server" 2 "$(sessions)"
    t new-session -d -s watcher -x 80 -y 25 sh -c "sh $kit/vorskala-launch --watch $args; sleep 30"
    wait_for watcher " 2) "

    t kill-session -t first
    poll_until 5 "the first player's game to end" eval '[ "$(sessions)" -eq 1 ]'
    t send-keys -t watcher Enter
    poll_until 5 "the watchers' list of one game" eval '! shows watcher " 2) "'
    wait_for watcher " 1) "
    # The first address again, with a cap of one game: its slot is free.
    launch_in_pane again "--watchable $args" "SSH_CONNECTION=192.0.2.7 6 192.0.2.1 22" TERM=xterm-256color
    wait_for again "FAKE GAME"
    expect_eq "sessions after the first address came back" 2 "$(sessions)"
    # And the second player's game still takes keys.
    t send-keys -t second -l "still here"
    t send-keys -t second Enter
    poll_until 5 "the second game's keys" grep -q "still here" "$work/typed"
}

# The game repaints its whole screen on SIGWINCH: what a terminal showed
# behind its back (a resize that lost the screen, a watcher's new size) is
# drawn anew; and a watcher joining mid-game sees the current screen at once.
case_repaint() {
    need tmux
    local args
    args=$(launch_args "$bin")
    launch_in_pane player "--watchable $args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
    wait_for player "Anna nimesi:"
    t send-keys -t player -l "Matti"
    wait_for player "Anna nimesi: Matti"
    note_game
    # Garbage written to the game's terminal past the game.
    local tty
    tty=$(inner display-message -p '#{pane_tty}')
    printf '\033[2J\033[10;10HGARBAGE' >"$tty"
    wait_for player "GARBAGE"
    t resize-window -t player -x 82 -y 26
    poll_until 5 "the garbage to go" eval '! shows player GARBAGE'
    expect_eq "row 1 after the resize" "Anna nimesi: Matti" "$(screen player | sed -n 1p | sed 's/ *$//')"
    # A watcher joining now.
    t new-session -d -s watcher -x 82 -y 26 sh -c "sh $kit/vorskala-launch --watch $args; sleep 30"
    wait_for watcher " 1) "
    t send-keys -t watcher 1 Enter
    wait_for watcher "Anna nimesi: Matti"
    t kill-session -t player
    poll_until 5 "the game to end when its player left" none_left
}

# A whole short game through the launcher: recorded by the game, its line in
# the log with the name as typed, and the recording replaying to the very
# screen the player saw last (through pyte, a terminal emulator, as the
# usual asciicast players do).
case_record() {
    need tmux
    /usr/bin/python3 -c 'import pyte' 2>/dev/null || skip "python3-pyte is not installed"
    "$bin" --help | grep -q -e --record || skip "this game has no --record"
    local args cast
    args=$(launch_args "$bin")
    launch_in_pane player "$args" "SSH_CONNECTION=192.0.2.7 5 192.0.2.1 22" TERM=xterm-256color
    wait_for player "Anna nimesi:"
    # Typed as a player types: each key drawn before the next.
    t send-keys -t player -l "Mattix"
    wait_for player "Anna nimesi: Mattix"
    t send-keys -t player BSpace
    poll_until 5 "the x to go" eval '! shows player Mattix'
    t send-keys -t player Enter
    local deadline=$((SECONDS + 40))
    until shows player "Olet pihalla"; do
        ((SECONDS < deadline)) || fail "the yard"
        t send-keys -t player Down
        sleep 0.1
    done
    sleep 0.5
    t send-keys -t player -l "pois"
    t send-keys -t player Enter
    deadline=$((SECONDS + 40))
    until [ -s "$work/status" ]; do
        ((SECONDS < deadline)) || fail "the game's end"
        t send-keys -t player Down
        sleep 0.2
    done
    expect_eq "the launcher's status" 0 "$(cat "$work/status")"
    IFS=$'\t' read -r _ name ending _ bytes cast <"$work/log/games.log"
    expect_eq "the name" Matti "$name"
    expect_eq "the ending" ended "$ending"
    expect_eq "the bytes" "$(stat -c %s "$work/log/casts/$cast")" "$bytes"
    screen player | head -25 | sed 's/ *$//' >"$work/seen"
    /usr/bin/python3 - "$work/log/casts/$cast" >"$work/replayed" <<'EOF'
import json, sys
import pyte
with open(sys.argv[1], encoding="utf-8") as cast:
    header = json.loads(next(cast))
    assert header["version"] == 2, header
    screen = pyte.Screen(header["width"], header["height"])
    stream = pyte.Stream(screen)
    last = 0.0
    for line in cast:
        at, kind, data = json.loads(line)
        assert at >= last, (at, last)
        last = at
        if kind == "o":
            stream.feed(data)
for row in screen.display:
    print(row.rstrip())
EOF
    diff "$work/seen" "$work/replayed" >&2 || fail "the recording does not replay to the screen the player saw"
    [ -z "$(ls -A "$work/run/state")" ] || fail "the game's journal folder stayed: $(ls "$work/run/state")"
}

# ---- the silent mode ----

# The game's file and thread system calls from the start to a tune and a
# pause after it, under strace; the game in a pane of its own.
traced_game() {  # VORSKALA_SOUND
    rm -f "$work/trace"
    t new-session -d -s game -x 80 -y 25 env VORSKALA_SOUND="$1" \
        strace -f -qq -e trace=%file,%process -o "$work/trace" "$bin"
    wait_for game "Anna nimesi:"
    t send-keys -t game -l Matti
    t send-keys -t game Enter
    # The welcome screen's tune.
    wait_for game "Tervetuloa pelaamaan" 15
    sleep 1
    local tracer
    tracer=$(t display-message -p -t game '#{pane_pid}')
    pkill -TERM -P "$tracer"
    poll_until 10 "the game to end" eval '! t has-session -t game 2>/dev/null'
}

# The loader's opening of the sound library the game is linked with aside:
# ALSA's configuration, its devices, a sound server, a thread.
sound_calls() {
    grep -E 'snd|alsa|asound|pulse|pipewire|clone' "$work/trace" | grep -v '"/lib/[^"]*/libasound\.so\.2"' || true
}

case_silent() {
    need tmux
    need strace
    strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
    t new-session -d -s keep -x 80 -y 25 sleep 120
    traced_game off
    grep -q 'execve(' "$work/trace" || fail "no trace"
    expect_eq "sound's system calls with VORSKALA_SOUND=off" "" "$(sound_calls)"
    # The same game with the sound on reads ALSA's configuration and makes
    # the speaker's thread: the trace would show them.
    if strings "$bin" | grep snd_pcm_open >/dev/null; then
        traced_game on
        [ -n "$(sound_calls)" ] || fail "the sound's calls do not show in the trace with the sound on"
    fi
}

# ---- the balancer and systemd ----

case_haproxy() {
    need haproxy
    haproxy -c -q -f "$kit/haproxy.cfg" || fail "haproxy -c refuses haproxy.cfg"
}

case_systemd() {
    need systemd-analyze
    local out
    out=$(cd "$kit" && systemd-analyze verify --man=no ./vorskala-sshd.service ./vorskala.slice 2>&1) ||
        fail "systemd-analyze: $out"
    # Unknown keys are only warned about: none may be there.
    expect_eq "systemd-analyze's warnings" "" "$(grep -v 'ExecStartPre\|ExecStart\|ExecReload' <<<"$out" || true)"
}

declare -F "case_$case_name" >/dev/null || fail "no such case"
"case_$case_name"
echo "hosting $case_name: passed"
