#!/usr/bin/env bash
# Bad input and faults, end to end: the built game in tmux gets floods, broken
# bytes, signals in its pauses, a terminal that goes away, job control, a
# window too small, terminals and locales it cannot use, and valgrind. It must
# keep working, lose nothing, never spin, and always give the terminal back.
#
#   robustness.sh CASE PATH-TO-VORSKALA
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# Cases that show a fault not mended yet: skipped (77) unless
# VORSKALA_E2E_KNOWN_FAULTS=1 asks to run them.
known_faults=()

# ---- on the way through the game ----

hub_text="MK  █████"

to_hub() {
    wait_for "Anna nimesi:"
    type_line "Matti"
    press_until Down "$hub_text"
}

# Into one of the intro's two 20-second pages, drawn to its last line. The
# Down that cut the welcome line's pause may have cut the first page too.
intro_pages=("Heräsit puhelimen soittoon" "TUNTIA MYÖHEMMIN")
intro_ends=("taas sinua syytetään niiden tekemisistä)." "kokoontumis paikalla eli Dösärillä")
to_intro_page() {
    wait_for "Anna nimesi:"
    type_line "Matti"
    press_until Down "Tervetuloa pelaamaan" 30
    poll_until 15 "an intro page" eval 'shows "${intro_ends[0]}" || shows "${intro_ends[1]}"'
}
current_page() { shows "${intro_pages[0]}" && echo 0 || echo 1; }

# The free film: the scale jingle, then a 9-second pause.
to_jingle() {
    to_hub
    type_line "bio"
    wait_for "mihin elokuvaan menet?"
    type_line "notre"
    wait_for "se on ilmainen elokuva"
}

# The credits after "pois", with their pauses of 1 and 2 seconds.
to_credits() {
    to_hub
    type_line "pois"
    wait_for "lasit"
}

# ---- what the game leaves behind ----

output_has() { [ -f "$work/output" ] && grep -qF -- "$1" "$work/output"; }
# The output after the last SET contains UNSET.
undone_after_last() {  # SET UNSET
    local all
    all=$(cat "$work/output")
    [[ $all == *"$1"* && ${all##*"$1"} == *"$2"* ]]
}

# The pushes and pops of the keyboard protocol, the saves and restores of the
# Alt mode and the cursor colour set and reset, in the order the game sent them.
mode_sequence() {
    grep -oaE $'\e(\\[(>25u|<u|\\?1036[sr])|\\](12;|112))' "$work/output" | tr -d '\033[' | tr '\n' ' '
}
# Each mode was set once and undone once: a pop for every push, a restore for
# every save, a reset for every colour, and no second save over the player's
# setting.
modes_undone() {
    local depth=0 saved=0 coloured=0 m
    for m in $(mode_sequence); do
        case $m in
            ">25u") ((++depth)) ;;
            "<u") ((--depth >= 0)) || return 1 ;;
            "?1036s") ((saved++ == 0)) || return 1 ;;
            "?1036r") saved=0 ;;
            "]12;") ((coloured++ == 0)) || return 1 ;;
            "]112") coloured=0 ;;
        esac
    done
    ((depth == 0 && saved == 0 && coloured == 0))
}
modes_given_back() {
    local deadline=$((SECONDS + 10))
    until modes_undone; do
        ((SECONDS < deadline)) || fail "the modes were not undone once each; the game sent: $(mode_sequence)"
        sleep 0.05
    done
}

# A terminal that offers the keyboard protocol: its answer to the game's
# query, which makes the game push its flags.
offer_keyboard_protocol() {
    printf '\e[?0u' >"$work/answer"
    paste_file "$work/answer"
    poll_until 10 "the keyboard protocol to be pushed" output_has $'\e[>25u'
}

# Everything the game changed is back: termios, the keyboard protocol, the
# Alt mode, the cursor, the colours, and no other mode is left on.
terminal_given_back() {
    settings_restored
    wait_for "game over, shell here"
    # The log reaches its file a little after the screen.
    modes_given_back
    poll_until 10 "the cursor to be shown" undone_after_last $'\e[?25l' $'\e[?25h'
    expect_eq "modes of the terminal" "cursor=1 alt=0 keypad=0,0 mouse=0 insert=0 origin=0" \
        "$(t display-message -p -t e2e 'cursor=#{cursor_flag} alt=#{alternate_on} keypad=#{keypad_flag},#{keypad_cursor_flag} mouse=#{mouse_any_flag} insert=#{insert_flag} origin=#{origin_flag}')"
    # The shell's line comes in the default colours, under the game's screen
    # (the rest of that row keeps the game's blanks). A capture of one row
    # starts from the default colours: no escape before the text.
    local y line
    y=$(($(screen | grep -nF "game over, shell here" | cut -d: -f1) - 1))
    line=$(t capture-pane -p -e -S "$y" -E "$y" -t e2e)
    [[ $line == "game over, shell here"* ]] || fail "the colours were not reset: $(printf '%q' "$line")"
    # The shell reads and echoes lines as before.
    wait_for "shell>"
    type_line 'echo "sane $((6 * 7))"'
    wait_for "sane 42"
}

