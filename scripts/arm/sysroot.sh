#!/usr/bin/env bash
# Fills a sysroot folder with Debian's armhf packages that the viewer, the desktop platform and
# the tests link against or load at run time (libpng, libjpeg-turbo, libtiff, libzip,
# libdeflate, zlib, FreeType, the UnRAR library, p7zip-full's 7z.so, GoogleTest and their
# dependencies, the C and C++ run-time libraries included, so that the emulator finds everything
# below one folder).
#
# The packages are fetched with apt's ordinary client under a private armhf configuration (its
# own package lists, cache and an empty package database below the sysroot's parent folder) and
# unpacked with dpkg-deb. The machine's own package database is never touched: armhf is not
# added as a foreign architecture, so armhf packages that cannot be co-installed with their
# amd64 forms (p7zip-full) cause no conflict, and nothing in the host changes.
#
# Usage: scripts/arm/sysroot.sh SYSROOT     (does nothing when SYSROOT already holds this list)
set -euo pipefail

sysroot=${1:?usage: sysroot.sh SYSROOT}

# What the build asks for; apt adds their dependencies.
packages=(libc6 libstdc++6 libgcc-s1 libpng-dev libjpeg62-turbo-dev libtiff-dev libzip-dev
          libdeflate-dev libexpat1-dev libwebp-dev libavif-dev zlib1g-dev libbz2-dev libfreetype-dev
          libsdl2-dev libunrar-dev p7zip-full
          libgtest-dev)
if [ -e "$sysroot/.complete" ] && [ "$(cat "$sysroot/.complete")" = "${packages[*]}" ]; then
  exit 0
fi
# Development files the cross compiler brings itself; theirs must not shadow its own headers.
toolchain_own=(libc6-dev linux-libc-dev libstdc++-12-dev libgcc-12-dev libcrypt-dev libnsl-dev
               libtirpc-dev rpcsvc-proto)

mkdir -p "$sysroot"
sysroot=$(cd "$sysroot" && pwd)
state="$sysroot.apt"
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/debs"
: > "$state/status"
apt_opts=(-o "APT::Architecture=armhf" -o "APT::Architectures::=armhf"
          -o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/status"
          -o "Dir::Cache=$state" -o "Dir::Cache::Archives=$state/archives"
          -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
          -o "APT::Sandbox::User=root" -o "APT::Get::Download-Only=true"
          -o "APT::Install-Recommends=false" -o "Debug::NoLocking=true")

offers_unrar() { apt-cache "${apt_opts[@]}" show libunrar-dev >/dev/null 2>&1; }
echo "arm sysroot: reading Debian's armhf package lists"
apt-get "${apt_opts[@]}" -qq update
if ! offers_unrar && [ "$(id -u)" -eq 0 ]; then
  # The UnRAR library is in Debian's non-free component.
  "$(dirname "$0")/../enable-non-free.sh"
  apt-get "${apt_opts[@]}" -qq update
fi
if ! offers_unrar; then
  echo "arm sysroot: libunrar-dev is not offered for armhf: Debian's non-free component is" >&2
  echo "arm sysroot: needed (run scripts/enable-non-free.sh as root)" >&2
  exit 1
fi
echo "arm sysroot: downloading ${packages[*]} and their dependencies for armhf"
DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" -qq -y install "${packages[@]}" >/dev/null

echo "arm sysroot: unpacking into $sysroot"
for deb in "$state"/archives/*.deb; do
  name=$(dpkg-deb -f "$deb" Package)
  skip=0
  for own in "${toolchain_own[@]}"; do [ "$name" = "$own" ] && skip=1; done
  [ $skip -eq 1 ] && continue
  dpkg-deb -x "$deb" "$sysroot"
done

# Absolute symbolic links point into the sysroot, not into the host.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done
echo "${packages[*]}" > "$sysroot/.complete"
echo "arm sysroot: ready"
