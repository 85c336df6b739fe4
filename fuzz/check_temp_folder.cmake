# Runs a fuzz target that writes its inputs to files over its corpus, with TMPDIR set to a fresh
# folder that already holds the work folder of a process no longer running (as a crashed run
# leaves it), and fails unless the folder is empty afterwards.
#   cmake -DFUZZER=<target> -DCORPUS=<folder> -DWORK=<folder> -P check_temp_folder.cmake
file(REMOVE_RECURSE "${WORK}")
# No process has a pid this large (the kernel's pid_max is at most 4194304).
set(stale "${WORK}/lmq-fuzz-99999998")
file(MAKE_DIRECTORY "${stale}")
file(WRITE "${stale}/book.cbz" "left by a crash")
set(ENV{TMPDIR} "${WORK}")
execute_process(COMMAND "${FUZZER}" -runs=0 "${CORPUS}" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed over ${CORPUS}: ${status}")
endif()
file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
if(left)
  message(FATAL_ERROR "left in the temporary folder: ${left}")
endif()
