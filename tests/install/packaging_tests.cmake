# packaging_tests.cmake -- CTest cases for the Debian packaging kept in debian/.
add_test(NAME packaging.changelog_version
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/changelog_test.sh"
            "${PROJECT_SOURCE_DIR}/debian/changelog" "${PROJECT_VERSION}" "${ORBITSHARD_RELEASE_DATE}")
