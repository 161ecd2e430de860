#!/usr/bin/env bash
# Smoke test of the viewer on a Wayland compositor: a headless weston of its own (pixman renderer,
# 1400 x 1050, black background, no panel), typed on through weston-test-input.so and looked at
# with weston's scene graph and screenshots. See README.md beside this script.
#
#   weston-smoke.sh Native|FallBackToXWayland VIEWER QVL2PNG INPUT_MODULE X_PLATFORM_PLUGIN MAP MAP2
#
# GRAVLOK_VIEWER, when set, names the viewer to test instead of VIEWER (an installed one, say).
set -euo pipefail

readonly testCase=$1
case $testCase in
Native | FallBackToXWayland) ;;
*) echo "unknown test case '$testCase'" >&2 && exit 2 ;;
esac
qvl2png=$(realpath "$3") inputModule=$(realpath "$4") xPlatformPlugin=$(realpath "$5")
map=$(realpath "$6") secondMap=$(realpath "$7") viewer=$(realpath "${GRAVLOK_VIEWER:-$2}")
readonly qvl2png inputModule xPlatformPlugin map secondMap viewer

readonly screenWidth=1400 screenHeight=1050
readonly browserTitle="Zizoziva FullScreen Map Browser"
readonly viewerTitle="Gravlok FullScreen Map Viewer"
readonly browserClient="312 272" viewerClient="640 480"
readonly toolbarHeight=30 pictureWidth=640 pictureHeight=450
# The overlay's text area at the picture's top left, at scale 1: not compared.
readonly overlayWidth=300 overlayHeight=40
# Linux input key codes.
readonly keyEsc=1 keyTab=15 keyEnter=28 keyLeftAlt=56 keyHome=102 keyDown=108
# How long a user would wait for what a key does, and for a program to start on a busy machine.
readonly screenTimeout=10 startTimeout=30

scratch=$(mktemp -d)
readonly scratch
processGroups=()

cleanup() {
    local group
    for group in "${processGroups[@]}"; do
        kill -TERM -- "-$group" 2>/dev/null || true
    done
    for group in "${processGroups[@]}"; do
        for _ in $(seq 50); do
            kill -0 -- "-$group" 2>/dev/null || break
            sleep 0.02
        done
        kill -KILL -- "-$group" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    echo "--- weston's log" >&2
    tail -n 30 "$scratch/weston.log" >&2 || true
    echo "--- the viewer's output" >&2
    cat "$scratch/viewer.log" >&2 || true
    exit 1
}

# Starts a program in a process group of its own that is killed with this script, however it
# ends; its process id goes to $started.
start() {
    local log=$1
    shift
    setsid setpriv --pdeathsig KILL -- "$@" >"$log" 2>&1 &
    started=$!
    processGroups+=("$started")
}

# await SECONDS WHAT COMMAND...: runs the command until it succeeds, or fails the test.
await() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}

# --- The compositor

runtime=$scratch/runtime
mkdir -m 0700 "$runtime" "$scratch/config" "$scratch/maps" "$scratch/shots"
cat >"$scratch/weston.ini" <<EOF
[shell]
panel-position=none
background-color=0xff000000
locking=false

[input-method]
path=
EOF
mkfifo "$scratch/keys"
export XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$scratch/config
export WAYLAND_DISPLAY=gravlok-test GRAVLOK_WESTON_INPUT=$scratch/keys
unset DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_WAYLAND_SHELL_INTEGRATION

westonArguments=(--backend=headless-backend.so --use-pixman "--width=$screenWidth"
    "--height=$screenHeight" --socket=$WAYLAND_DISPLAY --idle-time=0 --debug
    "--config=$scratch/weston.ini" "--modules=$inputModule" "--log=$scratch/weston.log")
[ "$testCase" = FallBackToXWayland ] && westonArguments+=(--xwayland)
start "$scratch/weston.out" weston "${westonArguments[@]}"
westonPid=$started

