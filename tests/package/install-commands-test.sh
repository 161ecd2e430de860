#!/usr/bin/env bash
# The set-up and install commands on a busy machine: they wait while another program holds apt's
# or dpkg's lock, saying so; two installs at once each install their own package; an older
# checkout than the one installed is refused before anything is built, naming the way to allow
# it; a tree with changes not committed says once that they are not in the package.
# apt and dpkg are pointed at a scratch state of the test's own (APT_CONFIG, DPKG_ADMINDIR), so
# the machine's own locks and packages are never touched.
#   install-commands-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the commands call apt-get through sudo when not run as root"
    exit 77
fi
scratch=$(mktemp -d)
holders=()
cleanup() {
    for holder in "${holders[@]}"; do kill "$holder" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Waits for a command to succeed, up to two minutes (apt on a machine busy writing to disk can
# take long); returns 1 at once when process PID has ended.
await() {
    local pid=$1
    shift
    for _ in $(seq 1200); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || { "$@"; return; }
        sleep 0.1
    done
    return 1
}

# An apt and dpkg state of their own, with no package sources and nothing installed.
mkdir -p "$scratch"/apt/{state/lists/partial,cache/archives/partial,etc/apt.conf.d} \
    "$scratch"/apt/etc/{sources.list.d,preferences.d,trusted.gpg.d} "$scratch"/dpkg/{info,updates}
touch "$scratch/apt/etc/sources.list" "$scratch/dpkg/status"
cat >"$scratch/apt.conf" <<EOF
Dir::State "$scratch/apt/state";
Dir::State::status "$scratch/dpkg/status";
Dir::Cache "$scratch/apt/cache";
Dir::Etc "$scratch/apt/etc";
Dir::Log "$scratch/apt/log";
EOF
export APT_CONFIG=$scratch/apt.conf DPKG_ADMINDIR=$scratch/dpkg

# Holds a lock as apt and dpkg take it (fcntl, which flock does not see) until killed; prints
# its process id once the lock is held.
hold_lock() {
    /usr/bin/python3 -c '
import fcntl, os, signal, sys
descriptor = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(descriptor, fcntl.LOCK_EX)
print("held", flush=True)
signal.pause()
' "$1" >"$scratch/held.$2" &
    holders+=($!)
    await $! grep -q held "$scratch/held.$2" || fail "the test could not take $1"
}

# --- Waiting for the locks: the package lists' (apt-get update) and dpkg's (apt-get install).
lists_lock=$scratch/apt/state/lists/lock
dpkg_lock=$scratch/dpkg/lock-frontend
hold_lock "$lists_lock" lists
lists_holder=${holders[-1]}
hold_lock "$dpkg_lock" dpkg
dpkg_holder=${holders[-1]}
output=$scratch/setup.out
GRAVLOK_APT_LOCK_TIMEOUT=240 bash "$source_dir/tools/setup-deps.sh" >"$output" 2>&1 &
setup=$!
if await $setup grep -q "Waiting for apt's lock .*could not get lock $lists_lock" "$output"; then
    kill "$lists_holder"
    await $setup grep -q "Waiting for cache lock: Could not get lock $dpkg_lock" "$output" ||
        fail "apt-get install did not wait for dpkg's lock"
    kill "$dpkg_holder"
else
    fail "apt-get update did not wait for the package lists' lock"
fi
wait "$setup" && fail "the set-up found packages in a state with no sources"
# With both locks free, apt-get went on: nothing to install from, and no lock refused.
grep -q "E: Unable to locate package" "$output" || fail "the set-up did not get past the locks"
grep -q "^E: Could not get lock" "$output" && fail "a lock refused the set-up"
[ $failures -eq 0 ] || cat "$output" >&2

# A lock held longer than the set-up is told to wait: it fails, saying why and how to wait longer.
hold_lock "$lists_lock" lists-again
status=0
GRAVLOK_APT_LOCK_TIMEOUT=1 bash "$source_dir/tools/setup-deps.sh" >"$output" 2>&1 ||
    status=$?
kill "${holders[-1]}"
[ "$status" -ne 0 ] || fail "the set-up succeeded while the lock was held"
grep -q "apt's lock was not free within 1 s; GRAVLOK_APT_LOCK_TIMEOUT" "$output" ||
    fail "a lock held too long says: $(cat "$output")"

# --- The install command in a repository of its own, with the build, lintian and apt-get
# stood in for: the build writes a package that names its version, apt-get notes what it is
# given to install and, when HOLD names a file, waits while it exists.
repository=$scratch/repository
mkdir -p "$repository/tools" "$repository/debian" "$scratch/bin"
cp "$source_dir"/tools/{install-package,package-version,apt-get}.sh "$repository/tools/"
cp "$source_dir"/debian/{control,changelog} "$repository/debian/"
grep '^project(' "$source_dir/CMakeLists.txt" >"$repository/CMakeLists.txt"
git -C "$repository" init --quiet
git -C "$repository" add --all
git -C "$repository" -c user.name=t -c user.email=t@example.invalid commit --quiet -m one
arch=$(dpkg --print-architecture)
log=$scratch/installs.log
cat >"$scratch/bin/dpkg-buildpackage" <<'EOF'
#!/usr/bin/env bash
version=$(sed -n '1s/^gravlok-viewer (\(.*\)).*/\1/p' debian/changelog)
echo "$version" >"../gravlok-viewer_${version}_$(dpkg --print-architecture).deb"
EOF
cat >"$scratch/bin/apt-get" <<EOF
#!/usr/bin/env bash
for argument; do
    case \$argument in
        *.deb)
            if [ -n "\${HOLD:-}" ]; then
                touch "\$HOLD.waiting"
                while [ -e "\$HOLD" ]; do sleep 0.1; done
            fi
            echo "\$* : \$(cat "\$argument")" >>"$log" ;;
    esac
done
EOF
printf '#!/bin/sh\nfor last; do :; done\necho "$last" >>"%s"\n' "$scratch/linted" \
    >"$scratch/bin/lintian"
printf '#!/bin/sh\ntrue\n' >"$scratch/bin/dpkg-checkbuilddeps"
chmod +x "$scratch"/bin/*
stubbed=("PATH=$scratch/bin:$PATH")
version_of() {
    (cd "$repository" && bash tools/package-version.sh)
}
install_package() {
    env "${stubbed[@]}" "$@" bash "$repository/tools/install-package.sh"
}
mark_installed() {
    printf 'Package: gravlok-viewer\nStatus: install ok installed\nVersion: %s\n%s\n' "$1" \
        "Architecture: $arch" >"$scratch/dpkg/status"
}
commit() {
    git -C "$repository" -c user.name=t -c user.email=t@example.invalid commit --quiet \
        --allow-empty -m "$1"
}

# Two runs at once: the first waits in its install while a second, one commit later, builds.
# Each must install its own package, and dist/ must end with the one installed last.
first=$(version_of)
HOLD=$scratch/hold
touch "$HOLD"
install_package HOLD="$HOLD" >"$scratch/first.out" 2>&1 &
first_run=$!
await $first_run test -e "$HOLD.waiting" || fail "the first run did not reach its install"
commit two
second=$(version_of)
install_package >"$scratch/second.out" 2>&1 &
second_run=$!
await $second_run grep -q "$second" "$scratch/linted" || fail "the second run did not build"
rm -f "$HOLD"
wait $first_run || fail "the first run failed: $(cat "$scratch/first.out")"
wait $second_run || fail "the second run failed: $(cat "$scratch/second.out")"
grep -q "gravlok-viewer_${first}_$arch.deb : $first\$" "$log" ||
    fail "the first run did not install its own package: $(cat "$log")"
grep -q "gravlok-viewer_${second}_$arch.deb : $second\$" "$log" ||
    fail "the second run did not install its own package: $(cat "$log")"
last=$(tail -n 1 "$log" | sed 's/.* : //')
[ "$(ls "$repository/dist")" = "gravlok-viewer_${last}_$arch.deb" ] ||
    fail "dist/ holds $(ls -A "$repository/dist" | xargs), not the package installed last ($last)"

# The checks before a build: what is installed and what the tree holds.
touch "$repository/not-committed.txt"
head=$(version_of)
newer=$(echo "$head" | sed 's/+\([0-9]*\)\./+1\1./')
note="Note: the package is built from the last commit"
# name | installed version | environment | exit status | what the output holds | built
already="gravlok-viewer $head, built from the last commit, is already installed."
refused="apt refuses to downgrade it. GRAVLOK_ALLOW_DOWNGRADE=1 installs the older one."
allowed="Installing $head over the newer $newer, as GRAVLOK_ALLOW_DOWNGRADE=1 asks."
cases=(
    "the commit installed|$head||0|$already|no"
    "a newer one installed|$newer||1|$refused|no"
    "a newer one, downgrade allowed|$newer|GRAVLOK_ALLOW_DOWNGRADE=1|0|$allowed|--allow-downgrades"
    "an older one installed|$first||0|$note|-y -q"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name installed environment expected_status expected built <<<"$row"
    mark_installed "$installed"
    : >"$log"
    status=0
    install_package $environment >"$output" 2>&1 || status=$?
    [ "$status" -eq "$expected_status" ] || fail "$name: exit $status, not $expected_status"
    grep -qF -- "$expected" "$output" ||
        fail "$name: the output lacks '$expected': $(cat "$output")"
    [ "$(grep -cF "$note" "$output")" -eq 1 ] ||
        fail "$name: the note on the changes not committed is not there once: $(cat "$output")"
    if [ "$built" = no ]; then
        [ ! -s "$log" ] || fail "$name: installed $(cat "$log")"
    else
        grep -q -- "$built" "$log" || fail "$name: apt-get was not given $built: $(cat "$log")"
    fi
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "The commands wait for apt's locks, keep their packages apart and refuse a downgrade."
