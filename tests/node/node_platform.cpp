// node_platform.cpp -- for the suite under node: a quit ends the session as on the desktop, where
// the page's own answer (web/platform_web.cpp) shows the title again, so that a scripted session
// ends and its saved game can be read. Linked with --wrap (cmake/web.cmake); the name is
// quit_ends_program()'s as the compiler gives it.
extern "C" bool __wrap__Z17quit_ends_programv()
{
    return true;
}
