#!/usr/bin/env bash
# End-to-end checks of the built game in a real terminal emulator (tmux); the
# helpers are in lib.sh.
#
#   e2e.sh CASE PATH-TO-VORSKALA
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# ---- the cases ----

# A whole short game: the name, the intro with its pauses cut, the yard hub,
# "pois" with the credits, exit status 0 and the terminal as it was.
case_play() {
    wrapped 80 30
    wait_for "Anna nimesi:"
    type_line "Matti"
    press_until Down "MK  █████"
    expect_eq "row 3" "     █ Olet pihalla minne menet   █" "$(row 3)"
    expect_eq "row 4" "     █ dös = dösärille            █" "$(row 4)"
    expect_eq "row 20" "     █████ sinulla on  5  elämää██" "$(row 20)"
    expect_eq "row 21" "     ██sinulla on  50 MK  █████" "$(row 21)"
    expect_eq "the cursor after the prompt" "0,36" "$(cursor)"
    # Green by whichever name the terminal type allows: its own, the 256-colour
    # palette's nearest, or the PC's exact value.
    t capture-pane -p -e -t e2e | sed -n 20p | grep -qE $'\e\\[(32|38;5;34|38;2;0;170;0)m' || fail "row 20 is not green"
    # The prompt takes typing: a line that matches nothing redraws the hub.
    type_line "ööö"
    wait_for "sinulla on  50 MK"
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
    expect_eq "row 1 stays" "Nähdään jatko osassa!" "$(row 1)"
    expect_eq "the cursor on the line below the last one in use" "1,0" "$(cursor)"
}

# A signal at a prompt ends the game the way the signal would, with the
# terminal restored and the last screen left as it was.
signal_case() {  # SIGNAL STATUS
    wrapped 80 25
    wait_for "Anna nimesi:"
    wait_file "$work/pid"
    kill -"$1" "$(cat "$work/pid")"
    wait_file "$work/status"
    expect_eq "exit status" "$2" "$(cat "$work/status")"
    settings_restored
    expect_eq "row 1 stays" "Anna nimesi:" "$(row 1)"
}
case_sigterm() { signal_case TERM 143; }
case_sighup() { signal_case HUP 129; }
case_sigint() { signal_case INT 130; }

