# lint_tests.cmake -- CTest cases (label lint) that check the source itself: shellcheck over every
# shell file, and cppcheck over the game's code. Each skips, saying why, where its tool is not
# installed (./test.sh installs both).
add_test(NAME lint.shellcheck
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/shellcheck.sh" "${PROJECT_SOURCE_DIR}")

# cppcheck's checks of faults (warning: uninitialised or out-of-range use, undefined shifts),
# of needless copies (performance) and of what differs between the handheld's 32-bit ARM and a
# desktop (portability); not its style checks, which argue with the house style. What it reports
# that is not a fault is listed, each with why, in cppcheck-suppressions.txt.
find_program(ORBITSHARD_CPPCHECK cppcheck)
if(ORBITSHARD_CPPCHECK)
    add_test(NAME lint.cppcheck
        COMMAND ${ORBITSHARD_CPPCHECK} --quiet --std=c++17 --language=c++
                --enable=warning,performance,portability --inline-suppr --error-exitcode=1
                -I src --suppressions-list=${CMAKE_CURRENT_LIST_DIR}/cppcheck-suppressions.txt src
        # The suppressions name files from the top of the tree.
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
else()
    add_test(NAME lint.cppcheck
        COMMAND sh -c "echo 'lint.cppcheck: SKIPPED: cppcheck is not installed (Debian package cppcheck; ./test.sh installs it)'; exit 77")
endif()
set_tests_properties(lint.shellcheck lint.cppcheck PROPERTIES LABELS lint SKIP_RETURN_CODE 77
    TIMEOUT 300)
