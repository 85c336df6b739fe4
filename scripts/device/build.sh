#!/usr/bin/env bash
# Builds the viewer for the reader and packs it: dist/lumaquire-pocketbook.zip, whose contents
# unzipped onto the reader's storage root install applications/lumaquire.app and the 7-Zip
# plug-in beside it (system/bin/7z.so). One build serves firmware 5 and 6: it is linked against
# the reader's glibc 2.23, which both lines carry, and its platform symbols are checked against
# both kits' libinkview.so.
#
# Usage: scripts/device/build.sh [--sdk DIR]
#   --sdk DIR  the reader vendor's kit (the folder holding 5.19/ and 6.5/); default: the shared
#              kit copy beside the repository (../shared/device-sdk), when present.
# LMQ_JOBS limits the parallel compile jobs (default: every processor).
#
# The third-party libraries are built from Debian's source packages (apt-get source) for the
# device ABI and cached under build/device/third-party/, one folder per package and version.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
here=$repo/scripts/device
# shellcheck source=kit.sh
source "$here/kit.sh"

sdk=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sdk) [ $# -ge 2 ] || { echo "device build: --sdk needs a folder" >&2; exit 2; }
           sdk=$2; shift 2 ;;
    --sdk=*) sdk=${1#--sdk=}; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "device build: unknown argument '$1' (usage: scripts/device/build.sh [--sdk DIR])" >&2
       exit 2 ;;
  esac
done
if [ -z "$sdk" ]; then
  if [ -d "$repo/../shared/device-sdk" ]; then
    sdk=$repo/../shared/device-sdk
  else
    echo "device build: no reader kit found beside the repository (../shared/device-sdk)." \
         "Give the folder holding the kit's 5.19/ and 6.5/ with --sdk DIR." >&2
    exit 1
  fi
fi
kit_check "$sdk"
sdk=$(cd "$sdk" && pwd)

"$repo/scripts/install-deps.sh" device

jobs=${LMQ_JOBS:-$(nproc)}
out=$repo/build/device
mkdir -p "$out"

# ---------------------------------------------------------------- the kit and the compilers
# The package is built on firmware 5.19's sysroot; the checks below read both.
for fw in "${kit_firmwares[@]}"; do
  kit_view "$sdk" "$fw" "$out/kit/$fw"
done
sysroot=$out/kit/5.19
toolchain=$out/toolchain
"$here/toolchain.sh" "$sysroot" "$toolchain"
cc=$toolchain/bin/lmq-device-cc
cxx=$toolchain/bin/lmq-device-c++
# A change of the compilers rebuilds every cached library; a change of a library's builder
# rebuilds that library.
compilers=$(cat "$here/toolchain.sh" "$here/libc_compat.c" | sha256sum | cut -c1-16)

# ---------------------------------------------------------------- third-party libraries
prefix=$out/prefix
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/plugins"
# shellcheck source=third_party.sh
source "$here/third_party.sh"

if [ -z "$(apt-cache showsrc --only-source "${third_party[0]%% *}" 2>/dev/null)" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    "$repo/scripts/enable-deb-src.sh"
    apt-get update -qq
  else
    echo "device build: apt-get source finds no Debian source packages; run" \
         "scripts/enable-deb-src.sh and apt-get update as root, then try again." >&2
    exit 1
  fi
fi

for row in "${third_party[@]}"; do
  read -r package builder optional <<<"$row"
  # The newest version the sources offer first; an older one when a mirror lacks its files.
  versions=$(apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p' |
             sort -rVu)
  if [ -z "$versions" ]; then
    echo "device build: Debian's source package '$package' was not found (apt-get source)" >&2
    exit 1
  fi
  cache=""
  for version in $versions; do
    candidate=$out/third-party/${package}_${version//:/_}
    stamp="$package $version $compilers $(declare -f "$builder" | sha256sum | cut -c1-16)"
    if [ -f "$candidate/done" ] && [ "$(cat "$candidate/done")" = "$stamp" ]; then
      cache=$candidate
      break
    fi
    rm -rf "$candidate"
    mkdir -p "$candidate/download" "$candidate/install"
    if (cd "$candidate/download" &&
        apt-get source --download-only --only-source "$package=$version" >/dev/null 2>&1); then
      cache=$candidate
      break
    fi
    echo "device build: $package $version could not be fetched; trying an older version" >&2
    rm -rf "$candidate"
  done
  if [ -z "$cache" ]; then
    echo "device build: no version of Debian's source package '$package' could be fetched" >&2
    if [ "${optional-}" = optional ]; then
      echo "device build: building without $package" >&2
      echo "$package: left out, its source could not be fetched" >> "$prefix/versions.txt"
      continue
    fi
    exit 1
  fi
  if [ ! -f "$cache/done" ]; then
    echo "device build: building $package $version for the reader"
    dpkg-source --no-check -x "$cache"/download/*.dsc "$cache/src" >/dev/null
    # In a subshell of its own, outside any || list, so that its first failing step ends it.
    set +e
    (set -e; cd "$cache/src"; "$builder" "$cache/install") > "$cache/build.log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
      echo "device build: building $package failed; the end of $cache/build.log:" >&2
      tail -n 30 "$cache/build.log" >&2
      exit 1
    fi
    echo "$stamp" > "$cache/done"
  fi
  cp -a "$cache/install/." "$prefix/"
  echo "$package $version" >> "$prefix/versions.txt"
done

# The kit's own libraries, as pkg-config describes them to the viewer's build.
write_pc() { # NAME CFLAGS LIBS
  printf 'Name: %s\nDescription: %s for the reader\nVersion: device\nCflags: %s\nLibs: %s\n' \
    "$1" "$1" "$2" "$3" > "$prefix/lib/pkgconfig/$1.pc"
}
# libpng 1.2 refuses a setjmp.h included before its own unless told that it is the one the
# library was built with, as the kit's C library headers are.
write_pc libpng "-I$sysroot/usr/include/libpng12 -DPNG_SKIP_SETJMP_CHECK" "-L$sysroot/usr/lib -lpng12"
write_pc libtiff-4 "-I$sysroot/usr/include" "-L$sysroot/usr/lib -ltiff"

# ---------------------------------------------------------------- the viewer
viewer=$out/viewer
# Configured afresh every time: the cached package lookups would keep an earlier kit's paths.
rm -f "$viewer/CMakeCache.txt"
cmake -S "$repo" -B "$viewer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/device-toolchain.cmake" \
      -DLMQ_DEVICE_TOOLCHAIN="$toolchain" -DLMQ_DEVICE_SYSROOT="$sysroot" \
      -DLMQ_DEVICE_PREFIX="$prefix" -DLMQ_DEVICE_SDK="$sysroot" \
      -DJPEG_INCLUDE_DIR="$sysroot/usr/include" -DJPEG_LIBRARY="$sysroot/usr/lib/libjpeg.so" \
      -DUNRAR_INCLUDE_DIR="$prefix/include" -DUNRAR_LIBRARY="$prefix/lib/libunrar.a" >/dev/null
ninja -C "$viewer" -j "$jobs" lumaquire

# ---------------------------------------------------------------- checks and package
stage=$out/package
rm -rf "$stage"
mkdir -p "$stage/applications" "$stage/system/bin"
arm-linux-gnueabi-strip -o "$stage/applications/lumaquire.app" "$viewer/lumaquire"
arm-linux-gnueabi-strip -o "$stage/system/bin/7z.so" "$prefix/plugins/7z.so"

# The rules are checked on the unstripped viewer (its full symbol table shows a static copy of
# a device library) and on what is shipped.
"$here/check-abi.sh" --kit "$out/kit" --symbols "$viewer/lumaquire" \
  "$stage/applications/lumaquire.app" "$stage/system/bin/7z.so"

# Our platform header against both kits' own.
"$here/header-check.sh" "$out"

mkdir -p "$repo/dist"
zipfile=$repo/dist/lumaquire-pocketbook.zip
rm -f "$zipfile"
(cd "$stage" && zip -q -r -X "$zipfile" applications system)
echo "device build: $zipfile"
sed 's/^/  built: /' "$prefix/versions.txt"
