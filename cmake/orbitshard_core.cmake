# orbitshard_core.cmake -- what every build of the game shares (the main build and the fuzzers'):
# the language standard, the flags its behaviour depends on, SDL and SDL_mixer (through
# pkg-config, or the browser's own), Xlib where there is one, and the library orbitshard_core of
# every source but main, the rules among them compiled without SDL. Include it after the build's
# own add_compile_options, so that they reach the library too.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The line rasteriser's single-precision steps must each round on their own.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
# GCC on 32-bit ARM notes, at every std::sort of doubles, an argument-passing change of GCC 7.1;
# everything here is built by one compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    add_compile_options(-Wno-psabi)
endif()
# Off by default, so that a newer compiler's new warning never stops a user's build; the test
# suites turn it on.
option(ORBITSHARD_WERROR "Make every compiler warning an error" OFF)
if(ORBITSHARD_WERROR)
    add_compile_options(-Werror)
endif()

if(EMSCRIPTEN)
    # The browser build has the compiler's own SDL 1.2 and SDL_mixer; pkg-config would find the
    # desktop's, whose headers do not fit it.
    add_library(orbitshard_web_sdl INTERFACE)
    target_include_directories(orbitshard_web_sdl INTERFACE ${EMSCRIPTEN_SYSROOT}/include/SDL)
    target_link_options(orbitshard_web_sdl INTERFACE -sUSE_SDL=1)
    set(ORBITSHARD_SDL_TARGETS orbitshard_web_sdl)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
    pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
    set(ORBITSHARD_SDL_TARGETS PkgConfig::SDL_MIXER PkgConfig::SDL)
endif()

get_filename_component(ORBITSHARD_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# Windows: the POSIX calls of the shared files in Windows' means (cmake/windows_posix), put before
# every C++ file; the C++ and threads runtimes linked in, so that only SDL's DLLs lie beside the
# game.
if(WIN32)
    set(ORBITSHARD_WINDOWS_POSIX ${ORBITSHARD_ROOT}/cmake/windows_posix)
    include_directories(${ORBITSHARD_WINDOWS_POSIX})
    add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${ORBITSHARD_WINDOWS_POSIX}/windows_posix.h>")
    add_link_options(-static)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(core_folders ${ORBITSHARD_LAYERS})
list(REMOVE_ITEM core_folders base ${ORBITSHARD_RULES_FOLDER})
list(TRANSFORM core_folders PREPEND ${ORBITSHARD_ROOT}/src/ OUTPUT_VARIABLE core_globs)
list(TRANSFORM core_globs APPEND /*.cpp)
file(GLOB ORBITSHARD_CORE_SOURCES CONFIGURE_DEPENDS ${core_globs})
list(REMOVE_ITEM ORBITSHARD_CORE_SOURCES ${ORBITSHARD_ROOT}/src/app/main.cpp)
# A page differs from a program at the points of platform/platform.h.
if(EMSCRIPTEN)
    list(REMOVE_ITEM ORBITSHARD_CORE_SOURCES ${ORBITSHARD_ROOT}/src/platform/platform_native.cpp)
    list(APPEND ORBITSHARD_CORE_SOURCES ${ORBITSHARD_ROOT}/web/platform_web.cpp)
endif()
# The rules see no SDL: their folder is compiled without its include path, and the stand-in
# headers of cmake/no_sdl stop the build with an error if one of them reaches an SDL header all
# the same.
file(GLOB ORBITSHARD_RULE_SOURCES CONFIGURE_DEPENDS
    ${ORBITSHARD_ROOT}/src/${ORBITSHARD_RULES_FOLDER}/*.cpp)
add_library(orbitshard_rules OBJECT ${ORBITSHARD_RULE_SOURCES})
target_include_directories(orbitshard_rules PRIVATE
    ${ORBITSHARD_ROOT}/cmake/no_sdl ${ORBITSHARD_ROOT}/src)
if(WIN32)
    list(APPEND ORBITSHARD_CORE_SOURCES ${ORBITSHARD_WINDOWS_POSIX}/windows_posix.cpp)
endif()
add_library(orbitshard_core STATIC ${ORBITSHARD_CORE_SOURCES} $<TARGET_OBJECTS:orbitshard_rules>)
# The handheld's driver numbers its pad and buttons as the game reads them, and its screen never
# loses the focus; a desktop build reads a pad SDL knows as those buttons.
option(ORBITSHARD_HANDHELD "Build for the GP2X handheld: no pad translation, no focus rule" OFF)
target_compile_definitions(orbitshard_core PRIVATE ORBITSHARD_HANDHELD=$<BOOL:${ORBITSHARD_HANDHELD}>)
# Builds without a floating-point unit, and the handheld's, draw sloped lines' rows with integers
# anyway; this asks for them elsewhere too, to try them where the suite runs fastest.
option(ORBITSHARD_INTEGER_ROWS "Sloped lines' rows from integers on any machine (the same pixels)" OFF)
if(ORBITSHARD_INTEGER_ROWS)
    target_compile_definitions(orbitshard_core PRIVATE ORBITSHARD_INTEGER_ROWS=1)
endif()
# What --version prints: the game project's version (the fuzzers' project has none).
target_compile_definitions(orbitshard_core PRIVATE ORBITSHARD_VERSION="${orbitshard_VERSION}")
target_include_directories(orbitshard_core PUBLIC ${ORBITSHARD_ROOT}/src)
target_link_libraries(orbitshard_core PUBLIC ${ORBITSHARD_SDL_TARGETS})
# On an X display a window reached with Alt+Enter is centred through Xlib; a system without X11
# (the handheld, a page) leaves it where SDL puts it.
if(NOT EMSCRIPTEN)
    find_package(X11)
endif()
if(X11_FOUND)
    target_compile_definitions(orbitshard_core PRIVATE ORBITSHARD_X11=1)
    target_link_libraries(orbitshard_core PUBLIC X11::X11)
endif()
