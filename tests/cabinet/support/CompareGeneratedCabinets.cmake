# Runs the cabinet generator into a scratch folder and compares what it writes with the
# committed assets, byte for byte. Called by ctest with CABGEN, ASSETS and SCRATCH set.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${CABGEN}" "${SCRATCH}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cabgen failed: ${status}")
endif()
foreach(name open_1x12_ceramic.wav open_1x12_alnico.wav closed_4x12_heavy.wav)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}" "${ASSETS}/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "assets/${name} is not what the generator writes: regenerate it with cabgen")
  endif()
endforeach()
