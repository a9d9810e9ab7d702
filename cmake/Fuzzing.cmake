# libFuzzer targets of the address-sanitizer build (ASan + UBSan; the whole build is
# instrumented with -fsanitize=fuzzer-no-link). Each fuzzer is a ctest test that runs for a
# bounded time over its seed corpus and fails on any finding.
#
#   velmora_add_fuzzer(<name> SOURCES <files...> SEEDS <seed dirs...> [SECONDS <n>] [MAX_LEN <bytes>])
#
# New inputs that libFuzzer finds go to a corpus folder in the build tree, never to the seeds.
function(velmora_add_fuzzer name)
  cmake_parse_arguments(FUZZ "" "SECONDS;MAX_LEN" "SOURCES;SEEDS" ${ARGN})
  if(NOT FUZZ_SECONDS)
    set(FUZZ_SECONDS 60)
  endif()
  if(NOT FUZZ_MAX_LEN)
    set(FUZZ_MAX_LEN 16384)
  endif()

  add_executable(${name} ${FUZZ_SOURCES})
  velmora_use_shared_code(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)

  set(work_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work_corpus})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${FUZZ_SECONDS} -max_len=${FUZZ_MAX_LEN} -timeout=20
            -rss_limit_mb=2048 -print_final_stats=1 ${work_corpus} ${FUZZ_SEEDS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
