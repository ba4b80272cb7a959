# uninstall.cmake -- removes every file an installation listed in its manifest, then the
# directories the installation recorded as created by itself, where they are left empty.
# Usage: [DESTDIR=<dir>] cmake -DMANIFEST=<build>/install_manifest.txt
#            [-DDIRECTORIES=<build>/install_directories.txt] -P uninstall.cmake
# Both lists name paths without DESTDIR: give the same DESTDIR as to the installation. A
# directory that is not recorded is never removed, so shared ones like share/applications, and
# any that existed before the installation, stay.
if(NOT DEFINED MANIFEST)
    message(FATAL_ERROR "uninstall: pass -DMANIFEST=<path of install_manifest.txt>")
endif()
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "uninstall: no manifest at ${MANIFEST}; nothing was installed from here")
endif()

file(STRINGS "${MANIFEST}" installed_files)
foreach(listed IN LISTS installed_files)
    set(path "$ENV{DESTDIR}${listed}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE "${path}")
    else()
        message(STATUS "Already gone: ${path}")
    endif()
endforeach()

if(NOT DEFINED DIRECTORIES OR NOT EXISTS "${DIRECTORIES}")
    message(STATUS "No record of the directories the installation created: they stay")
    return()
endif()
file(STRINGS "${DIRECTORIES}" created_dirs)
# Deepest first, so that a directory is empty once its subdirectories are gone.
list(SORT created_dirs ORDER DESCENDING)
foreach(listed IN LISTS created_dirs)
    set(dir "$ENV{DESTDIR}${listed}")
    file(GLOB entries LIST_DIRECTORIES true "${dir}/*")
    if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT entries)
        message(STATUS "Removing: ${dir}/")
        file(REMOVE_RECURSE "${dir}")
    endif()
endforeach()
