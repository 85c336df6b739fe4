# Cross build for the reader itself: soft-float ARM EABI5 on the reader's own C library
# (glibc 2.23), with the compiler wrappers of scripts/device/toolchain.sh. They see no header
# and no library of the host's armel C library; the C++ run-time is linked statically and kept
# out of the dynamic symbol table. scripts/device/build.sh gives every variable:
#
#   -DLMQ_DEVICE_TOOLCHAIN=DIR  the wrappers' folder (DIR/bin/lmq-device-c++)
#   -DLMQ_DEVICE_SYSROOT=DIR    a firmware's sysroot of the kit (lib/, usr/lib/, usr/local/lib/)
#   -DLMQ_DEVICE_PREFIX=DIR     the third-party libraries built for the device (include/, lib/)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

foreach(var LMQ_DEVICE_TOOLCHAIN LMQ_DEVICE_SYSROOT LMQ_DEVICE_PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set: build for the reader with scripts/device/build.sh")
  endif()
endforeach()
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LMQ_DEVICE_TOOLCHAIN LMQ_DEVICE_SYSROOT
                                         LMQ_DEVICE_PREFIX)

set(CMAKE_C_COMPILER ${LMQ_DEVICE_TOOLCHAIN}/bin/lmq-device-cc)
set(CMAKE_CXX_COMPILER ${LMQ_DEVICE_TOOLCHAIN}/bin/lmq-device-c++)
set(CMAKE_AR arm-linux-gnueabi-ar CACHE FILEPATH "")
set(CMAKE_RANLIB arm-linux-gnueabi-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP arm-linux-gnueabi-strip CACHE FILEPATH "")

# Headers and libraries: the third-party ones first, then the kit's; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${LMQ_DEVICE_PREFIX} ${LMQ_DEVICE_SYSROOT}
                         ${LMQ_DEVICE_SYSROOT}/usr/local)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GCC's notes that C++ argument passing changed in GCC 7.1 concern code built by older
# compilers; every C++ object of the device build comes from this one.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${LMQ_DEVICE_PREFIX}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${LMQ_DEVICE_PREFIX}/lib")

# pkg-config reads only the package files written for this build (absolute paths).
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR} ${LMQ_DEVICE_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

