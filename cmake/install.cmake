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
# The media lie apart from share/orbitshard: with the prefix ~/.local that is the player's own
# directory, where the launcher keeps its link `data` to them. A build tree configured when the
# media went to share/orbitshard/data, that very link's path, is moved to the new place.
set(orbitshard_media_default "${CMAKE_INSTALL_DATADIR}/games/orbitshard/data")
set(ORBITSHARD_MEDIA_DIR "${orbitshard_media_default}" CACHE STRING
    "Where the media go, relative to the prefix")
if(ORBITSHARD_MEDIA_DIR STREQUAL "${CMAKE_INSTALL_DATADIR}/orbitshard/data")
    set_property(CACHE ORBITSHARD_MEDIA_DIR PROPERTY VALUE "${orbitshard_media_default}")
endif()
set(ORBITSHARD_ICON_DIR "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
set(ORBITSHARD_METAINFO_DIR "${CMAKE_INSTALL_DATADIR}/metainfo")
set(ORBITSHARD_APPLICATIONS_DIR "${CMAKE_INSTALL_DATADIR}/applications")
set(ORBITSHARD_MAN6_DIR "${CMAKE_INSTALL_MANDIR}/man6")

# Before anything is installed, the directories below the prefix that this installation is about
# to create are recorded beside the manifest, so that uninstall removes those and only those: a
# directory that was there before, the prefix and its parents all stay. What an earlier
# installation into the same tree recorded and still exists stays recorded, so installing twice
# loses nothing.
set(orbitshard_destinations "${ORBITSHARD_GAME_DIR}" "${ORBITSHARD_MEDIA_DIR}"
    "${ORBITSHARD_ICON_DIR}" "${ORBITSHARD_METAINFO_DIR}" "${CMAKE_INSTALL_BINDIR}"
    "${ORBITSHARD_APPLICATIONS_DIR}" "${ORBITSHARD_MAN6_DIR}")
install(CODE "
    set(orbitshard_destinations \"${orbitshard_destinations}\")
    set(orbitshard_media_source \"${PROJECT_SOURCE_DIR}/data\")
    set(orbitshard_media_dir \"${ORBITSHARD_MEDIA_DIR}\")
    set(orbitshard_record_stem \"${PROJECT_BINARY_DIR}/install_directories\")
" COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})
install(CODE [[
    file(GLOB_RECURSE media_entries LIST_DIRECTORIES true RELATIVE "${orbitshard_media_source}"
        "${orbitshard_media_source}/*")
    foreach(entry IN LISTS media_entries)
        if(IS_DIRECTORY "${orbitshard_media_source}/${entry}")
            list(APPEND orbitshard_destinations "${orbitshard_media_dir}/${entry}")
        endif()
    endforeach()
    # Named like the manifest that CMake writes for the same installation.
    if(CMAKE_INSTALL_COMPONENT)
        set(record "${orbitshard_record_stem}_${CMAKE_INSTALL_COMPONENT}.txt")
    else()
        set(record "${orbitshard_record_stem}.txt")
    endif()
    file(TO_CMAKE_PATH "${CMAKE_INSTALL_PREFIX}" prefix)
    string(REGEX REPLACE "/+$" "" prefix "${prefix}")
    string(APPEND prefix "/")
    string(LENGTH "${prefix}" prefix_length)

    # The first line names the DESTDIR: the lines after it are paths inside that tree.
    set(destdir_line "#DESTDIR=$ENV{DESTDIR}")
    set(created "")
    if(EXISTS "${record}")
        file(STRINGS "${record}" earlier)
        list(POP_FRONT earlier earlier_destdir_line)
        foreach(dir IN LISTS earlier)
            string(SUBSTRING "${dir}" 0 ${prefix_length} head)
            if(earlier_destdir_line STREQUAL destdir_line AND head STREQUAL prefix AND
               IS_DIRECTORY "$ENV{DESTDIR}${dir}")
                list(APPEND created "${dir}")
            endif()
        endforeach()
    endif()
    foreach(dir IN LISTS orbitshard_destinations)
        if(NOT IS_ABSOLUTE "${dir}")
            set(dir "${prefix}${dir}")
        endif()
        while(NOT EXISTS "$ENV{DESTDIR}${dir}")
            string(SUBSTRING "${dir}" 0 ${prefix_length} head)
            string(LENGTH "${dir}" length)
            if(NOT head STREQUAL prefix OR length LESS_EQUAL prefix_length)
                break()
            endif()
            list(APPEND created "${dir}")
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES created)
    list(PREPEND created "${destdir_line}")
    list(JOIN created "\n" lines)
    file(WRITE "${record}" "${lines}\n")
]] COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})

install(TARGETS orbitshard
    RUNTIME DESTINATION "${ORBITSHARD_GAME_DIR}"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})
# The PNG icons are the browser page's (its home-screen icons), which the game never loads.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
    DESTINATION "${ORBITSHARD_MEDIA_DIR}"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT}
    PATTERN "*.png" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/data/icons/orbitshard.svg"
    DESTINATION "${ORBITSHARD_ICON_DIR}"
    RENAME "${ORBITSHARD_APP_ID}.svg"
    COMPONENT ${ORBITSHARD_INSTALL_COMPONENT})

# Where the project is published, with its screenshots (docs/title.png, docs/play.png) below
# it; the software centres show both. The project owns no domain yet, hence "invalid" again.
set(ORBITSHARD_HOMEPAGE "https://orbitshard.invalid/" CACHE STRING
    "The project's web page, ending in /, below which docs/title.png and docs/play.png lie")
configure_file("${PROJECT_SOURCE_DIR}/dist/orbitshard.metainfo.xml.in"
    "${PROJECT_BINARY_DIR}/dist/${ORBITSHARD_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dist/${ORBITSHARD_APP_ID}.metainfo.xml"
    DESTINATION "${ORBITSHARD_METAINFO_DIR}"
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
orbitshard_installed_path(applications_dir "${ORBITSHARD_APPLICATIONS_DIR}")
orbitshard_installed_path(man6_dir "${ORBITSHARD_MAN6_DIR}")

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
    # The settings ./play.sh sources, carried by the launcher so that it stands alone.
    file(READ "${orbitshard_templates}/launch-settings.sh" ORBITSHARD_LAUNCH_SETTINGS)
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

# CMake has no uninstall of its own: this removes what the last `cmake --install` listed, and the
# directories the installations recorded as their own.
add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
            "-DDIRECTORIES=${PROJECT_BINARY_DIR}/install_directories.txt"
            -P "${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake"
    COMMENT "Removing the files listed in install_manifest.txt"
    VERBATIM)
