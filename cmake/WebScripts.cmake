# The web build's headless runner, under node, plays each shipped script to the same log and exit code as
# the desktop binary. The runner comes from tools/web.sh (./test.sh runs it); without it the tests are
# skipped and say why.
# The sanitizer build checks the same code as the normal one: comparing the logs once is enough.
if(HE_SANITIZE)
  return()
endif()
set(HE_WEB_BUILD "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "the web build whose headless runner web.script.* run")
find_program(HE_NODE node)
foreach(script ${RUNNER_SCRIPTS})
  get_filename_component(sname ${script} NAME_WE)
  add_test(NAME web.script.${sname}
    COMMAND ${CMAKE_COMMAND} -DDESKTOP=$<TARGET_FILE:house-escape> -DNODE=${HE_NODE}
            -DRUNNER=${HE_WEB_BUILD}/house-escape-headless.js -DSCRIPT=${script}
            -DWORK=${CMAKE_BINARY_DIR}/web-script-${sname} -P ${CMAKE_SOURCE_DIR}/cmake/WebCompare.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(web.script.${sname} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: no (node|web build)")
endforeach()
