# e2e_tests.cmake -- CTest cases (label e2e) that play the real game in an X server of their own,
# with real key presses, screenshots and the mixer's real output, run by e2e_test.sh.
find_package(X11)
if(X11_FOUND)
    # Sends a window the close request a window manager would; Xvfb runs none.
    add_executable(orbitshard-close-window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/close_window.cpp)
    target_link_libraries(orbitshard-close-window PRIVATE X11::X11)
    set(ORBITSHARD_CLOSE_WINDOW_TOOL $<TARGET_FILE:orbitshard-close-window>)
    # Tells whether a client holds the pointer grabbed.
    add_executable(orbitshard-pointer-free ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pointer_free.cpp)
    target_link_libraries(orbitshard-pointer-free PRIVATE X11::X11)
    set(ORBITSHARD_POINTER_FREE_TOOL $<TARGET_FILE:orbitshard-pointer-free>)
else()
    set(ORBITSHARD_CLOSE_WINDOW_TOOL -)
    set(ORBITSHARD_POINTER_FREE_TOOL -)
endif()

# Answers the test's questions of screenshots, saved games and recorded audio with the game's
# own drawing and saved-game code.
add_executable(orbitshard-e2e-probe ${CMAKE_CURRENT_SOURCE_DIR}/e2e/probe.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/guarded_screen.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/compat_library.cpp)
target_include_directories(orbitshard-e2e-probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(orbitshard-e2e-probe PRIVATE orbitshard_core)

# The pad case plays with a virtual pad preloaded into the game (CMakeLists.txt builds it where
# SDL 2's headers are).
if(TARGET orbitshard_virtual_pad)
    set(ORBITSHARD_VIRTUAL_PAD_TOOL $<TARGET_FILE:orbitshard_virtual_pad>)
else()
    set(ORBITSHARD_VIRTUAL_PAD_TOOL -)
endif()

set(ORBITSHARD_E2E_CASES play sound close_window full_screen_key whole_pixels window_settings
    bare_x_server)
# The handheld build reads no pad as a game controller and has no focus rule.
if(NOT ORBITSHARD_HANDHELD)
    list(APPEND ORBITSHARD_E2E_CASES pad focus_loss)
endif()
foreach(case IN LISTS ORBITSHARD_E2E_CASES)
    add_test(NAME e2e.${case}
        COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/e2e_test.sh" ${case}
                "$<TARGET_FILE:orbitshard>" "${PROJECT_SOURCE_DIR}/data"
                "$<TARGET_FILE:orbitshard-e2e-probe>" "${ORBITSHARD_CLOSE_WINDOW_TOOL}"
                "${CMAKE_COMMAND}" "${PROJECT_BINARY_DIR}" "${ORBITSHARD_INSTALL_COMPONENT}"
                "${CMAKE_INSTALL_BINDIR}" "${ORBITSHARD_VIRTUAL_PAD_TOOL}"
                "${ORBITSHARD_POINTER_FREE_TOOL}")
    set_tests_properties(e2e.${case} PROPERTIES
        LABELS e2e
        SKIP_RETURN_CODE 77
        TIMEOUT 240)
endforeach()
# They install the game, as the install tests do, from the same build tree and its manifest.
set_tests_properties(e2e.full_screen_key e2e.whole_pixels e2e.window_settings e2e.bare_x_server
    PROPERTIES RESOURCE_LOCK orbitshard_install)
# It times the first sound after a key press in the recorded audio; tests running beside it on a
# busy machine can delay the game's frames past what a player would notice.
set_tests_properties(e2e.sound PROPERTIES RUN_SERIAL TRUE)
