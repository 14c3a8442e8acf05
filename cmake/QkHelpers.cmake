# Small helpers shared by every component's CMakeLists.txt.

# qk_compile_alone(<source> ...): sources whose file-local names (constants,
# helpers in an unnamed namespace) another source of the same target also
# defines; the unity build compiles them on their own. Call it in the folder
# whose CMakeLists.txt lists them.
function(qk_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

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

# The platform libraries that libzfx (platform/framework) is made of. Each is
# compiled once, with its symbols visible, into the archive <name>_static
# (lib<name>.a); libzfx is linked from the same objects. A program or shared
# library either holds the archives' copies or uses libzfx, never both: one
# copy of each part per process. Everything links the part by its plain name,
# an interface that stands for libzfx in targets marked QK_ZFX (all that link
# libzfx, directly or through libraries such as libmailcore:
# qk_mark_zfx_users) and for the archive everywhere else. Other shared
# libraries keep the archives' symbols to themselves (--exclude-libs,
# top-level CMakeLists.txt), as the hidden default does for everything else.
set(QK_ZFX_PARTS qktools qkgraphics qkres qkstorage qkpicture qkcontrols qkui qkbrowsebox qkframework
  qkframeworkui)

# qk_add_zfx_part(<name> <sources>...): the archive <name>_static of one of
# QK_ZFX_PARTS and the interface <name> that everything else links; usage
# requirements go on <name>_static.
function(qk_add_zfx_part name)
  if(NOT name IN_LIST QK_ZFX_PARTS)
    message(FATAL_ERROR "qk_add_zfx_part(${name}): not one of QK_ZFX_PARTS")
  endif()
  add_library(${name}_static STATIC ${ARGN})
  set_target_properties(${name}_static PROPERTIES OUTPUT_NAME ${name}
    CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  # Nothing is interposed at run time: calls inside a library may be inlined.
  target_compile_options(${name}_static PRIVATE -fno-semantic-interposition)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE $<IF:$<BOOL:$<TARGET_PROPERTY:QK_ZFX>>,zfx,${name}_static>)
endfunction()

# _qk_links_zfx(<target> <out>): whether linking <target> brings in libzfx
# (through link libraries that are targets of this build; remembered per
# target).
function(_qk_links_zfx tgt out)
  get_property(_known GLOBAL PROPERTY _QK_LINKS_ZFX_${tgt} SET)
  if(_known)
    get_property(_r GLOBAL PROPERTY _QK_LINKS_ZFX_${tgt})
    set(${out} ${_r} PARENT_SCOPE)
    return()
  endif()
  # Guards against cycles of static libraries while this one is open.
  set_property(GLOBAL PROPERTY _QK_LINKS_ZFX_${tgt} OFF)
  set(_r OFF)
  if(tgt STREQUAL "zfx")
    set(_r ON)
  else()
    get_target_property(_type ${tgt} TYPE)
    get_target_property(_libs ${tgt} INTERFACE_LINK_LIBRARIES)
    if(NOT _libs)
      set(_libs "")
    endif()
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_own ${tgt} LINK_LIBRARIES)
      if(_own)
        list(APPEND _libs ${_own})
      endif()
    endif()
    foreach(_l ${_libs})
      if(_l MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
        set(_l ${CMAKE_MATCH_1})
      endif()
      # The parts' own choice (a generator expression) is what is decided
      # here; every other expression is skipped as well.
      if(_l MATCHES "\\$<" OR NOT TARGET ${_l})
        continue()
      endif()
      get_target_property(_aliased ${_l} ALIASED_TARGET)
      if(_aliased)
        set(_l ${_aliased})
      endif()
      get_target_property(_imported ${_l} IMPORTED)
      if(_imported)
        continue()
      endif()
      _qk_links_zfx(${_l} _sub)
      if(_sub)
        set(_r ON)
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY _QK_LINKS_ZFX_${tgt} ${_r})
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

function(_qk_targets_below dir out)
  get_property(_all DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subs})
    _qk_targets_below(${_s} _more)
    list(APPEND _all ${_more})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

# qk_mark_zfx_users(): marks QK_ZFX every program and shared library of the
# build that links libzfx, directly or through other libraries, so that it
# takes QK_ZFX_PARTS from libzfx alone. Called once every target exists.
function(qk_mark_zfx_users)
  _qk_targets_below(${PROJECT_SOURCE_DIR} _all)
  foreach(_t ${_all})
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" OR _t STREQUAL "zfx")
      continue()
    endif()
    _qk_links_zfx(${_t} _links)
    if(_links)
      set_property(TARGET ${_t} PROPERTY QK_ZFX ON)
    endif()
  endforeach()
endfunction()
