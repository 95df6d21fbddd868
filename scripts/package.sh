#!/usr/bin/env bash
# Makes the Debian package mirevale_VERSION_ARCH.deb from a build folder:
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]     (defaults: build, the current folder)
# It installs the build into a staging tree with `cmake --install` (so the
# package holds exactly what `cmake --install` puts in /usr), strips the
# program, adds the copyright file and changelog, works out the dependencies
# from the program's libraries with dpkg-shlibdeps and packs it with dpkg-deb.
# A build that is up to date is not built again. Prints the package's path.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
out="$(cd "${2:-.}" && pwd)"

cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "package.sh: $build is not a configured build folder" >&2; exit 1; }
grep -q '^MIREVALE_PLAYER:BOOL=ON' "$cache" || { echo "package.sh: $build was configured without the player" >&2; exit 1; }
cmake --build "$build" --target mirevale mirevale_icons mirevale_completions mirevale_manual > /dev/null

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")"
arch="$(dpkg --print-architecture)"
homepage="$(sed -n 's/^MIREVALE_SITE_URL:STRING=//p' "$cache")"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
umask 022

DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
# As dh_strip does: no symbols, no comment and note sections.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/mirevale"

doc="$root/usr/share/doc/mirevale"
mkdir -p "$doc"
install -m 644 "$source_dir/scripts/debian/copyright" "$doc/copyright"
gzip -9nc "$source_dir/scripts/debian/changelog" > "$doc/changelog.gz"

# dpkg-shlibdeps reads debian/control of the folder it runs in.
mkdir -p "$stage/debian"
printf 'Source: mirevale\n\nPackage: mirevale\nArchitecture: any\n' > "$stage/debian/control"
shlibs="$(cd "$stage" && dpkg-shlibdeps -O -e root/usr/bin/mirevale 2> "$stage/shlibdeps.log" |
          sed -n 's/^shlibs:Depends=//p')" || { cat "$stage/shlibdeps.log" >&2; exit 1; }

find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/mirevale"

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
cat > "$root/DEBIAN/control" <<EOF
Package: mirevale
Version: $version
Architecture: $arch
Maintainer: The Mirevale developers <mirevale@example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $shlibs, libgl1-mesa-dri
Recommends: xdg-utils, fonts-dejavu-core, adwaita-icon-theme
Section: x11
Priority: optional
Homepage: $homepage
Description: animated scenes as the desktop background
 Mirevale plays an animated scene behind the desktop icons: slides with a
 slowly moving picture, particles, water and fire effects, lightning, 3D
 objects, sounds and music, with fades from one slide to the next.
 .
 A tray icon and a settings window (English, German, French) set the picture
 position, the frame rate, the desktop icons, the sound and autostart; the
 player draws nothing while nobody can see it. The mirevale command also
 renders scenes to pictures without a display, prints them as JSON, builds
 them from JSON and packs them into stand-alone players.
EOF
chmod 644 "$root/DEBIAN/control"

deb="$out/mirevale_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
echo "$deb"
