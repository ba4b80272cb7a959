# uninstall.cmake -- removes every file an installation listed in its manifest.
# Usage: [DESTDIR=<dir>] cmake -DMANIFEST=<build>/install_manifest.txt -P uninstall.cmake
# The manifest lists the paths without DESTDIR: give the same DESTDIR as to the installation.
# Directories that end up empty are removed only inside a directory named orbitshard, so shared
# ones like share/applications stay.
if(NOT DEFINED MANIFEST)
    message(FATAL_ERROR "uninstall: pass -DMANIFEST=<path of install_manifest.txt>")
endif()
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "uninstall: no manifest at ${MANIFEST}; nothing was installed from here")
endif()

file(STRINGS "${MANIFEST}" installed_files)
set(own_dirs "")
foreach(listed IN LISTS installed_files)
    set(path "$ENV{DESTDIR}${listed}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE "${path}")
    else()
        message(STATUS "Already gone: ${path}")
    endif()
    get_filename_component(dir "${path}" DIRECTORY)
    while(dir MATCHES "/orbitshard(/|$)")
        list(APPEND own_dirs "${dir}")
        get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
endforeach()

# Deepest first, so that a directory is empty once its subdirectories are gone.
list(REMOVE_DUPLICATES own_dirs)
list(SORT own_dirs ORDER DESCENDING)
foreach(dir IN LISTS own_dirs)
    file(GLOB entries LIST_DIRECTORIES true "${dir}/*")
    if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT entries)
        file(REMOVE_RECURSE "${dir}")
    endif()
endforeach()
