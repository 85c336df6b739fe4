# The device build: the viewer alone, compiled against our own platform/inkview.h and linked to
# the reader's own libinkview.so from the SDK folder LMQ_DEVICE_SDK (lib/libinkview.so, with the
# libraries it needs itself in lib/ as well). No desktop stand-in, no tests, no samples. The
# book-state library is not linked: the viewer looks it up at run time on the reader.
set(LMQ_DEVICE_INKVIEW ${LMQ_DEVICE_SDK}/lib/libinkview.so)
if(NOT EXISTS ${LMQ_DEVICE_INKVIEW})
  message(FATAL_ERROR "LMQ_DEVICE_SDK: ${LMQ_DEVICE_INKVIEW} not found")
endif()
add_library(inkview SHARED IMPORTED GLOBAL)
set_target_properties(inkview PROPERTIES IMPORTED_LOCATION ${LMQ_DEVICE_INKVIEW}
                      IMPORTED_NO_SONAME ON)
# The linker resolves libinkview.so's own dependencies in the SDK's folder; the program finds
# the platform's libraries where the reader keeps them, and its own beside it, never in the SDK.
add_link_options(-Wl,-rpath-link,${LMQ_DEVICE_SDK}/lib)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/lib")
message(STATUS "Device build: linking ${LMQ_DEVICE_INKVIEW}")
