# dressup_test(NAME SOURCES... LIBS ...): one GoogleTest binary, one CTest entry.
# Tests that read packaged data find it through DRESSUP_SOURCE_DIR.
#
# Every test's temporary folders (TMPDIR) go under the build's test-tmp/, made afresh before a
# run and removed after it, so data folders, servers' databases and screenshots that a crashed or
# killed test leaves behind never pile up in the machine's /tmp.
set(DRESSUP_TEST_TMP "${CMAKE_BINARY_DIR}/test-tmp")
if(NOT TEST test_tmp_setup)
  add_test(NAME test_tmp_setup COMMAND ${CMAKE_COMMAND} -E make_directory ${DRESSUP_TEST_TMP})
  add_test(NAME test_tmp_cleanup COMMAND ${CMAKE_COMMAND} -E rm -rf ${DRESSUP_TEST_TMP})
  set_tests_properties(test_tmp_setup PROPERTIES FIXTURES_SETUP test_tmp)
  set_tests_properties(test_tmp_cleanup PROPERTIES FIXTURES_CLEANUP test_tmp)
endif()

function(dressup_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE DRESSUP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TMPDIR=${DRESSUP_TEST_TMP}"
                       FIXTURES_REQUIRED test_tmp TIMEOUT 600)
endfunction()
