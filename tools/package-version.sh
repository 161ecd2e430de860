#!/usr/bin/env bash
# Prints the Debian version of the package built from a commit of the repository in the working
# directory (HEAD unless one is named): the program's version, then the number of commits that
# lead to the commit, its day and its short hash, as in 0.1.0+512.20261217.g4a77990. The count
# comes first because it alone grows with every commit a pull brings; a day holds many commits,
# and a commit's date can be older than its parent's.
set -euo pipefail

commit=${1:-HEAD}
if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    echo "$0: a shallow clone does not know how many commits lead to $commit:" \
        "run 'git fetch --unshallow' first." >&2
    exit 1
fi
upstream=$(git show "$commit:CMakeLists.txt" |
    sed -n 's/^project(GravlokViewer VERSION \([0-9][0-9.]*\).*/\1/p')
if [ -z "$upstream" ]; then
    echo "$0: CMakeLists.txt of $commit names no version in its project() line." >&2
    exit 1
fi
count=$(git rev-list --count "$commit")
day=$(TZ=UTC0 git show -s --format=%cd --date=format-local:%Y%m%d "$commit")
hash=$(git rev-parse --short=7 "$commit")
echo "$upstream+$count.$day.g$hash"
