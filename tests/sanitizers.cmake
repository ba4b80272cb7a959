# sanitizers.cmake -- the environment every test runs in: SDL's dummy drivers, and in the
# sanitized build the sanitizers' runtime options.
#
# Any report ends its process with SIGABRT (abort_on_error), which no whole-program test can take
# for the game's own exit status 1, and every test binary and every game it starts fails on it.
# -fno-sanitize-recover=all already makes each UBSan finding fatal. LeakSanitizer runs at every
# exit and is not suppressed: the media the game never frees stay reachable through its globals,
# and SDL, SDL_mixer and the module player leave nothing unreachable with the dummy drivers.
set(ORBITSHARD_TEST_ENV SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
if(ORBITSHARD_SANITIZE)
    list(APPEND ORBITSHARD_TEST_ENV
        ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
        UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1)
endif()
