# scripts_tests.cmake -- CTest cases for the quick-start scripts, run by scripts_test.sh on
# copies of play.sh and test.sh with stand-ins for the package installer and the suites.
foreach(case IN ITEMS play_without_display play_settings test_summary build_deb_refusals)
    add_test(NAME scripts.${case}
        COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/scripts_test.sh" ${case}
                "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/scripts-test")
    set_tests_properties(scripts.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endforeach()
# The reader of ctest's JUnit reports (scripts/ctest_results.py), on a real ctest run.
find_program(ORBITSHARD_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(ORBITSHARD_SYSTEM_PYTHON)
    add_test(NAME scripts.ctest_results
        COMMAND ${ORBITSHARD_SYSTEM_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/ctest_results_test.py"
                "${PROJECT_SOURCE_DIR}" "${CMAKE_COMMAND}" "${CMAKE_CTEST_COMMAND}")
else()
    add_test(NAME scripts.ctest_results
        COMMAND sh -c "echo 'scripts.ctest_results: SKIPPED: needs python3 (Debian package python3)'; exit 77")
endif()
set_tests_properties(scripts.ctest_results PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
