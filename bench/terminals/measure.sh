#!/usr/bin/env bash
# The game in real terminal emulators on an X server, keys typed with xdotool,
# screenshots taken with ImageMagick's import (docs/rendering.md, "Terminals
# as players have them"). Needs xterm, rxvt-unicode, tmux, screen, xdotool,
# imagemagick and an X server in DISPLAY (Xvfb :71 -screen 0 1024x768x24).
#
#   measure.sh colours BINARY LABEL [COMMAND...]  xterm (TERM=xterm), the game in it or under
#                                                 COMMAND (a multiplexer): the title's and the
#                                                 credits' colours
#   measure.sh altd BINARY LABEL [COMMAND...]     "Mat", Alt+D, "ti" at the name prompt: Matti
#                                                 where Alt+D arrives as Alt+D, Matäti where as "ä"
#   measure.sh cursor BINARY LABEL                urxvt's default theme: the share of the cursor
#                                                 cell lit at the name and the yard prompts
#
# Screenshots go to the current folder as LABEL-*.png.
set -euo pipefail
what=$1 bin=$2 label=$3
shift 3
here=$(dirname "$0")
export LC_ALL=C.UTF-8
: "${DISPLAY:?an X server is needed}"

window=""
launch() {  # TERMINAL-COMMAND...
    "$@" &
    pid=$!
    sleep 1.5
    window=$(xdotool search --pid "$pid" | head -1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
finish() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
keys() { xdotool type --delay 30 "$1"; }
to_hub() {
    keys "Matti"
    xdotool key Return
    sleep "${1:-0}"
    [ -z "${2:-}" ] || import -window root "$2"
    for _ in $(seq 1 30); do xdotool key Down; sleep 0.25; done
}

# xterm's fixed font: cells of 6 x 13 inside a border of 2.
xterm_cell() {  # IMAGE ROW COL
    "$here/pixels.py" "$1" $((2 + ($3 - 1) * 6)) $((2 + ($2 - 1) * 13)) 6 13
}

case $what in
    colours)
        launch xterm -geometry 80x26+0+0 -e "${@:-env}" "$bin"
        to_hub 2.6 "$label-title.png"
        keys "pois"
        xdotool key Return
        sleep 0.5
        import -window root "$label-credits.png"
        finish
        echo "$label title: $("$here/pixels.py" "$label-title.png" 3 3 478 322)"
        # Row 1 of the credits' first pass: red, magenta, brown in columns 4-6.
        for col in 4 5 6; do echo "$label credits column $col: $(xterm_cell "$label-credits.png" 1 $col)"; done
        ;;
    altd)
        launch xterm -geometry 80x26+0+0 -e "${@:-env}" "$bin"
        keys "Mat"
        sleep 0.2
        xdotool key alt+d
        sleep 0.2
        keys "ti"
        sleep 0.5
        import -window root -crop 200x16+0+0 +repage "$label-altd.png"
        finish
        ;;
    cursor)
        launch urxvt -geometry 80x25+0+0 -e "$bin"
        read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1], a[2] }')
        # Cells inside a border of 2, the scrollbar at the left.
        cw=$(((w - 4) / 80)) ch=$(((h - 4) / 25)) x0=$((w - 2 - 80 * cw))
        sleep 0.5
        import -window "$window" "$label-name.png"
        to_hub
        sleep 0.5
        import -window "$window" "$label-yard.png"
        finish
        echo "$label name prompt (row 1, column 14): $("$here/pixels.py" --lit "$label-name.png" $((x0 + 13 * cw)) 2 $cw $ch)"
        echo "$label yard prompt (row 1, column 37): $("$here/pixels.py" --lit "$label-yard.png" $((x0 + 36 * cw)) 2 $cw $ch)"
        ;;
    *) echo "usage: measure.sh colours|altd|cursor BINARY LABEL [COMMAND...]" >&2; exit 2 ;;
esac
