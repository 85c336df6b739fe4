# The libraries the reader lacks, built for the device ABI from Debian's source packages.
# Sourced by scripts/device/build.sh. One row a library: the Debian source package and the
# function that builds it; "optional" where the viewer can do without it (a source package that
# cannot be fetched is then left out, and the build says so). A builder runs in the unpacked
# source folder and installs into the folder given as its argument (include/, lib/ with static
# libraries and package files, plugins/ for what the package ships beside the viewer). A builder
# may use $cc, $cxx, $jobs, $repo, $toolchain, $sysroot and $prefix (what the rows above it
# installed).
third_party=(
  "libdeflate   build_libdeflate"
  "libzip       build_libzip"
  "unrar-nonfree build_unrar"
  "p7zip        build_7z_plugin"
  "expat        build_expat"
  "libwebp      build_libwebp"
  "dav1d        build_dav1d"
  "libavif      build_libavif optional"
)

device_ar=arm-linux-gnueabi-ar

# Every library is static (only its .a is installed, so -lNAME finds it) and position
# independent, so that it can go into the viewer (its symbols hidden there, see toolchain.sh)
# or into the plug-in.
build_libdeflate() {
  make -j "$jobs" libdeflate.a CC="$cc" AR="$device_ar" CFLAGS="-O2 -fPIC"
  mkdir -p "$1/include" "$1/lib/pkgconfig"
  cp libdeflate.a "$1/lib/"
  cp libdeflate.h "$1/include/"
  printf 'Name: libdeflate\nDescription: libdeflate\nVersion: device\nCflags: -I%s\nLibs: %s\n' \
    "$1/include" "-L$1/lib -ldeflate" > "$1/lib/pkgconfig/libdeflate.pc"
}

# Without the optional codecs and crypto back ends: the viewer reads stored, deflated and
# traditionally encrypted entries; zlib is the reader's own.
build_libzip() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/device-toolchain.cmake" \
    -DLMQ_DEVICE_TOOLCHAIN="$toolchain" -DLMQ_DEVICE_SYSROOT="$sysroot" \
    -DLMQ_DEVICE_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DZLIB_INCLUDE_DIR="$sysroot/usr/include" \
    -DZLIB_LIBRARY="$sysroot/usr/lib/libz.so" -DCMAKE_INSTALL_PREFIX="$1"
  ninja -C build -j "$jobs" install
  printf 'Name: libzip\nDescription: libzip\nVersion: device\nCflags: -I%s\nLibs: %s -lz\n' \
    "$1/include" "-L$1/lib -lzip" > "$1/lib/pkgconfig/libzip.pc"
}

build_unrar() {
  make -j "$jobs" static-lib CXX="$cxx" AR="$device_ar" CXXFLAGS="-O2 -fPIC" STRIP=true
  mkdir -p "$1/include/unrar" "$1/lib"
  cp libunrar.a "$1/lib/"
  cp dll.hpp "$1/include/unrar/"
}

# 7z.so, the codec plug-in the viewer loads at run time. The kit's kernel headers predate the
# ARM feature bits 7-Zip asks the kernel about; their values are the kernel's.
build_7z_plugin() {
  make -C CPP/7zip/Bundles/Format7zF -f ../../cmpl_gcc.mak -j "$jobs" \
    CC="$cc" CXX="$cxx" DISABLE_RAR_COMPRESS=1 \
    DEB_7Z_CPPFLAGS="-DHWCAP2_AES=1 -DHWCAP2_PMULL=2 -DHWCAP2_SHA1=4 -DHWCAP2_SHA2=8 -DHWCAP2_CRC32=16"
  mkdir -p "$1/plugins"
  cp CPP/7zip/Bundles/Format7zF/b/g/7z.so "$1/plugins/"
}

# Debian's source keeps the library in its expat/ folder. Its security patches test
# "XML_DTD == 1", as the configure script defines it; the CMake template defines it empty.
build_expat() {
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' expat/expat_config.h.cmake
  cmake -S expat -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/device-toolchain.cmake" \
    -DLMQ_DEVICE_TOOLCHAIN="$toolchain" -DLMQ_DEVICE_SYSROOT="$sysroot" \
    -DLMQ_DEVICE_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
    -DCMAKE_INSTALL_PREFIX="$1"
  ninja -C build -j "$jobs" install
  printf 'Name: expat\nDescription: expat\nVersion: device\nCflags: -I%s\nLibs: %s\n' \
    "$1/include" "-L$1/lib -lexpat" > "$1/lib/pkgconfig/expat.pc"
}

device_cmake() { # SOURCE BUILD INSTALL OPTION...: a CMake project for the device, static
  local src=$1 build=$2 install=$3
  shift 3
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/device-toolchain.cmake" \
    -DLMQ_DEVICE_TOOLCHAIN="$toolchain" -DLMQ_DEVICE_SYSROOT="$sysroot" \
    -DLMQ_DEVICE_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$install" -DCMAKE_INSTALL_LIBDIR=lib "$@"
  ninja -C "$build" -j "$jobs" install
}

write_pc() { # FILE NAME CFLAGS LIBS [REQUIRES]
  mkdir -p "$(dirname "$1")"
  printf 'Name: %s\nDescription: %s\nVersion: device\nRequires: %s\nCflags: %s\nLibs: %s\n' \
    "$2" "$2" "${5-}" "$3" "$4" > "$1"
}

# The decoder and the animation demultiplexer only.
build_libwebp() {
  device_cmake . build "$1" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF
  rm -f "$1"/lib/pkgconfig/*.pc
  write_pc "$1/lib/pkgconfig/libwebp.pc" libwebp "-I$1/include" "-L$1/lib -lwebp -lm -lpthread"
  write_pc "$1/lib/pkgconfig/libwebpdemux.pc" libwebpdemux "-I$1/include" "-L$1/lib -lwebpdemux" \
    libwebp
}

# The AV1 decoder behind libavif; a Meson project, given the device compiler by a cross file.
build_dav1d() {
  cat > cross.txt <<CROSS
[binaries]
c = '$cc'
ar = 'arm-linux-gnueabi-ar'
strip = 'arm-linux-gnueabi-strip'

[host_machine]
system = 'linux'
cpu_family = 'arm'
cpu = 'armv7'
endian = 'little'
CROSS
  meson setup build --cross-file cross.txt --buildtype release --prefix "$1" --libdir lib \
    -Ddefault_library=static -Denable_tools=false -Denable_tests=false -Db_pie=false \
    -Dc_args=-fPIC
  ninja -C build -j "$jobs" install
  rm -f "$1"/lib/pkgconfig/*.pc
  write_pc "$1/lib/pkgconfig/dav1d.pc" dav1d "-I$1/include" "-L$1/lib -ldav1d -lpthread -ldl -lm"
}

build_libavif() {
  device_cmake . build "$1" -DAVIF_CODEC_DAV1D=ON -DAVIF_BUILD_APPS=OFF -DAVIF_BUILD_TESTS=OFF \
    -DAVIF_LOCAL_LIBYUV=OFF -DAVIF_CODEC_AOM=OFF
  rm -f "$1"/lib/pkgconfig/*.pc
  write_pc "$1/lib/pkgconfig/libavif.pc" libavif "-I$1/include" "-L$1/lib -lavif" dav1d
}

