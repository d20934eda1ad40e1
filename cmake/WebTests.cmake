# The web build in a real browser: Debian's headless Chromium with a phone emulated loads the release
# folder build/web/site from tools/web_serve.py on 127.0.0.1 and plays it by touch (tests/web/web_test.py),
# held sideways and upright, and changes the play settings, which a reload of the page, a killed browser, a
# small quota and a private window must keep as they were or as changed. `release` checks the folder and
# how it is served (no browser); `install` the manifest, the service worker, Get Premium and the start
# without a network, in one browser session. Pictures and the page's console land in
# build/<dir>/web-browser-*/.
# Skipped (77), and saying why, only where there is no web build, no chromium or no python3-websocket:
# tools/web.sh provides all three.
set(HE_WEB_BUILD "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "the web build the browser tests load")
# Debian's interpreter, which has Debian's python3-websocket; another python3 first on the PATH may not.
find_program(HE_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HE_WEB_PYTHON)
  set(HE_WEB_PYTHON python3)
endif()
# The page is the web build's whichever build folder runs the test, so the sanitizer build would only load
# the same page again.
if(HE_SANITIZE)
  return()
endif()
foreach(phone release install landscape portrait reload store)
  add_test(NAME web.browser.${phone}
    COMMAND ${HE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/web_test.py ${HE_WEB_BUILD}
            ${CMAKE_BINARY_DIR}/web-browser-${phone} ${phone}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # Software GL on a shared machine draws a few frames a second; the waits are on what the page shows.
  set_tests_properties(web.browser.${phone} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS web)
endforeach()
