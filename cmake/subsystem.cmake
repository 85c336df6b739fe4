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

# lmq_library_under_test(SUBSYSTEM OUT): the library a test or fuzz target of the subsystem
# folder links. Image, archive, settings and desktop need only their own subsystem; the others
# link the whole viewer, whose subsystems call each other.
function(lmq_library_under_test sub out)
  if(sub STREQUAL "image")
    set(${out} lmq_image PARENT_SCOPE)
  elseif(sub STREQUAL "archive")
    set(${out} lmq_archive PARENT_SCOPE)
  elseif(sub STREQUAL "settings")
    set(${out} lmq_settings PARENT_SCOPE)
  elseif(sub STREQUAL "desktop")
    set(${out} inkview PARENT_SCOPE)
  else()
    set(${out} lmq_app PARENT_SCOPE)
  endif()
endfunction()
