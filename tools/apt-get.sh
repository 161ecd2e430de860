#!/usr/bin/env bash
# Runs apt-get with the arguments given, as root (through sudo otherwise) and without questions,
# waiting while another program (an unattended upgrade, the software centre, a second install)
# holds apt's or dpkg's lock, and saying so, for up to GRAVLOK_APT_LOCK_TIMEOUT seconds (600
# unless set). apt waits for dpkg's lock itself when told how long; the package lists' lock,
# which "apt-get update" takes, it does not wait for, so a refusal for a lock is tried again.
set -euo pipefail

timeout=${GRAVLOK_APT_LOCK_TIMEOUT:-600}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

start=$SECONDS
said=""
while :; do
    left=$((timeout - (SECONDS - start)))
    [ "$left" -gt 0 ] || left=0
    status=0
    # The messages in English, so that a refusal for a lock is known as one.
    $sudo env LC_ALL=C.UTF-8 LANGUAGE= DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$errors" || status=$?
    lock=$(sed -n 's/^E: Could not get lock //p' "$errors" | head -n 1)
    if [ "$status" -eq 0 ] || [ -z "$lock" ] || [ "$left" -eq 0 ]; then
        cat "$errors" >&2
        [ "$status" -eq 0 ] || [ -z "$lock" ] ||
            echo "apt's lock was not free within ${timeout} s; GRAVLOK_APT_LOCK_TIMEOUT=SECONDS" \
                "waits longer." >&2
        exit "$status"
    fi
    if [ -z "$said" ]; then
        echo "Waiting for apt's lock (up to ${timeout} s): could not get lock $lock"
        said=yes
    fi
    sleep 1
done
