# The game in a real X window (an Xvfb server of its own) played with real mouse and key events: the menu,
# a look drag, a walk and the first key picked up with the use button. Pictures, the log and the state dump
# land in build/<dir>/window/. Skipped (77) only where no X server can start.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(HE_WINDOW_PYTHON ${Python3_EXECUTABLE})
else()
  set(HE_WINDOW_PYTHON python3)
endif()

add_test(NAME window.real_input
  COMMAND ${HE_WINDOW_PYTHON} ${CMAKE_SOURCE_DIR}/tests/window/real_input.py $<TARGET_FILE:house-escape>
          ${CMAKE_BINARY_DIR}/window
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set(HE_WINDOW_ENV "")
# As for the screenshots: the software GL driver keeps a few blocks to the end that the leak check cannot
# name; every other sanitizer check still runs.
if(HE_SANITIZE)
  list(APPEND HE_WINDOW_ENV "ASAN_OPTIONS=detect_leaks=0")
endif()
set_tests_properties(window.real_input PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "${HE_WINDOW_ENV}")
# A look drag that runs off the screen's edge turns as far as one that stays on it.
add_test(NAME window.look_drag
  COMMAND ${HE_WINDOW_PYTHON} ${CMAKE_SOURCE_DIR}/tests/window/look_drag.py $<TARGET_FILE:house-escape>
          ${CMAKE_BINARY_DIR}/window/look_drag
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(window.look_drag PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "${HE_WINDOW_ENV}")
