# sanitizers.cmake -- the environment every test runs in: SDL's dummy drivers, and in the
# sanitized build the sanitizers' runtime options.
#
# Any report ends its process with SIGABRT (abort_on_error), which no whole-program test can take
# for the game's own exit status 1, and every test binary and every game it starts fails on it.
# -fno-sanitize-recover=all already makes each UBSan finding fatal.
#
# LeakSanitizer runs at every exit. The media the game never frees stay reachable through its
# globals; the one leak found in a library, SDL_mixer's for a refused module, is suppressed by its
# function's frame in lsan.supp. Frames of SDL and SDL_mixer have no frame pointers, so the stacks
# of allocations are taken by the full unwinder (fast_unwind_on_malloc=0): only then do they reach
# the library's function, and the game's own frames, past SDL's.
set(ORBITSHARD_TEST_ENV SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
if(ORBITSHARD_SANITIZE)
    list(APPEND ORBITSHARD_TEST_ENV
        ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0
        LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0
        UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1)
endif()
