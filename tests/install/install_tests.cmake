# install_tests.cmake -- CTest cases for the installation, run by install_test.sh: a DESTDIR
# staging that is validated and then uninstalled, an uninstall beside directories that were there
# before, and the launcher run from installed prefixes.
set(ORBITSHARD_INSTALL_CASES stage desktop_entry metainfo man_page uninstall uninstall_keeps_existing
    launcher launcher_window launcher_environment launcher_race
    launcher_options launcher_home_prefix
    launcher_read_only_dir presentation_settings)
foreach(case IN LISTS ORBITSHARD_INSTALL_CASES)
    add_test(NAME install.${case}
        COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/install_test.sh" ${case}
                "${CMAKE_COMMAND}" "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}"
                "${ORBITSHARD_INSTALL_COMPONENT}" "${ORBITSHARD_APP_ID}"
                "${CMAKE_CURRENT_BINARY_DIR}/install-test"
                "${CMAKE_INSTALL_BINDIR}" "${ORBITSHARD_GAME_DIR}" "${ORBITSHARD_MEDIA_DIR}")
    # Every case installs from the same build tree, whose staged files and manifest they share.
    set_tests_properties(install.${case} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
        SKIP_RETURN_CODE 77
        RESOURCE_LOCK orbitshard_install
        TIMEOUT 120)
endforeach()
set_tests_properties(install.stage PROPERTIES FIXTURES_SETUP orbitshard_staged)
set_tests_properties(install.desktop_entry install.metainfo install.man_page
    PROPERTIES FIXTURES_REQUIRED orbitshard_staged)
set_tests_properties(install.uninstall PROPERTIES FIXTURES_CLEANUP orbitshard_staged)
