# pelterra_add_test(NAME SOURCES... LIBS...): one GoogleTest executable, registered with CTest.
# Tests whose name contains "Xvfb" need a display; the test command runs every test under Xvfb.
# RUN_SERIAL: the tests drive the real pointer or keyboard of the shared display, so no other
# test's window may open over theirs meanwhile.
# PROGRAM: the tests use the built program folder (PELTERRA_PROGRAM_DIR): its data files and the
# web process extension, which the build makes before them.
# Without BUILD_TESTING it makes nothing; a folder wraps its other test-only targets itself.
include(GoogleTest)

function(pelterra_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "RUN_SERIAL;PROGRAM" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_PROGRAM)
    target_compile_definitions(${name} PRIVATE PELTERRA_PROGRAM_DIR="${PELTERRA_PROGRAM_DIR}")
    add_dependencies(${name} program_data pelterra-web-extension translations)
  endif()
  set(properties TIMEOUT 300)
  if(ARG_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
