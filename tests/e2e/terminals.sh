#!/usr/bin/env bash
# The game under a terminal multiplexer, as players run it: the built game
# inside tmux or GNU screen (their default configurations), which runs in a
# terminal of its own (an outer tmux pane standing for the player's xterm,
# TERM=xterm). Keys are typed into the outer terminal, so they reach the game
# the way the multiplexer passes them on; the outer terminal's output log
# shows what the multiplexer sends on to the player's terminal.
#
#   terminals.sh CASE PATH-TO-VORSKALA
#
# Sockets, the multiplexers' folders and the scratch folder lie under TMPDIR
# (the build folder, from ctest).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export TMUX_TMPDIR="$work"
# The outer terminal.
t() { tmux -S "$work/outer.sock" -f /dev/null "$@"; }
# The multiplexer under test when it is tmux.
inner() { tmux -S "$work/inner.sock" -f /dev/null "$@"; }
# What the game shows: its own pane's contents, and with -e its colours.
game_screen=""
screen() { $game_screen; }
# Row 1 as lib.sh's screen_looks gives it: each glyph with its colours.
looks_row1() { $game_screen -e -N | sed -n 1p | LC_ALL=C awk "$looks_awk"; }

cleanup_servers() {
    inner kill-server 2>/dev/null || true
    t kill-server 2>/dev/null || true
    cleanup
}
trap cleanup_servers EXIT

# The game's pid goes to $work/pid; it runs with the words given before it,
# once $work/go is there: the outer terminal's log must be running before the
# game's first bytes (its requests to the terminal) are out.
game_command() {  # [VAR=value...]
    printf 'until [ -e %q/go ]; do sleep 0.01; done; echo $$ >%q/pid; exec env %s %q 2>%q/stderr' \
        "$work" "$work" "$*" "$bin" "$work"
}

# The game in a tmux session of its own (TERM=screen, as tmux gives it where
# its own entry is missing), that tmux attached to from the outer terminal,
# whose status line takes one row.
in_tmux() {
    need_tmux
    inner new-session -d -s game -x 80 -y 25 "$(game_command TERM=screen)"
    game_screen="inner capture-pane -p -t game"
    start 80 26 env TERM=xterm tmux -S "$work/inner.sock" -f /dev/null attach -t game
    t pipe-pane -O -t e2e "cat >$work/output"
    touch "$work/go"
}

# The game as the one window of GNU screen, run from the outer terminal.
in_screen() {
    command -v screen >/dev/null || skip "GNU screen is not installed"
    # screen gives its terminal to the user, which a user namespace (where a
    # packager's build may run without root) does not let it do.
    awk 'NR == 1 && $2 == 0 && $3 == 4294967295 { whole = 1 } END { exit !whole }' /proc/self/uid_map 2>/dev/null ||
        skip "GNU screen cannot give its terminal an owner in a user namespace"
    need_tmux
    mkdir -m 700 "$work/screens"
    game_screen="t capture-pane -p -t e2e"
    start 80 25 env -u TMUX TERM=xterm HOME="$work" SCREENDIR="$work/screens" screen -S game sh -c "$(game_command)"
    t pipe-pane -O -t e2e "cat >$work/output"
    touch "$work/go"
}

# Types into the outer terminal: text, Enter, or raw bytes in hex.
type_word() {
    t send-keys -t e2e -l "$1"
    t send-keys -t e2e Enter
}
bytes() { t send-keys -t e2e -H "$@"; }

# From the name prompt to the school computer's terminal program, its hot
# key armed: every pause on the way cut with Down.
to_terminal_program() {
    wait_for "Anna nimesi:"
    # Finnish letters typed at a prompt stay letters.
    t send-keys -t e2e -l "Äijä Öhman"
    wait_for "Anna nimesi: Äijä Öhman"
    t send-keys -t e2e Enter
    press_until Down "Olet pihalla minne menet"
    local step
    for step in "ka:mene sisään" "s:rexi tulee ovesta" "p:Rexi on ihan nenäsi" "j:Mihin suuntaan" \
        "e:Mihin suuntaan" "o:Mihin suuntaan" "e:atk luokkaan" "sano:mene käyttämään" "tie:Directory of c:" \
        "cd term:c:\\term>"; do
        type_word "${step%%:*}"
        press_until Down "${step#*:}"
    done
    type_word "term"
    wait_for "EASY COMMUNICATE SYSTEM" 15
    # The hot key is armed once the first pass has drawn its screen.
    wait_for "Alt + d to go to dial log" 15
    sleep 2.5
}

dial_log_opens() {  # HOW: the dial log opens after the keys just typed
    echo "dial log: $1"
    wait_for "█1 = conspiracy█" 5
    bytes 78  # x: back to the terminal program
    wait_for "Alt + d to go to dial log"
    sleep 2.5
}

output_has() { LC_ALL=C grep -qaF -- "$1" "$work/output"; }

# Under tmux a default xterm's Alt+D arrives as "ä" (its 8-bit meta, which
# the game cannot ask tmux to change): a typed "ä" stays "ä" at a prompt.
# Esc then D, which tmux turns into Alt+D within its escape time, opens the
# dial log, as does Alt+D where the terminal sends Alt as Esc.
case_tmux_alt_d() {
    in_tmux
    expect_eq "tmux's extended keys" off "$(inner show-options -s -v extended-keys)"
    to_terminal_program
    bytes 1b
    sleep 0.2
    bytes 64
    dial_log_opens "Esc, then D 0.2 s later"
    bytes 1b 64
    dial_log_opens "Alt+D sent as Esc d"
}

# Under GNU screen the game asks the terminal behind it for Alt as Esc through
# screen's pass-through, and gives the setting and the cursor colour back on
# the way out; Esc then D within screen's wait is Alt+D as well; the colours
# are the terminal's 16 (screen turns the palette's brown into red for an
# xterm whose TERM has 8).
case_screen_alt_d() {
    in_screen
    wait_for "Anna nimesi:"
    poll_until 5 "Alt as Esc to reach the terminal" output_has $'\e[?1036s\e[?1036h\e]12;#aaaaaa\a'
    to_terminal_program
    bytes 1b 64
    dial_log_opens "Alt+D sent as Esc d"
    bytes 1b
    sleep 0.1
    bytes 64
    dial_log_opens "Esc, then D 0.1 s later"
    wait_file "$work/pid"
    kill -TERM "$(cat "$work/pid")"
    poll_until 5 "the settings given back" output_has $'\e[?1036r\e]112\a'
}

# The credits' first row has a brown letter in each of its two passes.
credits_brown() {  # AS: the brown shows as this foreground
    wait_for "Anna nimesi:"
    type_word "Matti"
    press_until Down "Olet pihalla minne menet"
    type_word "pois"
    brown="[$1/"
    poll_until 10 "the credits' brown drawn as $1" eval 'looks_row1 | grep -qF "$brown"'
}

# tmux draws the 256-colour palette whatever TERM it gives (screen here): the
# palette's brown, #af5f00, not the terminal's dark yellow.
case_tmux_colours() {
    in_tmux
    credits_brown 130
}

# GNU screen in an xterm whose TERM has 8 colours passes no more: the game
# keeps the terminal's 16 (brown as dark yellow, where screen would have made
# the palette's brown red).
case_screen_colours() {
    in_screen
    credits_brown 33
}

run_case
