# layers.cmake -- the layers of src/, read by the build (which compiles the rules without SDL) and
# by the header check (check_headers.cmake), so that both keep to one map.
# Each folder is a layer and names the folders below it that its files may include; a file also
# includes headers of its own folder. Nothing else runs between folders.
# base/      headers of plain arithmetic and the screen's size, including nothing of the project
# platform/  what the game asks of SDL: the screen, sound, the log, input devices, files, media
# gfx/       drawing on the screen's surface
# world/     the world and its rules, compiled without SDL: they never see the drawing or input
# loop/      the play loop, a frame's drawing and the title screen
# app/       main, the session that runs the loops, the saved game
set(ORBITSHARD_LAYERS base platform gfx world loop app)
set(ORBITSHARD_BELOW_base "")
set(ORBITSHARD_BELOW_platform base)
set(ORBITSHARD_BELOW_gfx base platform)
set(ORBITSHARD_BELOW_world base platform)
set(ORBITSHARD_BELOW_loop base platform gfx world)
set(ORBITSHARD_BELOW_app base platform gfx world loop)
# The folder of the rules, compiled without SDL.
set(ORBITSHARD_RULES_FOLDER world)
# The folders whose files include no SDL header, not even through a header of the project: the
# rules, and the loops, which read the game's own input and ask the platform for the screen.
set(ORBITSHARD_NO_SDL_FOLDERS world loop)