# Runs the game to a place, ends it there by a signal, and checks that it ended
# by that signal and gave everything back.
afterwards_shell() {
    afterwards="echo 'game over, shell here'; PS1='shell> ' HISTFILE= exec bash --norc --noprofile -i"
}
signal_at() {  # SIGNAL STATUS PLACE
    afterwards_shell
    log_output=1
    wrapped 80 25
    wait_for "Anna nimesi:"
    offer_keyboard_protocol
    "to_$3"
    wait_file "$work/pid"
    kill -"$1" "$(game_pid)"
    wait_file "$work/status"
    expect_eq "exit status" "$2" "$(cat "$work/status")"
    terminal_given_back
}
for place in intro_page jingle credits; do
    eval "case_sigterm_$place() { signal_at TERM 143 $place; }"
    eval "case_sighup_$place() { signal_at HUP 129 $place; }"
    eval "case_sigint_$place() { signal_at INT 130 $place; }"
done

# A crash (a fault's signal, sent here from outside) gives everything back
# all the same: the crash handler undoes what the game set before the signal
# ends the game as itself. The wrapper's shell restores nothing, so what it
# finds is the handler's work. No core file is left behind.
crash_at() {  # SIGNAL STATUS PLACE
    launcher=(prlimit --core=0)
    signal_at "$@"
}
for place in hub intro_page; do
    eval "case_sigsegv_$place() { crash_at SEGV 139 $place; }"
    eval "case_sigabrt_$place() { crash_at ABRT 134 $place; }"
done

# ---- a terminal that goes away ----

# The terminal closes under the game (tmux kills the pane: its side of the
# pseudo-terminal is gone). The game must end at once, not wait or spin, and
# not crash. In the terminal's session a hang-up signal comes along with the
# end of input, and whichever the game sees first ends it: the end of input
# with 0, a write that fails with 1, the signal as itself (129). In a session
# of its own (setsid) no signal comes, only the end of input.
gone_at() {  # PLACE STATUSES SESSION
    [ "$3" = own ] && launcher=(setsid)
    wrapped 80 25
    "to_$1"
    wait_file "$work/pid"
    local pid
    pid=$(game_pid)
    t kill-pane -t e2e
    started=""
    poll_until 10 "the game to end once its terminal was gone" eval '! kill -0 '"$pid"' 2>/dev/null'
    wait_file "$work/status"
    local status
    status=$(cat "$work/status")
    [[ " $2 " == *" $status "* ]] || fail "exit status $status, expected one of: $2"
}
to_prompt() { wait_for "Anna nimesi:"; }
case_hangup_prompt() { gone_at prompt "0 1 129" terminal; }
case_hangup_intro_page() { gone_at intro_page "0 1 129" terminal; }
case_input_gone_prompt() { gone_at prompt "0 1" own; }
case_input_gone_intro_page() { gone_at intro_page "0 1" own; }

# ---- a terminal that stops reading ----

