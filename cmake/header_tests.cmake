# header_tests.cmake -- the CTest cases of check_headers.cmake: the tree keeps to its layers, and
# each kind of bad include, planted in one file, is caught with its reason.
set(check_headers -P ${PROJECT_SOURCE_DIR}/cmake/check_headers.cmake)
add_test(NAME headers.layers
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} ${check_headers})

# name, FILE=INCLUDE, what the check says of it
set(planted_includes
    "rule_sees_the_saved_game|game/scoring.cpp=shell/saved_game.h|a rule file includes only"
    "rule_sees_the_drawing|game/world_update.cpp=gfx/gfx.h|a rule file includes only"
    "rule_sees_sdl|game/spawning.cpp=<SDL.h>|a rule file sees no SDL"
    "drawing_sees_the_world|gfx/text.cpp=game/world.h|it runs up the layers"
    "start_up_sees_the_world|shell/media.cpp=game/world.h|it runs up the layers"
    "play_sees_the_title|game/play_loop.cpp=title/title.h|only main and its session include it"
    "drawing_sees_the_saved_game|gfx/lines.cpp=shell/saved_game.h|only main and its session"
    "base_includes_the_project|base/trig.h=base/int_math.h|base/ includes nothing of the project"
    "bottom_includes_the_log|shell/screen.h=shell/log.h|a bottom header includes only base/"
    "unknown_header|gfx/text.cpp=gfx/nowhere.h|no header of src/"
    "cycle|gfx/gfx.h=gfx/ink.h|headers on or behind an include cycle")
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
