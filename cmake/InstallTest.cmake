# cmake -DBUILD=... -DPREFIX=... -DSCRIPT=... -P InstallTest.cmake
# Installs the build into PREFIX and plays SCRIPT with the installed game from a folder of its own, far
# from the sources and the build; then plays it again with one installed scene taken away, which must
# fail naming the installed file: the game reads the prefix's data and nothing else.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}): ${err}")
endif()
foreach(f bin/house-escape bin/house-escape-premium share/house-escape/scenes/gameplay.json
          share/house-escape/assets/localization/en.json)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "${f} was not installed")
  endif()
endforeach()
set(elsewhere "${PREFIX}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")
file(COPY "${SCRIPT}" DESTINATION "${elsewhere}")
get_filename_component(name "${SCRIPT}" NAME)
set(run "${PREFIX}/bin/house-escape" --headless --fresh-prefs --quiet --script ${name})
execute_process(COMMAND ${run} WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed game failed ${name} (${code}): ${err}")
endif()
file(REMOVE "${PREFIX}/share/house-escape/scenes/loading.json")
execute_process(COMMAND ${run} WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE code ERROR_VARIABLE err)
string(FIND "${err}" "${PREFIX}/share/house-escape/scenes/loading.json" named)
if(NOT code EQUAL 2 OR named LESS 0)
  message(FATAL_ERROR "without its installed first scene the game did not fail on it (${code}): ${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message("the installed game played ${name} from ${elsewhere} on its installed data")
