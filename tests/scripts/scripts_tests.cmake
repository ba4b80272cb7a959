# scripts_tests.cmake -- CTest cases for the quick-start scripts, run by scripts_test.sh on
# copies of play.sh and test.sh with stand-ins for the package installer and the suites.
foreach(case IN ITEMS play_without_display play_settings test_summary build_deb_refusals)
    add_test(NAME scripts.${case}
        COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/scripts_test.sh" ${case}
                "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/scripts-test")
    set_tests_properties(scripts.${case} PROPERTIES TIMEOUT 120)
endforeach()
