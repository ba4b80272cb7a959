# windows_tests.cmake -- the Windows build of the tests (scripts/windows-check.sh cross-builds it
# and runs it under wine in one process): the test program alone, with the POSIX calls it makes
# in Windows' means or failing (test_posix.h). No library is preloaded into a game there, and
# the whole-program tests, which start the game, are left out by name where it runs.
target_sources(orbitshard_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/test_posix.cpp)
target_include_directories(orbitshard_tests BEFORE PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/windows)
target_compile_options(orbitshard_tests PRIVATE
    "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/support/windows/test_posix.h")
# Helpers used only by tests that need the media tool, which is not built here.
target_compile_options(orbitshard_tests PRIVATE -Wno-unused-function)
# No handheld build and no preloaded library here.
target_compile_definitions(orbitshard_tests PRIVATE
    ORBITSHARD_HANDHELD_BINARY="" ORBITSHARD_READY_LIBRARY="" ORBITSHARD_SAVE_FAULTS_LIBRARY="")
include(${CMAKE_CURRENT_SOURCE_DIR}/support/harness_wraps.cmake)
foreach(symbol IN LISTS HARNESS_WRAPPED ORBITSHARD_TESTS_WRAPPED)
    target_link_options(orbitshard_tests PRIVATE "-Wl,--wrap=${symbol}")
endforeach()
