if(VELMORA_SANITIZER STREQUAL "")
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "Sanitizer builds use clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(VELMORA_SANITIZER STREQUAL "address")
  set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  # Instrument everything for coverage so libFuzzer targets can steer; they add
  # -fsanitize=fuzzer at link time themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
elseif(VELMORA_SANITIZER STREQUAL "thread")
  set(VELMORA_SANITIZER_FLAGS -fsanitize=thread)
else()
  message(FATAL_ERROR "VELMORA_SANITIZER must be empty, address or thread")
endif()

add_compile_options(${VELMORA_SANITIZER_FLAGS} -fno-omit-frame-pointer -g)
add_link_options(${VELMORA_SANITIZER_FLAGS})

set(VELMORA_BUILD_TOOLS OFF CACHE BOOL "" FORCE)
set(VELMORA_BUILD_BENCH OFF CACHE BOOL "" FORCE)
