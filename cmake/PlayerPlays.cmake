# The player-only plays of the shipped game from launch, played in the window as well as headless: the escape
# ends on the game-over interstitial's test card, the death on the game-over panel. The sanitizer build plays
# them headless only; in its window they would take most of a CI run on two cores.
if(NOT HE_SANITIZE AND COMMAND he_screenshot)
  set(HE_SCREEN_SIZE 640x360)
  set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/scripts/house_escape.txt)
  he_screenshot(house_escape
    bright 0.93 0.02 0.05 0.09         # the card's close control
    detail 0.3 0.45 0.4 0.1 10)        # and its caption
  set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/scripts/house_death.txt)
  he_screenshot(house_death
    detail 0.33 0.26 0.34 0.14 12      # "Game over"
    bright 0.36 0.56 0.28 0.1)         # the main-menu button's text
  unset(HE_SCREEN_SCRIPT)
  unset(HE_SCREEN_SIZE)
endif()
# The simulated player: a few seeds per level must each play from launch to an ending, a seed played twice
# the same play; `cmake --build build/<dir> --target difficulty_curve` plays the README's 200 seeds a level.
find_package(Python3 COMPONENTS Interpreter)
set(HE_SIM_PYTHON python3)
if(Python3_Interpreter_FOUND)
  set(HE_SIM_PYTHON ${Python3_EXECUTABLE})
endif()
# The sanitizer build, where a play costs twenty times as much, plays one seed a level and leaves the
# curve's checks (a seed played twice alike, seeds that differ, a hide, an escape) to the normal build: what
# it looks for is a fault in the simulated player or the game it plays, which every level's play reaches.
set(_sim_args --seeds 3 --jobs 3 --check)
if(HE_SANITIZE)
  set(_sim_args --seeds 1 --jobs 3)
endif()
add_test(NAME sim.curve_short
  COMMAND ${HE_SIM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/difficulty_curve.py --bin $<TARGET_FILE:house-escape>
          ${_sim_args}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_custom_target(difficulty_curve
  COMMAND ${HE_SIM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/difficulty_curve.py --bin $<TARGET_FILE:house-escape>
          --seeds 200 --jobs 6
  DEPENDS house-escape
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  USES_TERMINAL)
