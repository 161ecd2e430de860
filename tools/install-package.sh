#!/usr/bin/env bash
# Builds the Debian package from a clean checkout of the committed tree, checks it with
# lintian and installs it with its dependencies. The package is left in dist/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-local . "$work/gravlok-viewer"
if ! git diff --quiet HEAD; then
    echo "Note: the package holds the last commit, not the changes made since."
fi
(cd "$work/gravlok-viewer" && dpkg-buildpackage -us -uc -b)

mkdir -p dist
rm -f dist/gravlok-viewer*.deb
cp "$work"/*.deb dist/
package=$(cd dist && ls gravlok-viewer_*_"$(dpkg --print-architecture)".deb)
lintian --fail-on error --info "dist/$package"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "./dist/$package"
