# Small helpers shared by every component's CMakeLists.txt.

# qk_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable whose
# cases are registered with CTest one by one. The test sees the build folder
# as the compile definition QK_TEST_BIN_DIR.
function(qk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QK_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QK_TEST_BIN_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qk_install_resources(<dir>): copies a component's res/*.json next to the
# built libraries (lib/res), where the resource manager looks for them.
function(qk_install_resources dir)
  file(GLOB _res CONFIGURE_DEPENDS ${dir}/*.json)
  foreach(_f ${_res})
    get_filename_component(_n ${_f} NAME)
    configure_file(${_f} ${QK_RES_DIR}/${_n} COPYONLY)
  endforeach()
endfunction()
