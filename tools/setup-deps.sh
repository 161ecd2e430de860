#!/usr/bin/env bash
# Installs the Debian packages the viewer, its tests and its tools need, only when some are
# missing. "setup-deps.sh programs" installs only what building and running the programs needs.
# Runs as root, or through sudo.
set -euo pipefail

# Building and running the viewer, qvl2png and the thumbnailer.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-wayland libpng-dev zlib1g-dev
)
# The test suites, the benchmarks, the static checks and the package.
if [ "${1:-}" != programs ]; then
    packages+=(
        git libx11-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        clang libclang-rt-14-dev clang-format clang-tidy cppcheck
        xvfb openbox xdotool x11-apps x11-utils imagemagick xclip gdb
        feh
        weston libweston-10-dev xwayland
        fonts-dejavu-core unicode-data
        desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
        libglib2.0-bin
        tumbler dbus-daemon python3-gi gir1.2-gtk-3.0 gir1.2-gnomedesktop-3.0 bubblewrap libgdk-pixbuf2.0-bin
        dpkg-dev debhelper lintian
        tiled
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
apt_get=$(dirname "$0")/apt-get.sh
bash "$apt_get" update -q
bash "$apt_get" install -y -q --no-install-recommends "${missing[@]}"