# Ctrl+C at a prompt is a key (the terminal is raw) that ends the game with 0.
case_ctrl_c() {
    wrapped 80 25
    wait_for "Anna nimesi:"
    type_until "Mat" "Anna nimesi: Mat"
    t send-keys -t e2e C-c
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# Presses the PC has no code for cut the intro's 20-second pages at once and
# type nothing at a prompt; Ctrl+Break, where the terminal reports it (the
# keyboard protocol's Ctrl+Pause), ends the game at the prompt with status 0.
press_bytes() {  # BYTES: sent as the terminal sends them
    printf '%s' "$1" >"$work/press"
    paste_file "$work/press"
}
case_uncoded_keys() {
    # A euro sign, an emoji, a CJK letter, Alt+ö, F13, Menu and Pause of the
    # keyboard protocol, keypad 5 with Num Lock off, unknown CSI n ~ numbers.
    local presses=($'\xe2\x82\xac' $'\xf0\x9f\x98\x80' $'\xe4\xb8\xad' $'\e\xc3\xb6' $'\e[57376u' $'\e[57363u'
        $'\e[57362u' $'\e[E' $'\e[25~' $'\e[29~')
    wrapped 80 25
    wait_for "Anna nimesi:"
    type_line "Matti"
    # The title banner fills row 1 until the welcome line: its pauses are cut
    # by whichever press comes; the one in flight may cut the welcome line's.
    poll_until 10 "the title banner" eval 'row 1 | grep -qF "█"'
    local i=0 deadline=$((SECONDS + 30))
    while row 1 | grep -qF "█"; do
        ((SECONDS < deadline)) || fail "the title banner stays"
        press_bytes "${presses[i++ % ${#presses[@]}]}"
        sleep 0.2
    done
    # Each page waits 20 seconds; a press must end it within a few.
    wait_for "taas sinua syytetään niiden tekemisistä)." 20
    press_bytes "${presses[0]}"
    wait_for "kokoontumis paikalla eli Dösärillä" 8
    press_bytes "${presses[7]}"
    wait_for "MK  █████" 8
    # At the yard's prompt every one of them is refused: only the x is typed.
    local plain_row1
    plain_row1=$(row 1)
    press_bytes "$(printf '%s' "${presses[@]}")x"
    local want="${plain_row1:0:36}x${plain_row1:37}"
    poll_until 10 "row 1 to be: $want" eval '[ "$(row 1)" = "$want" ]'
    expect_eq "the cursor after the x" "0,37" "$(cursor)"
    press_bytes $'\e[57362;5u'
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# Ctrl+Z gives the terminal back while the game is stopped; fg takes it again
# and draws the screen anew.
case_suspend() {
    game_in_shell
    wait_for "Anna nimesi:"
    type_until "Mat" "Anna nimesi: Mat"
    t send-keys -t e2e C-z
    wait_for "Stopped"
    shell_line "stty -g >$work/during" "$work/during"
    expect_eq "terminal settings while stopped" "$(cat "$work/before")" "$(cat "$work/during")"
    type_line "fg"
    wait_gone "Stopped"
    wait_for "Anna nimesi: Mat"
    type_until "ti" "Anna nimesi: Matti"
    t send-keys -t e2e C-c
    wait_for 'shell>'
    shell_line "echo \$? >$work/status; stty -g >$work/after" "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# A window smaller than 80x25 asks for a larger one; the game goes on and
# is drawn once the window is large enough.
case_small_window() {
    wrapped 60 20
    wait_for "80 x 25"
    type_line "Matti"  # typed into the game, which runs while it cannot be seen
    t resize-window -t e2e -x 80 -y 25
    wait_gone "80 x 25"
    wait_for "█████"
    shows "Anna nimesi:" && fail "the name was not taken while the window was small"
    t send-keys -t e2e C-c
    press_until Down "MK  █████"
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# A paste of 54 KB at the name prompt, full of bytes that are no text: broken
# UTF-8, keys without a role, unknown sequences, a character CP437 lacks. The
# line takes the first 255 characters that are text, and the game still
# answers the keyboard afterwards.
case_flood() {
    local block=$'abcdefghij\xff\xc3\e[A\e[99Xöä€' i
    for ((i = 0; i < 2000; i++)); do printf '%s' "$block"; done >"$work/paste"
    local line="Anna nimesi: "
    for ((i = 0; i < 21; i++)); do line+="abcdefghijöä"; done
    line+="abc"
    wrapped 80 25
    wait_for "Anna nimesi:"
    t load-buffer "$work/paste"
    t paste-buffer -d -t e2e
    # Row 1 holds the same letters already: wait for the line's end on row 4.
    poll_until 30 "the line's end in row 4" eval '[ "$(row 4)" = "${line:240:28}" ]'
    expect_eq "row 1" "${line:0:80}" "$(row 1)"
    expect_eq "row 2" "${line:80:80}" "$(row 2)"
    expect_eq "row 4" "${line:240:28}" "$(row 4)"
    t send-keys -t e2e C-c
    wait_file "$work/status" 30
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# Not a terminal: one line on stderr and exit status 1, nothing drawn.
case_not_a_terminal() {
    local status=0
    "$bin" </dev/null >"$work/out" 2>"$work/err" || status=$?
    expect_eq "exit status with stdin from /dev/null" 1 "$status"
    expect_eq "lines on stderr" 1 "$(wc -l <"$work/err")"
    expect_eq "bytes on stdout" 0 "$(wc -c <"$work/out")"
    status=0
    echo Matti | "$bin" >"$work/out" 2>"$work/err" || status=$?
    expect_eq "exit status with stdin from a pipe" 1 "$status"
    expect_eq "lines on stderr" 1 "$(wc -l <"$work/err")"
}

# --help, --version and a usage error.
case_options() {
    local status=0
    "$bin" --help >"$work/out" 2>"$work/err" || status=$?
    expect_eq "--help status" 0 "$status"
    grep -q "^usage: vorskala" "$work/out" || fail "--help prints no usage"
    status=0
    "$bin" --version >"$work/out" 2>"$work/err" || status=$?
    expect_eq "--version status" 0 "$status"
    grep -Eq '^vorskala [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version prints '$(cat "$work/out")'"
    for args in "--bogus" "extra" "--help extra"; do
        status=0
        # shellcheck disable=SC2086
        "$bin" $args >"$work/out" 2>"$work/err" || status=$?
        expect_eq "status for '$args'" 2 "$status"
        grep -q "usage: vorskala" "$work/err" || fail "no usage on stderr for '$args'"
        expect_eq "stdout for '$args'" "" "$(cat "$work/out")"
    done
    # In Finnish where the locale's language is Finnish, the first variable set deciding.
    local vars want
    while IFS='|' read -r vars want; do
        # shellcheck disable=SC2086
        expect_eq "--help's first line with $vars" "$want" "$(env -u LC_ALL -u LC_MESSAGES -u LANG $vars "$bin" --help | head -n 1)"
    done <<'CASES'
LANG=fi_FI.UTF-8|käyttö: vorskala [--continue] [--record TIEDOSTO.cast] | --replay TIEDOSTO [--record TIEDOSTO.cast] | --help | --version
LC_MESSAGES=fi_FI.UTF-8 LANG=en_GB.UTF-8|käyttö: vorskala [--continue] [--record TIEDOSTO.cast] | --replay TIEDOSTO [--record TIEDOSTO.cast] | --help | --version
LC_ALL=C.UTF-8 LANG=fi_FI.UTF-8|usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version
LANG=sv_FI.UTF-8|usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version
CASES
    status=0
    LC_ALL=fi_FI.UTF-8 "$bin" --bogus >"$work/out" 2>"$work/err" || status=$?
    expect_eq "a bad argument's message in Finnish" "vorskala: odottamaton argumentti '--bogus'" "$(head -n 1 "$work/err")"
}

run_case
