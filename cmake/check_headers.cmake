# check_headers.cmake -- run by CTest as `cmake -DSOURCE_DIR=<repository> -P check_headers.cmake`:
# the headers under src/ include one another in one direction only (no cycle), and the headers
# at the bottom (the platform pieces and the world's data) include no header of the project.
cmake_minimum_required(VERSION 3.25)
set(BOTTOM_HEADERS
    shell/screen_size.h shell/screen.h shell/log.h shell/sound.h shell/pacing.h shell/buttons.h
    shell/window.h shell/platform.h
    game/world.h game/int_math.h)

file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h)
set(failures "")
foreach(header IN LISTS headers)
    file(STRINGS ${SOURCE_DIR}/src/${header} lines REGEX "^#include \"")
    set(includes "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
        list(APPEND includes ${included})
    endforeach()
    set(includes_of_${header} ${includes})
    if(header IN_LIST BOTTOM_HEADERS AND includes)
        string(APPEND failures "${header} is at the bottom yet includes ${includes}\n")
    endif()
endforeach()

# Takes away, round after round, every header whose includes are all taken; what stays is on a
# cycle or includes one that is.
set(left ${headers})
set(progress TRUE)
while(left AND progress)
    set(progress FALSE)
    foreach(header IN LISTS left)
        set(ready TRUE)
        foreach(included IN LISTS includes_of_${header})
            if(included IN_LIST left)
                set(ready FALSE)
            endif()
        endforeach()
        if(ready)
            list(REMOVE_ITEM left ${header})
            set(progress TRUE)
        endif()
    endforeach()
endwhile()
if(left)
    string(APPEND failures "headers on or behind an include cycle: ${left}\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
list(LENGTH headers count)
message(STATUS "${count} headers, included in one direction")
