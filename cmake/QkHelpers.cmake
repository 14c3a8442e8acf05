# Small helpers shared by every component's CMakeLists.txt.

# qk_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable whose
# cases are registered with CTest one by one. Tests link qktesting (TempDir,
# file helpers) and see two compile definitions: QK_TEST_BIN_DIR, the build
# folder, and QK_TEST_SRC_DIR, the folder of the CMakeLists.txt that declares
# them, so fixtures are found from any working directory.
function(qk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QK_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qktesting GTest::gtest GTest::gtest_main)
  # In the sanitizer build the common test headers come precompiled from
  # qktesting (C++ only); optimised builds compile tests as before.
  set(_c_sources ${ARG_SOURCES})
  list(FILTER _c_sources INCLUDE REGEX "\\.c$")
  if(QK_SANITIZE AND NOT _c_sources)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM qktesting)
    # Programs built with other macros (GLib's large-file ones) parse the
    # headers themselves, without a warning.
    set_target_properties(${name} PROPERTIES PCH_WARN_INVALID OFF)
  endif()
  target_compile_definitions(${name} PRIVATE QK_TEST_BIN_DIR="${CMAKE_BINARY_DIR}"
    QK_TEST_SRC_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qk_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <dir> [MAX_LEN <n>] [FLAGS ...]
#               [LSAN_SUPPRESSIONS <file>]):
# one libFuzzer target over a reader of outside bytes. SOURCES define
# LLVMFuzzerTestOneInput (and optionally LLVMFuzzerInitialize).
# LSAN_SUPPRESSIONS names leaks of an outside library that LeakSanitizer is
# to ignore, in the seed replay and in scripts/fuzz's runs of this target.
# - With QK_FUZZ (scripts/fuzz, clang): the executable fuzz_<name>, listed in
#   <build>/fuzz-targets.txt as "name|target|corpus|max_len|flags|suppressions"
#   so that scripts/fuzz finds every target without a list of its own.
# - With QK_BUILD_TESTS: fuzz_<name>_replay, the same sources with a main that
#   feeds every seed in CORPUS (a folder relative to the calling CMakeLists.txt)
#   to the entry point; CTest runs it as fuzz_<name>_seeds.
function(qk_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN;LSAN_SUPPRESSIONS" "SOURCES;LIBS;FLAGS" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  get_filename_component(_corpus ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT IS_DIRECTORY ${_corpus})
    message(FATAL_ERROR "qk_add_fuzzer(${name}): no seed folder ${_corpus}")
  endif()
  set(_supp "")
  if(ARG_LSAN_SUPPRESSIONS)
    get_filename_component(_supp ${ARG_LSAN_SUPPRESSIONS} ABSOLUTE
      BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(QK_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    string(REPLACE ";" " " _flags "${ARG_FLAGS}")
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt
      "${name}|fuzz_${name}|${_corpus}|${ARG_MAX_LEN}|${_flags}|${_supp}\n")
  endif()
  if(QK_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${ARG_SOURCES})
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS} qkfuzzreplay)
    add_test(NAME fuzz_${name}_seeds COMMAND fuzz_${name}_replay ${_corpus})
    set(_env "QT_QPA_PLATFORM=offscreen")
    if(_supp)
      list(APPEND _env "LSAN_OPTIONS=suppressions=${_supp}")
    endif()
    set_tests_properties(fuzz_${name}_seeds PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()

# qk_install_resources(<dir>): copies a component's res/*.json and the
# pictures they name (res/*.png) next to the built libraries (lib/res), where
# the resource manager looks for them.
function(qk_install_resources dir)
  file(GLOB _res CONFIGURE_DEPENDS ${dir}/*.json ${dir}/*.png)
  foreach(_f ${_res})
    get_filename_component(_n ${_f} NAME)
    configure_file(${_f} ${QK_RES_DIR}/${_n} COPYONLY)
  endforeach()
endfunction()
