# Helpers of the end-to-end scripts: the built game runs in a pseudo-terminal
# of tmux (a real terminal emulator), keys are typed with send-keys and the
# screen is read back with capture-pane, as a player would see it.
#
# Sourced by a script called as `SCRIPT CASE PATH-TO-VORSKALA`; it sets
# case_name, bin and work (a scratch folder removed at the end). Every wait
# polls the screen (or a file) with a timeout; nothing sleeps for a fixed
# time. Exit status 77 means "skipped".
# shellcheck shell=bash
# shellcheck source=tests/e2e/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

case_name=$1
bin=$(realpath "$2")
work=$(mktemp -d)
sock="vorskala-e2e-$$"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX
# The tmux server's socket in the scratch folder: a tmux-UID folder in /tmp
# left by another user or run (or by root, seen under fakeroot) is refused.
export TMUX_TMPDIR=$work
# The game keeps a journal in the user's state folder: the tests' user has
# a home of its own, never the real one (inside the build folder where ctest
# says so, else in the scratch folder).
state_root=${VORSKALA_E2E_STATE:-$work}
state="$state_root/$case_name.$$"
mkdir -p "$state/home"
export HOME="$state/home" XDG_STATE_HOME="$state/xdg"
journal="$XDG_STATE_HOME/vorskala/journal"

cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    # A game that outlived its terminal (the fault some cases look for), and
    # the wrapper that outlives a hang-up, are ours to end.
    local f
    for f in "$work/pid" "$work/wrapper"; do
        if [ -s "$f" ] && kill -0 "$(cat "$f")" 2>/dev/null; then
            kill -KILL "$(cat "$f")" 2>/dev/null || true
        fi
    done
    # The output log's writer may still be closing its file.
    rm -rf "$work" 2>/dev/null || { sleep 0.2; rm -rf "$work" 2>/dev/null; } || true
    rm -rf "$state" 2>/dev/null || true
    rmdir "$state_root" 2>/dev/null || true
}
trap cleanup EXIT

started=""
fail() {
    echo "FAIL ($case_name): $*" >&2
    if [ -n "$started" ]; then
        echo "--- the screen ---" >&2
        screen >&2 || true
    fi
    if [ -s "$work/stderr" ]; then
        echo "--- the game's standard error ---" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

need_tmux() { command -v tmux >/dev/null || skip "tmux is not installed"; }
t() { tmux -L "$sock" -f /dev/null "$@"; }
screen() { t capture-pane -p -t e2e; }
# The screen with its colours as escape sequences.
screen_coloured() { t capture-pane -p -e -t e2e; }
# What a player sees, row by row: each glyph byte with its colours, each
# blank with its background only (a blank's foreground does not show).
screen_looks() { t capture-pane -p -e -N -t e2e | LC_ALL=C awk "$looks_awk"; }
looks_awk='
BEGIN { fg = "d"; bg = "d"; blink = 0; esc = sprintf("%c", 27) }
function sgr(params,   n, p, i) {
    n = split(params, p, ";")
    if (n == 0) { p[1] = ""; n = 1 }
    for (i = 1; i <= n; i++) {
        if (p[i] == "" || p[i] == 0) { fg = "d"; bg = "d"; blink = 0 }
        else if (p[i] == 5) blink = 1
        else if (p[i] == 25) blink = 0
        else if (p[i] == 39) fg = "d"
        else if (p[i] == 49) bg = "d"
        else if (p[i] == 38 || p[i] == 48) {
            # 256 colours (5;n) or direct colour (2;r;g;b)
            v = p[i + 1] == 5 ? p[i + 2] : p[i + 2] "," p[i + 3] "," p[i + 4]
            if (p[i] == 38) fg = v; else bg = v
            i += p[i + 1] == 5 ? 2 : 4
        }
        else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 90 && p[i] <= 97)) fg = p[i]
        else if ((p[i] >= 40 && p[i] <= 47) || (p[i] >= 100 && p[i] <= 107)) bg = p[i]
        else fg = fg "+" p[i]  # bold, underline...: shown with the glyph
    }
}
{
    line = $0; out = ""
    while (line != "") {
        if (substr(line, 1, 2) == esc "[") {
            rest = substr(line, 3)
            match(rest, /^[0-9;:]*/)
            if (substr(rest, RLENGTH + 1, 1) == "m") sgr(substr(rest, 1, RLENGTH))
            line = substr(rest, RLENGTH + 2)
            continue
        }
        c = substr(line, 1, 1); line = substr(line, 2)
        out = out (c == " " ? "[" bg "] " : "[" fg "/" bg "/" blink "]" c)
    }
    print out
}'
# Row N as the terminal shows it (1-based), trailing blanks dropped.
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
cursor() { t display-message -p -t e2e '#{cursor_y},#{cursor_x}'; }
shows() { screen | grep -qF -- "$1"; }
hides() { ! shows "$1"; }

