#!/usr/bin/env bash
# Builds the Debian package from a clean checkout of the last commit, checks it with lintian and
# installs it with its dependencies; the package is left in dist/. Installs only what building
# the package needs (its build dependencies and lintian), and runs the package's tests only when
# GRAVLOK_PACKAGE_TESTS=1 asks for them. When the last commit's package is installed already, it
# says so and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
version=$(bash tools/package-version.sh)
installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}' gravlok-viewer 2>/dev/null || true)
if [ "$installed" = "installed $version" ]; then
    echo "gravlok-viewer $version, built from the last commit, is already installed."
    exit 0
fi
if ! git diff --quiet HEAD; then
    echo "Note: the package holds the last commit, not the changes made since."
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
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -q --no-install-recommends \
        "${profile_option[@]}" ./
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends lintian
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
mkdir -p dist
rm -f dist/gravlok-viewer*.deb
cp "$work/$package" dist/
lintian --fail-on error --info "dist/$package"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "./dist/$package"
