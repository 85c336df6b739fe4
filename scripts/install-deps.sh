#!/usr/bin/env bash
# Installs the Debian packages the build, the tests or the viewer need, and only those missing.
# Usage: scripts/install-deps.sh [build|test|bench|arm|device]...   (default: build)
# Packages from Debian's non-free component (the UnRAR library and the rar tool) are reached by a
# sources entry derived from the machine's own Debian sources, written only when none exists.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)

build_pkgs=(cmake ninja-build g++ pkg-config libpng-dev libjpeg62-turbo-dev libtiff-dev libzip-dev
            libdeflate-dev libexpat1-dev libwebp-dev libavif-dev zlib1g-dev libbz2-dev libfreetype-dev
            fonts-dejavu-core fonts-noto-cjk p7zip-full libunrar-dev tar gzip bzip2 coreutils
            libsdl2-dev)
test_pkgs=(libgtest-dev googletest clang libclang-rt-14-dev rar zip unzip xvfb xdotool busybox)
bench_pkgs=(mupdf-tools libvips-tools libjpeg-turbo-progs webp libavif-bin valgrind hyperfine time unrar
            rar zip unzip)
# The armhf cross build: the cross compiler, qemu-user (the dynamically linked one, which loads
# TCG plug-ins) and the host tools the tests call. The armhf libraries themselves go into a
# sysroot of the build tree (scripts/arm/sysroot.sh).
arm_pkgs=(cmake ninja-build pkg-config g++-arm-linux-gnueabihf qemu-user
          fonts-dejavu-core fonts-noto-cjk p7zip-full rar zip unzip tar gzip bzip2 coreutils
          busybox)
# The build for the reader (scripts/device/build.sh): Debian's soft-float cross compiler, the
# tools that fetch and unpack Debian's source packages and build them, zip for the package,
# qemu-user and the host tools of the end-to-end tests run on the reader's C library.
device_pkgs=(cmake ninja-build meson make pkg-config g++-arm-linux-gnueabi dpkg-dev xz-utils zip
             qemu-user fonts-dejavu-core fonts-noto-cjk p7zip-full rar unzip tar gzip bzip2
             coreutils busybox)
nonfree_pkgs=(libunrar-dev rar)

wanted=()
for g in "${groups[@]}"; do
  case "$g" in
    build) wanted+=("${build_pkgs[@]}") ;;
    test) wanted+=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
    bench) wanted+=("${build_pkgs[@]}" "${bench_pkgs[@]}") ;;
    arm) wanted+=("${arm_pkgs[@]}") ;;
    device) wanted+=("${device_pkgs[@]}") ;;
    *) echo "install-deps: unknown group '$g'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    case " ${missing[*]-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root (or install them with apt-get) and try again." >&2
  exit 1
fi

needs_nonfree=0
for p in "${missing[@]}"; do
  for n in "${nonfree_pkgs[@]}"; do [ "$p" = "$n" ] && needs_nonfree=1; done
done
if [ $needs_nonfree -eq 1 ]; then
  "$here/enable-non-free.sh"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
