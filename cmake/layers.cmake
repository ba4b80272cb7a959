# layers.cmake -- the layers of src/, read by the build (which compiles the rules without SDL) and
# by the header check (check_headers.cmake), so that both keep to one map.
# From the bottom up; a file includes headers of its own folder and of the folders below it.
# base/ holds headers that include nothing of the project.
set(ORBITSHARD_LAYERS base shell gfx game title)
# The platform pieces and the world's data, which everything above may include: they include
# only base/.
set(ORBITSHARD_BOTTOM_HEADERS
    shell/screen_size.h shell/screen.h shell/log.h shell/sound.h shell/pacing.h shell/buttons.h
    shell/window.h shell/platform.h
    game/world.h)
# The files of game/ that are no rules: the play loop, which polls SDL's events and paces the
# frames, and the frame's drawing through gfx/. Every other file of game/ is a rule file: it is
# compiled without SDL and includes only base/, the bottom headers and the rules' own headers.
set(ORBITSHARD_GAME_LOOP_FILES
    game/play_loop.h game/play_loop.cpp game/frame_render.h game/frame_render.cpp)
set(ORBITSHARD_RULE_HEADERS game/rules.h game/world.h)
# The top of the program, whose includes alone run up the layers: main's session runs the title
# screen and play, and the saved game reads and writes the world. Only main and its session
# include title/ and the saved game's header.
set(ORBITSHARD_TOP_FILES shell/main.cpp shell/session.cpp)
set(ORBITSHARD_UPWARD_INCLUDES
    shell/session.cpp=title/title.h shell/session.cpp=game/play_loop.h
    shell/saved_game.h=game/world.h shell/saved_game.cpp=game/world.h)
