# header_tests.cmake -- the CTest cases of check_headers.cmake: the tree keeps to its layers and
# uses what it includes, and each kind of bad include, planted in one file, is caught with its
# reason.
set(check_headers -P ${PROJECT_SOURCE_DIR}/cmake/check_headers.cmake)
add_test(NAME headers.layers
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} ${check_headers})

# name, FILE=INCLUDE, what the check says of it
set(planted_includes
    "rule_sees_the_saved_game|world/scoring.cpp=app/saved_game.h|world/ does not include app/"
    "rule_sees_the_drawing|world/world_update.cpp=gfx/gfx.h|world/ does not include gfx/"
    "rule_sees_sdl|world/spawning.cpp=<SDL.h>|world/ sees no SDL"
    "rule_sees_sdl_through_a_header|world/scoring.cpp=platform/pad.h|world/ sees no SDL, which that header includes"
    "play_sees_sdl|loop/play_loop.cpp=<SDL.h>|loop/ sees no SDL"
    "title_sees_sdl_through_a_header|loop/title_screen.cpp=platform/screen.h|loop/ sees no SDL, which that header includes"
    "drawing_sees_the_world|gfx/text.cpp=world/world.h|gfx/ does not include world/"
    "start_up_sees_the_world|platform/media.cpp=world/world.h|platform/ does not include world/"
    "play_sees_the_session|loop/play_loop.cpp=app/session.h|loop/ does not include app/"
    "drawing_sees_the_saved_game|gfx/lines.cpp=app/saved_game.h|gfx/ does not include app/"
    "base_includes_the_platform|base/trig.h=platform/log.h|base/ includes nothing above it"
    "platform_sees_the_drawing|platform/screen.h=gfx/gfx.h|platform/ does not include gfx/"
    "unknown_header|gfx/text.cpp=gfx/nowhere.h|no header of src/"
    "unused_include|world/world_update.cpp=base/ship_shape.h|it uses nothing of it"
    "cycle|gfx/gfx.h=gfx/gfx_internal.h|headers on or behind an include cycle")
foreach(planted IN LISTS planted_includes)
    string(REPLACE "|" ";" fields "${planted}")
    list(GET fields 0 name)
    list(GET fields 1 plant)
    list(GET fields 2 reason)
    string(REPLACE "=" " includes " expected "${plant}")
    if(name STREQUAL "cycle")
        set(expected "")
    else()
        string(APPEND expected ": ")
    endif()
    string(REGEX REPLACE "([][.+*?^$()])" "\\\\\\1" expected "${expected}${reason}")
    add_test(NAME headers.catches.${name} COMMAND ${CMAKE_COMMAND}
        -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DPLANT=${plant} ${check_headers})
    set_tests_properties(headers.catches.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
