#!/usr/bin/env bash
# The load benchmark of the hosting kit: the game's own sshd (the kit's
# configuration, the launcher, the locked tmux) as root on a loopback port,
# with two accounts made for the run and removed after it, and load.py's
# players against it: N at once for each N, plain and watchable, the
# hardening checks, and the idle kick with a short limit.
#
#   hosting/bench/run.sh [PATH-TO-VORSKALA]
#
# COUNTS="10 50 200" and KICKS="plain watchable" by default.
#
# Only 127.0.0.0/8 traffic; every step is bounded in time and the run stops
# by itself. It prints one JSON line per run. Needs root, openssh-server and
# python3-asyncssh.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "run.sh: needs root: it makes two accounts for the run and runs sshd as root" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
kit=$(dirname "$here")
bin=$(realpath "${1:-$kit/../build/vorskala}")
counts=${COUNTS:-10 50 200}
port=${PORT:-22922}
play=vkbench-play
watch=vkbench-watch
tmp=$(mktemp -d /tmp/vorskala-bench.XXXXXX)
chmod 755 "$tmp"
sshd_pid=""

stop_sshd() {
    [ -n "$sshd_pid" ] || return 0
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
    sshd_pid=""
}
cleanup() {
    stop_sshd
    # Whatever the run's accounts still run is the run's own.
    pkill -KILL -u "$play" 2>/dev/null || true
    pkill -KILL -u "$watch" 2>/dev/null || true
    sleep 0.5
    userdel "$play" 2>/dev/null || true
    userdel "$watch" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

for u in "$play" "$watch"; do
    id "$u" >/dev/null 2>&1 && { echo "run.sh: account $u exists already" >&2; exit 1; }
done
useradd --system --no-create-home --home-dir "$tmp" --shell /bin/sh --user-group "$play"
useradd --system --no-create-home --home-dir "$tmp" --shell /bin/sh --user-group "$watch"
passwd -q -d "$play"
passwd -q -d "$watch"

install -m 755 "$bin" "$tmp/vorskala"
install -m 755 "$kit/vorskala-launch" "$tmp/vorskala-launch"
install -m 644 "$kit/tmux.conf" "$tmp/tmux.conf"
install -d -o "$play" -g "$play" -m 700 "$tmp/run" "$tmp/run/slots" "$tmp/run/state"
chmod 755 "$tmp/run"
install -d -o "$play" -g "$watch" -m 2750 "$tmp/run/tmux"
install -d -o "$play" -g "$play" -m 755 "$tmp/log" "$tmp/log/casts"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key"

# The kit's configuration with the run's accounts, paths and port.
config() {  # NAME LAUNCHER-MODE CHANNEL-TIMEOUT
    local opts="--idle $3 --game $tmp/vorskala --run $tmp/run --log $tmp/log --tmux-conf $tmp/tmux.conf --watcher $watch"
    sed -e "s/User play,watch/User $play,$watch/; s/User play\$/User $play/; s/User watch\$/User $watch/" \
        -e "s#exec /usr/local/lib/vorskala/vorskala-launch --watchable#exec $tmp/vorskala-launch $2 $opts#" \
        -e "s#exec /usr/local/lib/vorskala/vorskala-launch --watch#exec $tmp/vorskala-launch --watch $opts#" \
        "$kit/sshd-vorskala.conf" >"$tmp/$1.conf"
    sed -e "s/^Port 22/Port $port\nListenAddress 127.0.0.1/" -e "s#^HostKey .*ed25519_key#HostKey $tmp/host_key#" \
        -e '/^HostKey .*rsa_key/d' -e "s/^AllowUsers .*/AllowUsers $play $watch/" \
        -e "s#^Include .*#Include $tmp/$1.conf#" "$kit/sshd_config" >"$tmp/$1.sshd_config"
    /usr/sbin/sshd -t -f "$tmp/$1.sshd_config" 2>/dev/null || [ ! -d /run/sshd ]
}

# sshd as root wants its privilege separation folder: a /run of its own.
start_sshd() {  # NAME
    stop_sshd
    ulimit -n "$(ulimit -Hn)"
    unshare -m sh -c 'mount -t tmpfs tmpfs /run && mkdir -m 755 /run/sshd && exec /usr/sbin/sshd -D -e -f "$1"' \
        sh "$tmp/$1.sshd_config" 2>>"$tmp/sshd.log" &
    sshd_pid=$!
    local deadline=$((SECONDS + 10))
    until (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do
        ((SECONDS < deadline)) || { echo "run.sh: sshd did not start:" >&2; cat "$tmp/sshd.log" >&2; exit 1; }
        sleep 0.1
    done
}

load() { timeout 600 /usr/bin/python3 "$here/load.py" "$port" "$play" "$@" --uids "$(id -u "$play"),$(id -u "$watch")"; }

config plain "" 1800
config watchable --watchable 1800
config kick-plain "" 20
config kick-watchable --watchable 20

start_sshd plain
echo "{\"run\": \"hardening\", \"checks\": $(load --hardening)}"
for n in $counts; do
    start_sshd plain
    echo "{\"run\": \"plain\", \"figures\": $(load "$n")}"
    start_sshd watchable
    echo "{\"run\": \"watchable\", \"figures\": $(load "$n" --check-watch "$watch")}"
done
for mode in ${KICKS-plain watchable}; do
    start_sshd "kick-$mode"
    echo "{\"run\": \"idle kick, $mode\", \"figures\": $(load 10 --kick 20)}"
done
# The log's last lines, as the host would list them.
/usr/bin/python3 -c '
import json, sys
lines = open(sys.argv[1]).read().splitlines()
print(json.dumps({"run": "log", "lines": len(lines), "last": lines[-3:]}))' "$tmp/log/games.log"
