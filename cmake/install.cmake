# install.cmake -- installs the game for the desktop: the game binary (off PATH), its media, the
# launcher, the menu entry, icon, metainfo and manual page; and adds an `uninstall` target.
include(GNUInstallDirs)

# Reverse-DNS id of the menu entry, the icon and the metainfo. The project owns no domain name,
# so the id sits under the reserved top-level domain "invalid", which can never name anyone.
set(ORBITSHARD_APP_ID "invalid.orbitshard.Orbitshard")
# All rules are in one named component, so that the install tests can install with a manifest of
# their own and leave install_manifest.txt, which `uninstall` reads, to real installations.
set(ORBITSHARD_INSTALL_COMPONENT orbitshard)

set(ORBITSHARD_GAME_DIR "${CMAKE_INSTALL_LIBEXECDIR}/orbitshard")
# A distribution may keep a game's media apart from other programs' (Debian: share/games).
set(ORBITSHARD_MEDIA_DIR "${CMAKE_INSTALL_DATADIR}/orbitshard/data" CACHE STRING
    "Where the media go, relative to the prefix")

install(TARGETS orbitshard
    RUNTIME DESTINATION "${ORBITSHARD_GAME_DIR}"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
    DESTINATION "${ORBITSHARD_MEDIA_DIR}"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})
install(FILES "${PROJECT_SOURCE_DIR}/data/icons/orbitshard.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME "${ORBITSHARD_APP_ID}.svg"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})

configure_file("${PROJECT_SOURCE_DIR}/dist/orbitshard.metainfo.xml.in"
    "${PROJECT_BINARY_DIR}/dist/${ORBITSHARD_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dist/${ORBITSHARD_APP_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})

# The path an install directory will have, with the prefix left to be read while installing:
# `cmake --install --prefix` may choose another one than the configured CMAKE_INSTALL_PREFIX.
function(orbitshard_installed_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "\${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
orbitshard_installed_path(game_dir "${ORBITSHARD_GAME_DIR}")
orbitshard_installed_path(media_dir "${ORBITSHARD_MEDIA_DIR}")
orbitshard_installed_path(bin_dir "${CMAKE_INSTALL_BINDIR}")
orbitshard_installed_path(applications_dir "${CMAKE_INSTALL_DATADIR}/applications")
orbitshard_installed_path(man6_dir "${CMAKE_INSTALL_MANDIR}/man6")

# The launcher, the menu entry and the manual page name installed paths, so they are filled in
# while installing, each with the quoting of its own format.
install(CODE "
    set(ORBITSHARD_GAME \"${game_dir}/orbitshard\")
    set(ORBITSHARD_MEDIA \"${media_dir}\")
    set(ORBITSHARD_LAUNCHER \"${bin_dir}/orbitshard\")
    set(ORBITSHARD_APP_ID \"${ORBITSHARD_APP_ID}\")
    set(ORBITSHARD_VERSION \"${PROJECT_VERSION}\")
    set(orbitshard_templates \"${PROJECT_SOURCE_DIR}/dist\")
    set(orbitshard_staged \"${PROJECT_BINARY_DIR}/dist\")
    set(orbitshard_bin_dir \"${bin_dir}\")
    set(orbitshard_applications_dir \"${applications_dir}\")
    set(orbitshard_man6_dir \"${man6_dir}\")
" COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})
install(CODE [[
    # Shell: inside single quotes only a single quote needs care.
    string(REPLACE "'" "'\\''" ORBITSHARD_GAME_SH "${ORBITSHARD_GAME}")
    string(REPLACE "'" "'\\''" ORBITSHARD_MEDIA_SH "${ORBITSHARD_MEDIA}")
    configure_file("${orbitshard_templates}/orbitshard.sh.in" "${orbitshard_staged}/orbitshard" @ONLY)
    file(INSTALL "${orbitshard_staged}/orbitshard" DESTINATION "${orbitshard_bin_dir}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)

    # Desktop entry: a quoted Exec argument escapes " ` $ and \, then every backslash is doubled
    # once more as in any string value, and % would start a field code.
    set(exec "${ORBITSHARD_LAUNCHER}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(ORBITSHARD_LAUNCHER_EXEC "\"${exec}\"")
    configure_file("${orbitshard_templates}/orbitshard.desktop.in"
        "${orbitshard_staged}/${ORBITSHARD_APP_ID}.desktop" @ONLY)
    file(INSTALL "${orbitshard_staged}/${ORBITSHARD_APP_ID}.desktop"
        DESTINATION "${orbitshard_applications_dir}")

    # Manual page: a backslash is roff's escape, and a plain - may be set as a hyphen.
    foreach(name ORBITSHARD_GAME ORBITSHARD_MEDIA ORBITSHARD_LAUNCHER)
        string(REPLACE "\\" "\\e" ${name} "${${name}}")
        string(REPLACE "-" "\\-" ${name} "${${name}}")
    endforeach()
    configure_file("${orbitshard_templates}/orbitshard.6.in" "${orbitshard_staged}/orbitshard.6" @ONLY)
    file(INSTALL "${orbitshard_staged}/orbitshard.6" DESTINATION "${orbitshard_man6_dir}")
]] COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})

# CMake has no uninstall of its own: this removes what the last `cmake --install` listed.
add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
            -P "${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake"
    COMMENT "Removing the files listed in install_manifest.txt"
    VERBATIM)
