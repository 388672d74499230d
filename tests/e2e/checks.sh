# The checks every test script shares: skip, a comparison and a wait that
# polls. `fail` is each script's own (what it shows of a failure differs);
# `case_name` names the case. Exit status 77 means "skipped".
# shellcheck shell=bash

skip() {
    echo "$case_name: skipped: $*"
    exit 77
}

expect_eq() {  # WHAT WANT HAVE
    [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# Polls COMMAND... until it succeeds; fails with WHAT after SECONDS.
poll_until() {  # SECONDS WHAT COMMAND...
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}