# The terminal stops reading (tmux stopped: a frozen window, a stalled link)
# while the game draws, so that its output fills the pseudo-terminal and a
# write of it waits. A terminating signal must end the game all the same,
# with the terminal's settings back, and nothing on the way out may wait for
# the terminal again. The screen's own bytes may be cut short there.
bytes_written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }
# Asks for a whole repaint (a window-size signal: some 2 KB) and finds next
# to nothing more written: the game's output waits for the terminal.
output_waits() {  # PID
    local before
    before=$(bytes_written "$1")
    kill -WINCH "$1"
    sleep 0.2
    (($(bytes_written "$1") - before < 256))
}
stalled_signal() {  # SIGNAL STATUS
    afterwards_shell
    wrapped 80 25
    to_prompt
    wait_file "$work/pid"
    local pid server i
    pid=$(game_pid)
    server=$(t display-message -p '#{pid}')
    kill -STOP "$server"
    # A stopped server answers nobody: the clean-up must let it go on first,
    # and a failure cannot show its screen.
    trap 'kill -CONT '"$server"' 2>/dev/null; cleanup' EXIT
    started=""
    for ((i = 0; i < 200; i++)); do
        kill -WINCH "$pid"
        sleep 0.005
    done
    poll_until 20 "the game's output to wait for the terminal" output_waits "$pid"
    kill -"$1" "$pid"
    poll_until 5 "the game to end while its terminal reads nothing" eval '! kill -0 '"$pid"' 2>/dev/null'
    # The wrapper's shell reports the signal on the terminal: it needs the
    # terminal to read again.
    kill -CONT "$server"
    started=1
    wait_file "$work/status"
    expect_eq "exit status" "$2" "$(cat "$work/status")"
    settings_restored
    wait_for "game over, shell here"
}
case_stalled_sigterm() { stalled_signal TERM 143; }
case_stalled_sighup() { stalled_signal HUP 129; }

# ---- floods ----

