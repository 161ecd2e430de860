#!/usr/bin/env bash
# The package's version must sort upward with every commit a pull can bring, whatever the
# commits' dates say, so that installing after a pull upgrades. Builds a scratch repository
# commit by commit and compares the versions tools/package-version.sh gives with dpkg's rule.
#   package-version-test.sh PACKAGE_VERSION_SCRIPT
set -euo pipefail
script=$1
repository=$(mktemp -d)
trap 'rm -rf "$repository"' EXIT
cd "$repository"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Commits with the committer date given (seconds since the epoch) and the program version.
commit_at() {
    local date=$1 version=$2 message=$3
    echo "project(GravlokViewer VERSION $version DESCRIPTION \"x\" LANGUAGES CXX)" >CMakeLists.txt
    echo "$message" >"$(git rev-list --all --count 2>/dev/null || echo 0).txt"
    git add --all
    GIT_AUTHOR_DATE="@$date +0000" GIT_COMMITTER_DATE="@$date +0000" \
        git commit --quiet -m "$message"
}

version() {
    bash "$script" "$@"
}

# Each step's commit must sort after the commit before it.
expect_upward() {
    local what=$1 before=$2 after=$3
    dpkg --validate-version "$after" || fail "$what: $after is no Debian version"
    dpkg --compare-versions "$after" gt "$before" ||
        fail "$what: $after does not sort after $before"
}

git init --quiet --initial-branch=main
git config user.email tests@example.invalid
git config user.name tests
noon=1797508800  # 2026-12-17 12:00 UTC

commit_at "$noon" 0.1.0 first
first=$(version)
commit_at "$noon" 0.1.0 "second, in the same second"
expect_upward "a commit of the same second" "$first" "$(version)"
second=$(version)
commit_at $((noon - 86400)) 0.1.0 "third, dated a day before its parent"
expect_upward "a commit dated before its parent" "$second" "$(version)"
third=$(version)

git checkout --quiet -b topic HEAD~1
commit_at $((noon + 3600)) 0.1.0 "on a branch"
topic=$(version)
git checkout --quiet main
GIT_COMMITTER_DATE="@$noon +0000" git merge --quiet --no-edit topic
expect_upward "a merge, after the main line" "$third" "$(version)"
expect_upward "a merge, after the branch" "$topic" "$(version)"
merged=$(version)

commit_at "$noon" 0.2.0 "a new version of the program"
expect_upward "a new program version" "$merged" "$(version)"

# Named by a commit: the same version as when that commit is checked out.
[ "$(version HEAD~1)" = "$merged" ] || fail "HEAD~1 gives $(version HEAD~1), not $merged"
case $(version) in
    0.2.0+6.20261217.g*) ;;
    *) fail "$(version) is not 0.2.0+6.20261217.gHASH" ;;
esac

# A shallow clone cannot count the commits: it says so rather than going backwards.
git clone --quiet --depth 1 "file://$repository" shallow
if message=$(cd shallow && version 2>&1); then
    fail "a shallow clone gave the version $message"
elif [[ $message != *"git fetch --unshallow"* ]]; then
    fail "a shallow clone says: $message"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "The versions sort upward commit by commit."
