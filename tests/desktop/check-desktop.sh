#!/usr/bin/env bash
# The desktop checks, one per sub-command; each prints what is wrong and exits non-zero.
#
#   check-desktop.sh validate DESKTOP_SOURCE_DIR
#   check-desktop.sh manuals MAN_DIR
#   check-desktop.sh file-type BUILD_DIR SCRATCH_DIR
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The validators print nothing for a file they have no remark on; any remark fails.
validate() {
    local source=$1 entry remarks
    for entry in "$source"/*.desktop; do
        remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $remarks"
        [ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
    done
    appstreamcli validate --no-net --pedantic "$source"/*.metainfo.xml ||
        fail "appstreamcli rejects the metadata"
}

# man renders each page at the width of a terminal, and says nothing while it does.
manuals() {
    local page remarks
    for page in "$1"/*.1; do
        remarks=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
            fail "man cannot render $page: $remarks"
        [ -z "$remarks" ] || fail "man warns on $page: $remarks"
    done
}

# Installs into a scratch prefix, builds the prefix's type and application caches as a package
# install does, and asks xdg-mime and GLib (what GNOME's "Open With" lists) in a session that
# sees only that prefix and the system. "Edit in Tiled" is offered beside the viewer, never as
# the default, and only where Tiled is on the search path.
file-type() {
    local build=$1 scratch=$2
    rm -rf "$scratch"
    mkdir -p "$scratch/files" "$scratch/empty"
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    update-mime-database "$scratch/prefix/share/mime"
    update-desktop-database "$scratch/prefix/share/applications"

    local session=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION
        XDG_DATA_DIRS="$scratch/prefix/share:/usr/share" XDG_DATA_HOME="$scratch/empty"
        XDG_CONFIG_HOME="$scratch/empty" XDG_CONFIG_DIRS="$scratch/empty")
    printf 'a\r\n' >"$scratch/files/x.qvl"
    printf 'a\r\n' >"$scratch/files/LEVEL.QVL"
    printf 'notes\n' >"$scratch/files/notes.txt"
    local name expected found
    for name in x.qvl:application/x-gravlok-map LEVEL.QVL:application/x-gravlok-map \
        notes.txt:text/plain; do
        expected=${name#*:}
        found=$("${session[@]}" xdg-mime query filetype "$scratch/files/${name%%:*}")
        [ "$found" = "$expected" ] || fail "${name%%:*} is of type \"$found\", not $expected"
    done
    found=$("${session[@]}" xdg-mime query default application/x-gravlok-map)
    [ "$found" = gravlok-viewer.desktop ] ||
        fail "maps open with \"$found\", not gravlok-viewer.desktop"

    local gio programs recommended
    gio=$(command -v gio)
    programs=$scratch/prefix/bin:$(dirname "$(command -v tiled)")
    found=$("${session[@]}" PATH="$programs" "$gio" mime application/x-gravlok-map)
    recommended=$(sed -n '/^Recommended applications:/,$p' <<<"$found")
    [[ $found == *"Default application for “application/x-gravlok-map”: gravlok-viewer.desktop"* &&
        $recommended == *$'\tgravlok-viewer.desktop'* &&
        $recommended == *$'\tgravlok-viewer.edit-in-tiled.desktop'* ]] ||
        fail "gio mime does not offer the viewer first and Edit in Tiled beside it: $found"
    found=$("${session[@]}" PATH="$scratch/prefix/bin" "$gio" mime application/x-gravlok-map)
    [[ $found != *edit-in-tiled* ]] || fail "Edit in Tiled is offered without Tiled: $found"
}

command=$1
shift
case $command in
validate | manuals | file-type) "$command" "$@" ;;
*) fail "unknown check $command" ;;
esac
