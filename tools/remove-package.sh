#!/usr/bin/env bash
# Removes the installed package and checks that nothing of it stays behind: none of its files,
# and no trace of the map type in the desktop's type database.
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
files=$(dpkg-query -L gravlok-viewer | while read -r path; do [ -d "$path" ] || echo "$path"; done)
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -q gravlok-viewer

left=0
status=$(dpkg-query -W -f='${db:Status-Status}' gravlok-viewer 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != not-installed ]; then
    echo "FAIL: the package is still known to dpkg as \"$status\""
    left=1
fi
while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "FAIL: $path stays behind"
        left=1
    fi
done <<<"$files"
if grep -rqs 'gravlok' /usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache; then
    echo "FAIL: the desktop still knows the map type"
    left=1
fi
[ "$left" -eq 0 ] && echo "The package is gone, and nothing of it stays behind."
exit "$left"