scene() {
    timeout 5 weston-debug scene-graph 2>/dev/null
}
westonAnswers() {
    kill -0 "$westonPid" 2>/dev/null || fail "weston ended at start"
    scene >/dev/null
}
await "$startTimeout" "weston to answer" westonAnswers

# window TITLE: "ROLE PID LEFT TOP RIGHT BOTTOM" for the window with that caption from the scene
# graph, its rectangle the opaque part (the client area without the decoration), or nothing
# when there is no such window. ROLE is xdg_toplevel for a Wayland client, null for an X one.
window() {
    scene | awk -v title="top-level window '$1'" '
        index($0, title) {
            role = $0; sub(/.*role /, "", role); sub(/, PID.*/, "", role); gsub(/[()]/, "", role)
            pid = $0; sub(/.*PID /, "", pid); sub(/,.*/, "", pid)
            found = 1; next
        }
        found && /position: / { rect = $0; sub(/.*position: /, "", rect); next }
        found && /opaque: / { rect = $0; sub(/.*opaque: /, "", rect) }
        found { gsub(/[^0-9]+/, " ", rect); gsub(/^ | $/, "", rect); print role, pid, rect; exit }'
}
windowShows() {
    [ -n "$(window "$1")" ]
}
windowGone() {
    [ -z "$(window "$1")" ]
}
# keys CODE...: presses the keys in turn and lets them go in the reverse order, a chord such as
# Alt+Enter as a user types it.
keys() {
    local code commands=""
    for code in "$@"; do
        commands+="press $code"$'\n'
    done
    for ((i = $#; i >= 1; i--)); do
        commands+="release ${!i}"$'\n'
    done
    # The module holds the FIFO open while weston runs; without weston this would block.
    timeout 5 bash -c 'printf "%s" "$1" >"$2"' _ "$commands" "$GRAVLOK_WESTON_INPUT" ||
        fail "weston takes no keys"
}

# --- What the pictures must show

QT_QPA_PLATFORM=offscreen "$qvl2png" -o "$scratch" "$map" >/dev/null ||
    fail "qvl2png cannot draw $map"
expected=$scratch/$(basename "${map%.*}").png

# masked IN GROW SCALE OUT: the picture grown GROW times over, its overlay's text area (which
# changes with the frame rate) at scale SCALE blacked out.
masked() {
    convert "$1" -filter point -resize "$((100 * $2))%" -alpha off -fill black \
        -draw "rectangle 0,0 $(($3 * overlayWidth - 1)),$(($3 * overlayHeight - 1))" "$4"
}

# showsPicture LEFT TOP SCALE: whether the screen shows the map's picture there.
showsPicture() {
    rm -f "$scratch"/shots/*
    (cd "$scratch/shots" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || return 1
    local shot
    shot=$(echo "$scratch"/shots/*.png)
    [ -f "$shot" ] || return 1
    convert "$shot" -crop "$(($3 * pictureWidth))x$(($3 * pictureHeight))+$1+$2" +repage \
        "$scratch/seen.png"
    masked "$scratch/seen.png" 1 "$3" "$scratch/seen-masked.png"
    masked "$expected" "$3" "$3" "$scratch/expected-masked.png"
    compare -metric AE "$scratch/seen-masked.png" "$scratch/expected-masked.png" null: 2>/dev/null
}

# --- The program

# Two maps, so that the keys below select the first.
cp "$map" "$secondMap" "$scratch/maps/"
if [ "$testCase" = FallBackToXWayland ]; then
    # The program as installed where qt6-wayland is not: a copy of its own, whose qt.conf gives
    # Qt a plugin directory holding the X platform alone.
    await "$startTimeout" "XWayland" grep -q "xserver listening on display" "$scratch/weston.log"
    DISPLAY=$(awk '/xserver listening on display/ { print $NF; exit }' "$scratch/weston.log")
    export DISPLAY
    mkdir -p "$scratch/program/bin" "$scratch/program/plugins/platforms"
    cp "$viewer" "$scratch/program/bin/"
    cp "$xPlatformPlugin" "$scratch/program/plugins/platforms/"
    printf '[Paths]\nPlugins = ../plugins\n' >"$scratch/program/bin/qt.conf"
    program=$scratch/program/bin/$(basename "$viewer")
else
    program=$viewer
fi
# Left to Qt, as a desktop's login manager starts a Wayland session.
start "$scratch/viewer.log" env -C "$scratch/maps" XDG_SESSION_TYPE=wayland "$program"
viewerPid=$started

# Whether the program has ended: gone, or a zombie waiting for the exit code to be taken.
ended() {
    local stat
    stat=$(cat "/proc/$viewerPid/stat" 2>/dev/null) || return 0
    [[ ${stat##*) } == Z* ]]
}

# expectWindow TITLE CLIENT_SIZE: checks the window's kind and, for a Wayland client, its client
# size; its rectangle goes to $left $top $right $bottom.
expectWindow() {
    local role pid
    read -r role pid left top right bottom <<<"$(window "$1")"
    if [ "$testCase" = Native ]; then
        [ "$role" = xdg_toplevel ] && [ "$pid" = "$viewerPid" ] ||
            fail "'$1' is not a Wayland window of the viewer: $role of process $pid"
        [ "$((right - left)) $((bottom - top))" = "$2" ] ||
            fail "'$1' has a client area of $((right - left)) x $((bottom - top)), not $2"
    else
        # An X window is shown by the X server, not by the viewer itself.
        [ "$role" != xdg_toplevel ] && [ "$pid" != "$viewerPid" ] ||
            fail "'$1' is a Wayland window of the viewer, not an X one"
    fi
}

browserShows() {
    ! ended || fail "the program ended at start"
    windowShows "$browserTitle"
}
await "$startTimeout" "the browser" browserShows
expectWindow "$browserTitle" "$browserClient"

# Into the file list, its first map selected, opened.
keys "$keyTab"
keys "$keyTab"
keys "$keyDown"
keys "$keyHome"
keys "$keyEnter"
await "$screenTimeout" "the viewer's window" windowShows "$viewerTitle"
await "$screenTimeout" "the browser to go" windowGone "$browserTitle"
expectWindow "$viewerTitle" "$viewerClient"

if [ "$testCase" = Native ]; then
    await "$screenTimeout" "the map's picture below the toolbar" \
        showsPicture "$left" "$((top + toolbarHeight))" 1

    keys "$keyLeftAlt" "$keyEnter"
    fullScreen() {
        [ "$(window "$viewerTitle" | cut -d' ' -f3-)" = "0 0 $screenWidth $screenHeight" ]
    }
    await "$screenTimeout" "full screen" fullScreen
    # The picture scaled by the largest whole number that fits below the toolbar, centred.
    scale=$(((screenHeight - toolbarHeight) / pictureHeight))
    ((screenWidth / pictureWidth < scale)) && scale=$((screenWidth / pictureWidth))
    await "$screenTimeout" "the map's picture at scale $scale in full screen" showsPicture \
        "$(((screenWidth - scale * pictureWidth) / 2))" \
        "$((toolbarHeight + (screenHeight - toolbarHeight - scale * pictureHeight) / 2))" "$scale"

    keys "$keyLeftAlt" "$keyEnter"
    windowed() {
        ! fullScreen && windowShows "$viewerTitle"
    }
    await "$screenTimeout" "the window back from full screen" windowed
    expectWindow "$viewerTitle" "$viewerClient"
    await "$screenTimeout" "the map's picture at scale 1 again" \
        showsPicture "$left" "$((top + toolbarHeight))" 1
fi

keys "$keyEsc"
await "$screenTimeout" "the program to end" ended
exitCode=0
wait "$viewerPid" || exitCode=$?
[ "$exitCode" = 0 ] || fail "the program ended with exit code $exitCode"
echo "passed: $testCase"
