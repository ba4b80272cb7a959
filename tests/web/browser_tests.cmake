# browser_tests.cmake -- the page of the browser build (scripts/build-web.sh), served on
# 127.0.0.1 and played in headless Chromium against this build's pictures. ORBITSHARD_WEB_SITE
# names the page's folder; without it, or without Chromium, the test skips and says why.
set(ORBITSHARD_WEB_SITE "" CACHE PATH "The browser build's page (its site folder) to test")
# Debian's selenium belongs to Debian's python, whatever python comes first on the PATH.
find_program(ORBITSHARD_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ORBITSHARD_WEB_SITE)
    add_test(NAME web.browser
        COMMAND sh -c "echo 'browser: no page to test (scripts/build-web.sh, then ORBITSHARD_WEB_SITE)'; exit 77")
elseif(NOT ORBITSHARD_SYSTEM_PYTHON)
    add_test(NAME web.browser
        COMMAND sh -c "echo 'browser: needs Debian python3 with selenium (scripts/install-deps.sh web)'; exit 77")
else()
    add_test(NAME web.browser
        COMMAND ${ORBITSHARD_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/browser_test.py
                --site "${ORBITSHARD_WEB_SITE}" --reference $<TARGET_FILE:orbitshard-web-reference>
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/browser-test)
endif()
set_tests_properties(web.browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
