# web.cmake -- the browser build: the game as site/index.html with its script, its WebAssembly
# and its media, the music rendered from the module (web/render_music.py) as the browser cannot
# play it.
find_program(ORBITSHARD_OPENMPT123 openmpt123 REQUIRED)
find_program(ORBITSHARD_OGGENC oggenc REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ORBITSHARD_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(ORBITSHARD_WEB_MEDIA ${CMAKE_CURRENT_BINARY_DIR}/web-media)
set(ORBITSHARD_WEB_MUSIC ${ORBITSHARD_WEB_MEDIA}/data/music/decision.ogg)
# Every medium but the module goes as it is; the PNG icons are the page's own, beside it.
set(ORBITSHARD_WEB_MEDIA_DIRS images icons sounds)
set(ORBITSHARD_WEB_COPIED "")
set(ORBITSHARD_WEB_COPY_COMMANDS "")
foreach(dir IN LISTS ORBITSHARD_WEB_MEDIA_DIRS)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/${dir}/*)
    list(FILTER files EXCLUDE REGEX "[.]png$")
    list(APPEND ORBITSHARD_WEB_COPIED ${files})
    list(APPEND ORBITSHARD_WEB_COPY_COMMANDS COMMAND ${CMAKE_COMMAND} -E make_directory
        ${ORBITSHARD_WEB_MEDIA}/data/${dir} COMMAND ${CMAKE_COMMAND} -E copy ${files}
        ${ORBITSHARD_WEB_MEDIA}/data/${dir})
endforeach()
# The page's files beside the game's: the manifest and its icons, and the offline worker.
file(GLOB ORBITSHARD_WEB_ICONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/*.png)
set(ORBITSHARD_WEB_SITE_FILES ${ORBITSHARD_WEB_DIR}/manifest.webmanifest ${ORBITSHARD_WEB_DIR}/sw.js
    ${ORBITSHARD_WEB_ICONS})
list(APPEND ORBITSHARD_WEB_COPY_COMMANDS COMMAND ${CMAKE_COMMAND} -E make_directory
    ${CMAKE_CURRENT_BINARY_DIR}/site COMMAND ${CMAKE_COMMAND} -E copy ${ORBITSHARD_WEB_SITE_FILES}
    ${CMAKE_CURRENT_BINARY_DIR}/site)
list(APPEND ORBITSHARD_WEB_COPIED ${ORBITSHARD_WEB_SITE_FILES})

# The media as the page's files hold them: the module's place taken by its rendering.
add_custom_command(OUTPUT ${ORBITSHARD_WEB_MUSIC}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORBITSHARD_WEB_MEDIA}/data/music
    COMMAND ${Python3_EXECUTABLE} ${ORBITSHARD_WEB_DIR}/render_music.py
            ${PROJECT_SOURCE_DIR}/data/music/decision.s3m ${ORBITSHARD_WEB_MUSIC}
    DEPENDS ${ORBITSHARD_WEB_DIR}/render_music.py ${PROJECT_SOURCE_DIR}/data/music/decision.s3m
    COMMENT "Rendering the music for the browser" VERBATIM)
set(ORBITSHARD_WEB_STAMP ${CMAKE_CURRENT_BINARY_DIR}/web-media.stamp)
add_custom_command(OUTPUT ${ORBITSHARD_WEB_STAMP}
    ${ORBITSHARD_WEB_COPY_COMMANDS}
    COMMAND ${CMAKE_COMMAND} -E touch ${ORBITSHARD_WEB_STAMP}
    DEPENDS ${ORBITSHARD_WEB_COPIED} ${ORBITSHARD_WEB_MUSIC} VERBATIM)
add_custom_target(orbitshard_web_media DEPENDS ${ORBITSHARD_WEB_STAMP})
add_dependencies(orbitshard orbitshard_web_media)

set_target_properties(orbitshard PROPERTIES
    OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/site
    LINK_DEPENDS "${ORBITSHARD_WEB_DIR}/shell.html;${ORBITSHARD_WEB_DIR}/sw.js;${ORBITSHARD_WEB_DIR}/manifest.webmanifest;${ORBITSHARD_WEB_DIR}/pre.js;${ORBITSHARD_WEB_DIR}/touch.js;${ORBITSHARD_WEB_DIR}/library.js;${ORBITSHARD_WEB_STAMP}")
# ASYNCIFY lets the title and play loops sleep in SDL_Delay as they do everywhere else, and a save
# wait for the browser's storage (the two imports of web/library.js); the html
# minifier of this emscripten fails on the page, which is small anyway. The browser decodes the
# images as the page loads (the preload plugins), as SDL's image loading here needs. The two
# scripts given before the game's are each named whole (SHELL:), as CMake folds a repeated flag.
target_link_options(orbitshard PRIVATE
    -sASYNCIFY "-sASYNCIFY_IMPORTS=['orbitshard_fetch_saved_game','orbitshard_keep_saved_game']"
    -sMINIFY_HTML=0
    --shell-file ${ORBITSHARD_WEB_DIR}/shell.html
    "SHELL:--pre-js ${ORBITSHARD_WEB_DIR}/pre.js" "SHELL:--pre-js ${ORBITSHARD_WEB_DIR}/touch.js"
    --js-library ${ORBITSHARD_WEB_DIR}/library.js
    --use-preload-plugins --preload-file ${ORBITSHARD_WEB_MEDIA}/data@/data)
# Every file of the page is asked for with a token of the build's content.
add_custom_command(TARGET orbitshard POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${ORBITSHARD_WEB_DIR}/stamp_site.py ${CMAKE_CURRENT_BINARY_DIR}/site
    VERBATIM)
# The linker's JavaScript optimiser needs Debian's acorn (node-acorn), which a node from outside
# Debian does not look for.
if(IS_DIRECTORY /usr/share/nodejs/acorn)
    set_target_properties(orbitshard PROPERTIES
        CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
endif()

# ORBITSHARD_WASM_TESTS: the unit tests, the scripted-play harness and the golden replays
# compiled to WebAssembly and run under node (scripts/wasm-check.sh), as the ARM check runs them
# under emulation: the rules, the loops and the drawing with the page's C library generator, on
# surfaces in memory as the desktop's dummy driver makes them (tests/node/memory_surface.cpp), as
# the browser's SDL draws only into a page's canvas. What needs a page or another process skips,
# each with its reason, from the one table of tests/node/not_under_node.cpp.
option(ORBITSHARD_WASM_TESTS "Build the tests for node" OFF)
if(ORBITSHARD_WASM_TESTS)
    enable_testing()
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    file(GLOB ORBITSHARD_WEB_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/*.cpp ${PROJECT_SOURCE_DIR}/tests/node/*.cpp)
    # The window's caption and full screen are the desktop's (the browser's SDL declares the
    # caption otherwise), and so is the choice between two desktop libraries.
    list(REMOVE_ITEM ORBITSHARD_WEB_TEST_SOURCES
        ${PROJECT_SOURCE_DIR}/tests/support/record_replays.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/compat_library.cpp
        ${PROJECT_SOURCE_DIR}/tests/unit/test_window.cpp)
    add_executable(orbitshard_tests ${ORBITSHARD_WEB_TEST_SOURCES})
    target_include_directories(orbitshard_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
        ${PROJECT_SOURCE_DIR}/tests/node)
    target_link_libraries(orbitshard_tests PRIVATE orbitshard_core gtest)
    # The helper programs and libraries of the desktop's suite are not built here; the tests that
    # start them skip.
    target_compile_definitions(orbitshard_tests PRIVATE
        ORBITSHARD_HANDHELD=0 ORBITSHARD_HANDHELD_BINARY="" ORBITSHARD_SANITIZE=0
        ORBITSHARD_BINARY="$<TARGET_FILE:orbitshard>" ORBITSHARD_READY_LIBRARY=""
        ORBITSHARD_SAVE_FAULTS_LIBRARY="" ORBITSHARD_TEST_VERSION="${PROJECT_VERSION}"
        ORBITSHARD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    include(${PROJECT_SOURCE_DIR}/tests/support/harness_wraps.cmake)
    # quit_ends_program(), as tests/node/node_platform.cpp answers it.
    foreach(symbol IN LISTS HARNESS_WRAPPED ITEMS _Z17quit_ends_programv)
        target_link_options(orbitshard_tests PRIVATE "-Wl,--wrap=${symbol}")
    endforeach()
    # The tests read the sources' files (the replays, the media) through node's own file system.
    # What the browser's SDL lacks altogether (Mix_SetMusicPosition) ends the test that calls it.
    target_link_options(orbitshard_tests PRIVATE -sASYNCIFY -sNODERAWFS=1 --profiling-funcs
        "-sASYNCIFY_IMPORTS=['orbitshard_fetch_saved_game','orbitshard_keep_saved_game']" -sEXIT_RUNTIME=1
        -sALLOW_MEMORY_GROWTH=1
        -sERROR_ON_UNDEFINED_SYMBOLS=0 "SHELL:--js-library ${ORBITSHARD_WEB_DIR}/library.js"
        "SHELL:--js-library ${PROJECT_SOURCE_DIR}/tests/node/node_library.js"
        --pre-js ${ORBITSHARD_WEB_DIR}/node_pre.js)
    if(IS_DIRECTORY /usr/share/nodejs/acorn)
        set_target_properties(orbitshard_tests PROPERTIES
            CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs")
    endif()
    # node 18 and later would fetch the WebAssembly as from a web server, and fail.
    set_target_properties(orbitshard_tests PROPERTIES
        CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch")
    include(GoogleTest)
    gtest_discover_tests(orbitshard_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    # Every test once more in one process, in a new order at each run (the seed is printed), as
    # the desktop's suite runs them.
    add_test(NAME tests.one_process_shuffled COMMAND orbitshard_tests --gtest_shuffle)
    set_tests_properties(tests.one_process_shuffled PROPERTIES TIMEOUT 300 COST 10000)
endif()
