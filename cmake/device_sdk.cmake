# The device build: the viewer alone, compiled against our own platform/inkview.h and linked to
# the reader's own libinkview.so of a firmware's sysroot of the vendor's kit, LMQ_DEVICE_SDK
# (usr/local/lib/libinkview.so). No desktop stand-in, no tests, no samples. The book-state
# library is not linked: the viewer looks it up at run time on the reader.
# scripts/device/build.sh configures it (with cmake/device-toolchain.cmake).
set(LMQ_DEVICE_INKVIEW ${LMQ_DEVICE_SDK}/usr/local/lib/libinkview.so)
if(NOT EXISTS ${LMQ_DEVICE_INKVIEW})
  message(FATAL_ERROR "LMQ_DEVICE_SDK: ${LMQ_DEVICE_INKVIEW} not found")
endif()
add_library(inkview SHARED IMPORTED GLOBAL)
set_target_properties(inkview PROPERTIES IMPORTED_LOCATION ${LMQ_DEVICE_INKVIEW}
                      IMPORTED_NO_SONAME ON)
# Some libraries the platform library needs itself are missing from a trimmed kit (libcrypto,
# libgcc_s): the linker leaves their symbols to the reader, and scripts/device/check-abi.sh
# compares the viewer's own undefined symbols with what each firmware's libraries export.
add_link_options(-Wl,--allow-shlib-undefined -Wl,--as-needed)
message(STATUS "Device build: linking ${LMQ_DEVICE_INKVIEW}")