# Starts COMMAND in a COLS x ROWS pane.
start() {
    need_tmux
    local cols=$1 rows=$2
    shift 2
    t new-session -d -s e2e -x "$cols" -y "$rows" "$@"
    started=1
}

wait_for() {  # TEXT [SECONDS]: until the screen shows TEXT
    poll_until "${2:-10}" "the screen to show: $1" shows "$1"
}

wait_gone() {  # TEXT [SECONDS]: until the screen no longer shows TEXT
    poll_until "${2:-10}" "this to go: $1" hides "$1"
}

# Presses KEY again and again until TEXT shows: cuts every pause on the way.
# Down is the key for it: the line editor ignores it, so the presses that land
# in the keyboard buffer instead of ending a pause do no harm.
press_until() {  # KEY TEXT [SECONDS]
    local deadline=$((SECONDS + ${3:-20}))
    until shows "$2"; do
        ((SECONDS < deadline)) || fail "timed out pressing $1 until: $2"
        t send-keys -t e2e "$1"
        sleep 0.1
    done
}

wait_file() {  # FILE [SECONDS]: until FILE exists and is not empty
    poll_until "${2:-10}" "$1" test -s "$1"
}

type_line() {
    t send-keys -t e2e -l "$1"
    t send-keys -t e2e Enter
}

type_until() {  # KEYS TEXT: types KEYS (no Enter) and waits until TEXT shows
    t send-keys -t e2e -l "$1"
    wait_for "$2"
}

# Sends the bytes of FILE to the game as they are (a paste: one burst).
paste_file() {
    t load-buffer "$1"
    t paste-buffer -d -t e2e
}

shell_line() {  # LINE FILE: runs LINE at the shell's prompt, waits for FILE
    type_line "$1"
    wait_file "$2"
}

# The game between two snapshots of the terminal's settings; its pid and exit
# status go to files. Words before the game's path (env VAR=value, setsid, a
# checker) come from the array `launcher`, the game's arguments from
# `game_args`; what runs in the pane afterwards
# from `afterwards` (by default the pane stays open so the last screen can be
# read). With `log_output` set, everything the game writes goes to
# $work/output as the terminal receives it. The wrapper outlives a hang-up of
# the terminal to record the status; the game starts with the hang-up signal
# as a shell would give it.
launcher=()
game_args=()
afterwards="exec sleep 60"
log_output=""
wrapped() {  # COLS ROWS
    local prefix=""
    local suffix=""
    ((${#launcher[@]})) && prefix=$(printf '%q ' "${launcher[@]}")
    ((${#game_args[@]})) && suffix=$(printf ' %q' "${game_args[@]}")
    cat >"$work/run.sh" <<EOF
trap '' HUP
echo \$\$ >"$work/wrapper"
until [ -e "$work/go" ]; do sleep 0.01; done
stty -g >"$work/before"
(echo \$BASHPID >"$work/pid"; exec env --default-signal=HUP $prefix"$bin"$suffix 2>"$work/stderr")
echo \$? >"$work/status"
stty -g >"$work/after" 2>/dev/null || exit 0  # no terminal left
trap - HUP
$afterwards
EOF
    start "$1" "$2" bash "$work/run.sh"
    [ -z "$log_output" ] || t pipe-pane -O -t e2e "cat >$work/output"
    touch "$work/go"
}

# The game started from an interactive shell with job control (Ctrl+Z, fg);
# the terminal's settings before it go to $work/before, and with `log_output`
# set, what the terminal receives to $work/output.
game_in_shell() {
    # An empty HISTFILE: the typed commands are kept in no history file.
    start 80 25 env PS1='shell> ' HISTFILE= bash --norc --noprofile -i
    wait_for 'shell>'
    [ -z "$log_output" ] || t pipe-pane -O -t e2e "cat >$work/output"
    shell_line "stty -g >$work/before" "$work/before"
    type_line "$bin"
}

# The game's pid (wait_file "$work/pid" first).
game_pid() { cat "$work/pid"; }

settings_restored() {
    wait_file "$work/after"
    expect_eq "terminal settings after the game" "$(cat "$work/before")" "$(cat "$work/after")"
}

# Runs the case named on the command line.
run_case() {
    declare -F "case_$case_name" >/dev/null || fail "no such case"
    "case_$case_name"
    echo "$(basename "$0" .sh) $case_name: passed"
}