# The process's figures from /proc: bytes read so far, peak memory in kB, CPU
# ticks used.
bytes_read() { awk '/^rchar:/ { print $2 }' "/proc/$1/io"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

sanitized() { grep -qa -e __asan_init -e __tsan_init -e __msan_init "$bin"; }

# A paste of SIZE bytes of text at the yard's prompt. The line takes its first
# 255 characters, memory stays bounded, the game does not spin once the paste
# is read, and the keyboard works at once afterwards.
paste_at_hub() {  # SIZE SECONDS-TO-READ-IT
    local pattern="abcdefghijöä" block="" i
    for ((i = 0; i < 100; i++)); do block+=$pattern; done
    printf '%s' "$block" >"$work/paste"
    while (($(stat -c %s "$work/paste") < $1)); do
        cat "$work/paste" "$work/paste" >"$work/paste2"
        mv "$work/paste2" "$work/paste"
    done
    local bytes=$(($1 / 14 * 14))  # whole characters only
    head -c "$bytes" "$work/paste" >"$work/paste2"

    wrapped 80 25
    to_hub
    wait_file "$work/pid"
    local pid before
    pid=$(game_pid)
    before=$(bytes_read "$pid")
    paste_file "$work/paste2"
    poll_until "$2" "the game to read the paste" eval '(($(bytes_read '"$pid"') >= before + bytes))'

    # The prompt ": " is at row 1, column 35; 255 characters from column 37
    # end in row 4, column 51.
    local line=""
    for ((i = 0; i < 22; i++)); do line+=$pattern; done
    line=${line:0:255}
    # The text repeats: only row 4 itself tells that the whole line is drawn.
    poll_until 30 "the line's end in row 4" eval '[ "$(row 4)" = "${line:204:51}" ]'
    local row1
    row1=$(row 1)
    expect_eq "row 1 after the prompt" "${line:0:44}" "${row1:36}"
    expect_eq "row 2" "${line:44:80}" "$(row 2)"
    expect_eq "row 3" "${line:124:80}" "$(row 3)"
    expect_eq "row 4, the line's end" "${line:204:51}" "$(row 4)"
    expect_eq "the cursor after the 255th character" "3,51" "$(cursor)"

    # ASan keeps freed memory in quarantine (256 MB by default) besides its
    # shadow: there the bound only catches a runaway.
    local limit=65536
    sanitized && limit=$((1024 * 1024))
    local peak
    peak=$(peak_kb "$pid")
    ((peak < limit)) || fail "peak memory ${peak} kB, limit ${limit} kB"

    # Read and drawn: two seconds at the prompt cost (next to) no CPU.
    local ticks=$(($(getconf CLK_TCK) * 2)) c0 c1
    c0=$(cpu_ticks "$pid")
    sleep 2
    c1=$(cpu_ticks "$pid")
    ((c1 - c0 < ticks / 10)) || fail "the game used $((c1 - c0)) of $ticks CPU ticks after the paste"

    t send-keys -t e2e C-u
    wait_gone "${line:204:51}" 5
    type_line "i"
    wait_for "sinulla on  50 Mk" 5
}
case_paste_256k() { paste_at_hub $((256 * 1024)) 120; }
case_paste_10mb() { paste_at_hub $((10 * 1024 * 1024)) 120; }

# Bytes that are no keys, sent between the letters of "bar" at the yard's
# prompt, then keys the line editor has no use for (each a beep): all of it
# is dropped, the screen shows only ": bar", and the line is "bar".
bar_with_junk_between() {  # FILE-AFTER-B FILE-AFTER-A
    wrapped 80 25
    to_hub
    wait_for ": "
    local before=() after=() i plain_row1
    mapfile -t before < <(screen_looks)
    plain_row1=$(row 1)

    t send-keys -t e2e -l b
    paste_file "$1"
    t send-keys -t e2e -l a
    paste_file "$2"
    t send-keys -t e2e Up PgUp PgDn F1 F12 M-x C-a C-d C-g C-l C-q C-s 'C-\'
    t send-keys -t e2e -l r
    wait_for ": bar"

    mapfile -t after < <(screen_looks)
    expect_eq "row 1" "${plain_row1:0:36}bar${plain_row1:39}" "$(row 1)"
    for ((i = 1; i < 25; i++)); do
        [ "${before[i]:-}" = "${after[i]:-}" ] || fail "row $((i + 1)) changed: $(row $((i + 1)))"
    done
    expect_eq "the cursor after the line" "0,39" "$(cursor)"
    t send-keys -t e2e Enter
    wait_for "myyjä sanoo että olet liian nuori"
}

case_bad_input() {
    # Invalid lead bytes, overlong forms, a surrogate, beyond U+10FFFF, a
    # five-byte form, a raw C1 byte, U+009B, and a lead byte cut off by the
    # next key.
    printf '\xff\xfe\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80\xf8\x88\x80\x80\x80\x9b\xc2\x9b\xc3' >"$work/utf8"
    # An unknown final, a cursor report, secondary and primary attributes,
    # paste markers, focus reports, SGR mouse reports, a sequence of more
    # than 48 parameter bytes, an unknown SS3, a lone Shift, key releases.
    {
        printf '\e[99X\e[12;40R\e[>0;95;0c\e[?62;22c\e[200~\e[201~\e[I\e[O\e[<0;10;5M\e[<0;10;5m\e['
        local i
        for ((i = 1; i <= 40; i++)); do printf '%d;' "$i"; done
        printf 'x\eOz\e[57441;2u\e[97;1:3u\e[3;5:3~'
    } >"$work/sequences"
    bar_with_junk_between "$work/utf8" "$work/sequences"
}

# The strings a terminal sends in answer to queries (colours, clipboard,
# capabilities) or a paste of coloured text with links carries: OSC ended by
# BEL or ST, DCS, APC, PM, SOS.
case_control_strings() {
    printf '\e]0;title\a\e]11;rgb:0000/0000/0000\e\\\e]8;;http://x.invalid/\e\\' >"$work/osc"
    printf '\eP1$r0m\e\\\e_Gi=1;OK\e\\\e^private\e\\\eXstring\e\\' >"$work/strings"
    bar_with_junk_between "$work/osc" "$work/strings"
}

# ---- job control and the window in a pause ----

# The words of the screen with every run of blanks and line ends as one blank
# (the notice is word-wrapped to the window).
notice_shows() { screen | tr -s ' \n' '  ' | grep -qF -- "$1"; }

# Ctrl+Z in a 20-second page gives the terminal back; fg draws the page anew
# while its pause goes on. Stopped past the pause's end, the game goes on at
# once after fg: the pause's time ran while it was stopped.
case_suspend_pause() {
    game_in_shell
    to_intro_page
    local page started_at=$SECONDS
    page=$(current_page)
    t send-keys -t e2e C-z
    wait_for "Stopped"
    shell_line "stty -g >$work/during" "$work/during"
    expect_eq "terminal settings while stopped" "$(cat "$work/before")" "$(cat "$work/during")"
    type_line "fg"
    wait_gone "Stopped"
    wait_for "${intro_pages[page]}"

    t send-keys -t e2e C-z
    wait_for "Stopped"
    # Stopped until the page's 20 seconds are over.
    poll_until 30 "the pause's time to pass" eval '((SECONDS - started_at > 21))'
    type_line "fg"
    wait_gone "Stopped"
    local next="$hub_text"
    ((page == 0)) && next=${intro_pages[1]}
    # A pause that stood still while stopped would still need 17 seconds.
    wait_for "$next" 8
}

# Stopped and continued, by Ctrl+Z and fg or from outside: the game takes
# the terminal again without setting its modes a second time, so that at the
# end nothing of them is left for the shell (a keyboard protocol entry left
# pushed would send the shell every key as an escape code).
case_suspend_modes() {
    log_output=1
    game_in_shell
    wait_for "Anna nimesi:"
    offer_keyboard_protocol
    t send-keys -t e2e C-z
    wait_for "Stopped"
    type_line "fg"
    wait_gone "Stopped"
    type_until "Mat" "Anna nimesi: Mat"
    t send-keys -t e2e C-c
    wait_for 'shell>'
    shell_line "stty -g >$work/after" "$work/after"
    settings_restored
    modes_given_back
}

case_stop_cont_modes() {
    afterwards_shell
    log_output=1
    wrapped 80 25
    wait_for "Anna nimesi:"
    offer_keyboard_protocol
    wait_file "$work/pid"
    local pid
    pid=$(game_pid)
    kill -STOP "$pid"
    poll_until 10 "the game to stop" eval '[ "$(awk "{ print \$3 }" /proc/'"$pid"'/stat)" = T ]'
    kill -CONT "$pid"
    type_until "Mat" "Anna nimesi: Mat"
    t send-keys -t e2e C-c
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    terminal_given_back
}

# A window made too small in a pause shows the notice (updated as the size
# changes); back at 80 x 25 the page is drawn again as it was.
case_resize_pause() {
    wrapped 80 25
    to_intro_page
    local before
    before=$(screen_looks)
    t resize-window -t e2e -x 70 -y 20
    poll_until 10 "the notice for 70 x 20" notice_shows "this one is 70 x 20."
    t resize-window -t e2e -x 60 -y 22
    poll_until 10 "the notice for 60 x 22" notice_shows "this one is 60 x 22."
    t resize-window -t e2e -x 80 -y 25
    wait_gone "80 x 25"
    poll_until 10 "the page drawn again" eval '[ "$(screen_looks)" = "$before" ]'

}

# ---- terminals and locales ----

# A refusal: status 1, the message on stderr, nothing drawn, the terminal's
# settings untouched.
refused() {  # TEXT-OF-THE-MESSAGE
    wrapped 80 25
    wait_file "$work/status"
    expect_eq "exit status" 1 "$(cat "$work/status")"
    grep -qF -- "$1" "$work/stderr" || fail "the message lacks '$1': $(cat "$work/stderr")"
    expect_eq "lines on stderr" 1 "$(wc -l <"$work/stderr")"
    settings_restored
    expect_eq "the screen" "" "$(screen | tr -d ' \n')"
}

# Keys from one terminal and drawing on another: refused, and nothing drawn
# on either.
case_two_terminals() {
    need_tmux
    t new-session -d -s other -x 80 -y 25 "exec sleep 60"
    local other
    other=$(t display-message -p -t other '#{pane_tty}')
    launcher=(sh -c 'exec "$@" >'"$other" sh)
    refused "must be the same terminal"
    expect_eq "the other terminal" "" "$(t capture-pane -p -t other | tr -d ' \n')"
}

case_term_dumb() {
    launcher=(env TERM=dumb)
    refused "TERM=dumb"
}

# Any other terminal type is taken as able to place the cursor and show
# colour: the game starts and draws in colour (by whichever name tmux, which
# answers when asked what it is, allows).
starts_in_colour() {
    wrapped 80 25
    to_hub
    screen_coloured | sed -n 20p | grep -qE $'\e\\[(32|38;5;34|38;2;0;170;0)m' || fail "row 20 is not green"
}
case_term_vt100() {
    launcher=(env TERM=vt100)
    starts_in_colour
}
case_term_unset() {
    launcher=(env -u TERM)
    starts_in_colour
}

# A terminal type whose erasing paints the current background (xterm-256color
# has bce): runs of blanks go as erases, and the game looks as where they are
# written: no blank between the first and the last thing on a row shows the
# terminal's own background. (tmux erases in the background colour too.)
case_term_erasing() {
    launcher=(env TERM=xterm-256color)
    log_output=1
    wrapped 80 25
    to_hub
    LC_ALL=C grep -qaE $'\e\\[[0-9]+X' "$work/output" || fail "no run of blanks was erased"
    expect_eq "row 4" "     █ dös = dösärille            █" "$(row 4)"
    local r
    r=$(screen_looks | sed -n 1,21p | sed -E 's/(\[[0-9d]+\] )+$//' | grep -anF '[d] ' | head -1) || true
    [ -z "$r" ] || fail "a blank shows the terminal's default colour: $r"
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}

# The PC's colours by the names the terminal declares: direct colour where
# COLORTERM says so, the 256-colour palette where terminfo has 256 colours or
# the terminal says it is tmux, never direct colour for a TERM of the screen
# family, the terminal's own 16 where VORSKALA_PALETTE=terminal. (GNU screen
# itself: terminals.sh.)
colours_case() {  # SHOWN-AS NOT-SHOWN-AS ENV...
    local want=$1 not=$2
    shift 2
    launcher=(env "$@")
    log_output=1
    wrapped 80 25
    to_hub
    LC_ALL=C grep -qaF $'\e['"$want" "$work/output" || fail "the hub's green is not drawn as $want"
    ! LC_ALL=C grep -qaE $'\e\\['"$not" "$work/output" || fail "colours named as $not"
    expect_eq "row 4" "     █ dös = dösärille            █" "$(row 4)"
    type_line "pois"
    press_until Down "Nähdään jatko osassa!"
    wait_file "$work/status"
    expect_eq "exit status" 0 "$(cat "$work/status")"
    settings_restored
}
terminal_names='(0;)?(3[0-7]|9[0-7])[;m]'  # an SGR whose foreground is a terminal colour
case_colours_direct() { colours_case "38;2;0;170;0m" "($terminal_names|38;5;)" TERM=xterm-256color COLORTERM=truecolor; }
case_colours_palette() { colours_case "38;5;34m" "($terminal_names|38;2;)" -u COLORTERM TERM=xterm-256color; }
case_colours_screen() { colours_case "38;5;34m" "38;2;" -u TMUX TERM=screen COLORTERM=truecolor; }
case_colours_kept() { colours_case "32m" "38;" TERM=xterm-256color COLORTERM=truecolor VORSKALA_PALETTE=terminal; }

# The bare C/POSIX locale says nothing about the terminal: the game draws
# UTF-8 and takes typed UTF-8, so "dös" is the bus station's keyword.
case_locale_posix() {
    launcher=(env -u LANG LC_ALL=POSIX)
    wrapped 80 25
    to_hub
    expect_eq "row 4" "     █ dös = dösärille            █" "$(row 4)"
    type_line "dös"
    wait_for "Kävelet pysäkille ja näet dösiä"
}

# A locale of another character set means a terminal that would show
# garbage: refused with the character set named.
case_locale_latin1() {
    command -v localedef >/dev/null || skip "no localedef"
    [ -e /usr/share/i18n/locales/fi_FI ] || skip "no locale sources (the locales package)"
    mkdir -p "$work/locale"
    localedef -i fi_FI -f ISO-8859-1 "$work/locale/fi_FI.ISO-8859-1" 2>/dev/null || skip "localedef failed"
    launcher=(env LOCPATH="$work/locale" LC_ALL=fi_FI.ISO-8859-1)
    refused "ISO-8859-1"
    grep -qF "UTF-8" "$work/stderr" || fail "no UTF-8 locale suggested"
}

# ---- memory errors ----

# A short real session under memcheck: the name, the cinema and back, the
# inventory, "pois". No error, no leak. The suppressions cover libasound's
# configuration, which it keeps for the life of the process.
case_valgrind() {
    command -v valgrind >/dev/null || skip "valgrind is not installed"
    sanitized && skip "a sanitizer build cannot run under valgrind"
    launcher=(valgrind --error-exitcode=99 --leak-check=full --num-callers=50
        "--suppressions=$(dirname "$(realpath "$0")")/valgrind.supp" "--log-file=$work/valgrind")
    wrapped 80 25
    wait_for "Anna nimesi:" 60
    type_line "Matti"
    press_until Down "$hub_text" 60
    type_line "bio"
    wait_for "mihin elokuvaan menet?" 20
    type_line "pois"
    wait_for "$hub_text" 20
    type_line "i"
    wait_for "sinulla on  50 Mk" 20
    press_until Down "$hub_text" 20
    type_line "pois"
    press_until Down "Nähdään jatko osassa!" 60
    wait_file "$work/status" 60
    local status
    status=$(cat "$work/status")
    if [ "$status" != 0 ]; then
        cat "$work/valgrind" >&2
        fail "exit status $status under valgrind"
    fi
    grep -q "ERROR SUMMARY: 0 errors" "$work/valgrind" || fail "valgrind: $(grep "ERROR SUMMARY" "$work/valgrind")"
    settings_restored
}

if [[ " ${known_faults[*]} " == *" $case_name "* ]] && [ "${VORSKALA_E2E_KNOWN_FAULTS:-}" != 1 ]; then
    skip "a known fault, not mended yet (VORSKALA_E2E_KNOWN_FAULTS=1 runs it)"
fi
run_case
