#!/usr/bin/env bash
# Builds the Debian package from a clean checkout of the last commit, in a folder of this run's
# own, checks it with lintian and installs it with its dependencies; the package installed is
# left in dist/. Installs only what building the package needs (its build dependencies and
# lintian), and runs the package's tests only when GRAVLOK_PACKAGE_TESTS=1 asks for them. When
# the last commit's package is installed already, it says so and builds nothing; when a newer one
# is, it refuses, as apt would, unless GRAVLOK_ALLOW_DOWNGRADE=1 asks for the older one.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_get=tools/apt-get.sh
version=$(bash tools/package-version.sh)
if [ -n "$(git status --porcelain)" ]; then
    echo "Note: the package is built from the last commit ($(git rev-parse --short=7 HEAD)):" \
        "the changes not committed are not in it."
fi
status="" installed=""
read -r status installed < <(dpkg-query -W -f='${db:Status-Status} ${Version}\n' gravlok-viewer \
    2>/dev/null) || true
[ "$status" = installed ] || installed=""
if [ "$installed" = "$version" ]; then
    echo "gravlok-viewer $version, built from the last commit, is already installed."
    exit 0
fi
downgrade=()
if [ -n "$installed" ] && dpkg --compare-versions "$installed" gt "$version"; then
    if [ "${GRAVLOK_ALLOW_DOWNGRADE:-0}" != 1 ]; then
        echo "gravlok-viewer $installed is installed, newer than this checkout's $version:" \
            "apt refuses to downgrade it. GRAVLOK_ALLOW_DOWNGRADE=1 installs the older one." >&2
        exit 1
    fi
    echo "Installing $version over the newer $installed, as GRAVLOK_ALLOW_DOWNGRADE=1 asks."
    downgrade=(--allow-downgrades)
fi

# The build dependencies only the tests need are marked <!nocheck> in debian/control: the build
# profile leaves them out, the build option of the same name leaves the tests out.
profiles=()
options="noautodbgsym parallel=$(nproc)"
if [ "${GRAVLOK_PACKAGE_TESTS:-0}" != 1 ]; then
    profiles=(nocheck)
    options="$options nocheck"
fi
# apt-get and dpkg-checkbuilddeps take "-P LIST", dpkg-buildpackage only "-PLIST".
profile_option=("${profiles[@]/#/-P}")

build_tools_missing() {
    command -v dpkg-checkbuilddeps >/dev/null || return 0
    dpkg-checkbuilddeps "${profile_option[@]}" 2>/dev/null || return 0
    ! dpkg-query -W -f='${Status}' lintian 2>/dev/null | grep -q 'install ok installed'
}
if build_tools_missing; then
    echo "Installing what building the package needs"
    bash "$apt_get" update -q
    bash "$apt_get" build-dep -y -q --no-install-recommends "${profile_option[@]}" ./
    bash "$apt_get" install -y -q --no-install-recommends lintian
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"
git clone --quiet --no-local . "$work/gravlok-viewer"
(
    cd "$work/gravlok-viewer"
    # The version names the commit; it is written into the clone's changelog only.
    {
        echo "gravlok-viewer ($version) unstable; urgency=medium"
        echo
        echo "  * Built from commit $(git rev-parse HEAD)."
        echo
        echo " -- $(sed -n 's/^Maintainer: //p' debian/control)  $(git show -s --format=%cD HEAD)"
        echo
        cat debian/changelog
    } >"$work/changelog"
    mv "$work/changelog" debian/changelog
    DEB_BUILD_OPTIONS="$options ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b \
        "${profile_option[@]}"
)

package="gravlok-viewer_${version}_$(dpkg --print-architecture).deb"
lintian --fail-on error --info "$work/$package"
# One run at a time installs and puts its package in dist/, so that dist/ holds the package
# installed last, however runs at the same time interleave.
mkdir -p dist
exec {dist_lock}<dist
flock --nonblock "$dist_lock" || {
    echo "Waiting for the install command's other run here to finish"
    flock "$dist_lock"
}
bash "$apt_get" install -y -q "${downgrade[@]}" "$work/$package"
cp "$work/$package" "dist/.$package.part"
mv "dist/.$package.part" "dist/$package"
for other in dist/gravlok-viewer_*.deb; do
    [ "$other" = "dist/$package" ] || rm -f "$other"
done
