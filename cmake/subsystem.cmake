# lmq_subsystem_library(NAME SOURCES...): one static library per subsystem folder. A folder
# whose sources are not written yet gives an interface library, so the tree still configures.
function(lmq_subsystem_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# lmq_subsystem_target(SUBSYSTEM OUT): the library of a subsystem folder, which its tests and
# fuzz targets link (with what it links itself, and nothing above it).
function(lmq_subsystem_target sub out)
  if(sub STREQUAL "desktop")
    set(${out} inkview PARENT_SCOPE)
  else()
    set(${out} lmq_${sub} PARENT_SCOPE)
  endif()
endfunction()
