# Cross build for the readers' processor: 32-bit ARM, hard-float ABI (Debian's armhf), with
# Debian's cross compiler (g++-arm-linux-gnueabihf) and Debian's armhf libraries unpacked into a
# sysroot folder (scripts/arm/sysroot.sh). The compiler keeps its own C and C++ headers and
# run-time libraries; the sysroot gives the third-party libraries and, for the emulator, the
# armhf loader and run-time libraries. Programs built here run on a PC under qemu-user.
#
#   cmake -S . -B build/armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake \
#         [-DLMQ_ARM_SYSROOT=DIR] [-DLMQ_ARM_EMULATOR=qemu-arm]
#
# The sysroot defaults to build/armhf/sysroot of the source tree.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(LMQ_ARM_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${LMQ_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LMQ_ARM_TRIPLET}-g++)

if(NOT LMQ_ARM_SYSROOT)
  if(DEFINED ENV{LMQ_ARM_SYSROOT})
    set(LMQ_ARM_SYSROOT $ENV{LMQ_ARM_SYSROOT})
  else()
    get_filename_component(LMQ_ARM_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/armhf/sysroot
                           ABSOLUTE)
  endif()
endif()
if(NOT LMQ_ARM_EMULATOR)
  set(LMQ_ARM_EMULATOR qemu-arm)
endif()
# try_compile projects read the toolchain file again; hand them the same choices.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LMQ_ARM_SYSROOT LMQ_ARM_EMULATOR)
if(NOT EXISTS ${LMQ_ARM_SYSROOT}/usr/include/png.h)
  message(FATAL_ERROR "No armhf sysroot at ${LMQ_ARM_SYSROOT}: run scripts/arm/sysroot.sh DIR "
                      "and give -DLMQ_ARM_SYSROOT=DIR")
endif()

set(LMQ_ARM_LIBDIRS ${LMQ_ARM_SYSROOT}/lib/${LMQ_ARM_TRIPLET}
                    ${LMQ_ARM_SYSROOT}/usr/lib/${LMQ_ARM_TRIPLET})
# Private library folders that libraries name in their own run path (SDL2's sound libraries);
# the linker looks for them in the host otherwise.
set(LMQ_ARM_PRIVATE_LIBDIRS ${LMQ_ARM_SYSROOT}/usr/lib/${LMQ_ARM_TRIPLET}/pulseaudio)

# The sysroot's headers are searched after the compiler's own, so that they can never stand in
# for the C library's or the C++ library's. The sysroot holds only the libraries' headers.
set(LMQ_ARM_INCLUDES "-idirafter ${LMQ_ARM_SYSROOT}/usr/include/${LMQ_ARM_TRIPLET} -idirafter ${LMQ_ARM_SYSROOT}/usr/include")
set(CMAKE_C_FLAGS_INIT "${LMQ_ARM_INCLUDES}")
set(CMAKE_CXX_FLAGS_INIT "${LMQ_ARM_INCLUDES}")
# The libraries' own dependencies (libtiff's, FreeType's) are resolved in the sysroot as well.
set(LMQ_ARM_LINK "")
foreach(dir ${LMQ_ARM_LIBDIRS})
  string(APPEND LMQ_ARM_LINK " -L${dir} -Wl,-rpath-link,${dir}")
endforeach()
foreach(dir ${LMQ_ARM_PRIVATE_LIBDIRS})
  string(APPEND LMQ_ARM_LINK " -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${LMQ_ARM_LINK}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${LMQ_ARM_LINK}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${LMQ_ARM_LINK}")

# Libraries, headers and CMake packages come from the sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${LMQ_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's package files and puts the sysroot in front of their paths.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR}
    "${LMQ_ARM_SYSROOT}/usr/lib/${LMQ_ARM_TRIPLET}/pkgconfig:${LMQ_ARM_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LMQ_ARM_SYSROOT})

# ctest, gtest discovery and build-time generators run the armhf programs through qemu-user,
# whose loader prefix is the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${LMQ_ARM_EMULATOR} -L ${LMQ_ARM_SYSROOT})
