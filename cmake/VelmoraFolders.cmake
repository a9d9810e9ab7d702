# The project's folders of tests, benchmarks and tools: every sub-folder with its own
# CMakeLists.txt joins the build, and a test folder defines its programs in one call.

# Adds every direct sub-folder of the current folder that holds a CMakeLists.txt.
function(velmora_add_subfolders)
  file(GLOB folder_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(folder_file ${folder_files})
    get_filename_component(folder ${folder_file} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# One test program of a group and its ctest tests, in one configuration of the build:
#
#   velmora_add_test_group(<target>
#     [IN_BUILD main|address|thread]   the configuration it belongs to (default main, the
#                                      build without a sanitizer); elsewhere nothing is defined
#     [SOURCES <files>...]             default: every *.cpp of the folder
#     [LINKS <targets>...]             besides velmora-test-main
#     [DEFINITIONS <definitions>...]
#     [SYSTEM_INCLUDES <dirs>...]
#     [DISCOVERY_TIMEOUT <seconds>]    default 60
#     [DISCOVERY <gtest_discover_tests arguments>...])
function(velmora_add_test_group target)
  cmake_parse_arguments(GROUP "" "IN_BUILD;DISCOVERY_TIMEOUT"
    "SOURCES;LINKS;DEFINITIONS;SYSTEM_INCLUDES;DISCOVERY" ${ARGN})
  if(NOT GROUP_IN_BUILD)
    set(GROUP_IN_BUILD main)
  endif()
  set(this_build main)
  if(VELMORA_SANITIZER)
    set(this_build ${VELMORA_SANITIZER})
  endif()
  if(NOT this_build STREQUAL GROUP_IN_BUILD)
    return()
  endif()

  if(NOT GROUP_SOURCES)
    file(GLOB GROUP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT GROUP_DISCOVERY_TIMEOUT)
    set(GROUP_DISCOVERY_TIMEOUT 60)
  endif()

  add_executable(${target} ${GROUP_SOURCES})
  target_link_libraries(${target} PRIVATE ${GROUP_LINKS} velmora-test-main)
  if(GROUP_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${GROUP_DEFINITIONS})
  endif()
  if(GROUP_SYSTEM_INCLUDES)
    target_include_directories(${target} SYSTEM PRIVATE ${GROUP_SYSTEM_INCLUDES})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${GROUP_DISCOVERY_TIMEOUT} ${GROUP_DISCOVERY})
endfunction()

# The VST3 SDK headers that come with JUCE, for code that talks to a bundle directly.
set(VELMORA_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
