# Window screenshots: each script in tests/screens/ is played in the real window (SDL's offscreen video
# driver, Mesa's software GL, no sound card) and the picture is checked by screen-check. Pictures land in
# build/<dir>/screens/ for a look by eye.
set(HE_SCREEN_DIR ${CMAKE_BINARY_DIR}/screens)
file(MAKE_DIRECTORY ${HE_SCREEN_DIR})

add_executable(screen-check tests/screens/ScreenCheck.cpp)
target_include_directories(screen-check PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(screen-check PRIVATE stb)

# A few rendering threads each, so that shots taken side by side do not starve one another.
set(HE_SCREEN_ENV "SDL_VIDEODRIVER=offscreen;LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=4;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
# The software GL driver is loaded and unloaded at run time and keeps a few blocks to the end; the leak
# check cannot even name it. Every other sanitizer check still runs over the shots.
if(HE_SANITIZE)
  list(APPEND HE_SCREEN_ENV "ASAN_OPTIONS=detect_leaks=0")
endif()

# he_screenshot(NAME RULE...): renders tests/screens/NAME.txt and checks it with the rules of screen-check.
# A rule comparing with another shot names it bare ("darker-than house ..."); that shot is taken first.
# HE_SCREEN_SCRIPT, when set, plays that script instead (the shipped runner scenarios, played in the window);
# HE_SCREEN_SIZE sets the window size (1280x720 otherwise).
# The play leading up to a picture draws one frame in HE_SCREEN_DRAW_EVERY (all are played; the frames shot
# always draw): the software GL driver's drawing is nearly all of a shot's cost, and the picture comes out
# the same byte for byte. Set it to 1 to draw every frame of a play.
set(HE_SCREEN_DRAW_EVERY 30)
function(he_screenshot name)
  set(shot ${HE_SCREEN_DIR}/${name}.png)
  set(script ${CMAKE_SOURCE_DIR}/tests/screens/${name}.txt)
  if(HE_SCREEN_SCRIPT)
    set(script ${HE_SCREEN_SCRIPT})
  endif()
  set(size 1280x720)
  if(HE_SCREEN_SIZE)
    set(size ${HE_SCREEN_SIZE})
  endif()
  add_test(NAME screen.${name}.shot
    COMMAND house-escape --script ${script} --screenshot ${shot} --frames 2 --size ${size}
            --draw-every ${HE_SCREEN_DRAW_EVERY} --prefs ${HE_SCREEN_DIR}/${name}.prefs --fresh-prefs --quiet
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(screen.${name}.shot PROPERTIES FIXTURES_SETUP screen_${name} ENVIRONMENT "${HE_SCREEN_ENV}")
  set(rules "")
  set(needs screen_${name})
  set(compare OFF)
  foreach(word ${ARGN})
    if(compare)
      list(APPEND rules ${HE_SCREEN_DIR}/${word}.png)
      list(APPEND needs screen_${word})
      set(compare OFF)
    else()
      list(APPEND rules ${word})
      if(word STREQUAL "darker-than" OR word STREQUAL "brighter-than" OR word STREQUAL "finer-than")
        set(compare ON)
      endif()
    endif()
  endforeach()
  add_test(NAME screen.${name}.check COMMAND screen-check ${shot} ${rules})
  set_tests_properties(screen.${name}.check PROPERTIES FIXTURES_REQUIRED "${needs}")
endfunction()

# Regions are fractions of the picture: X Y W H from the top-left.
he_screenshot(main_menu
  not-black
  detail 0.36 0.38 0.28 0.38 15      # the Play, Settings and Quit buttons down the middle
  detail 0.28 0.07 0.44 0.13 12      # the title above them
  dark 0.0 0.4 0.3 0.3 20)           # nothing but the backdrop on the left
he_screenshot(house
  not-black
  detail 0.05 0.58 0.2 0.32 12       # the touch stick, bottom left
  bright 0.92 0.03 0.07 0.11         # the pause control, top right
  bright 0.02 0.03 0.13 0.11         # the hide counter, top left
  dark 0.3 0.6 0.4 0.3 32)           # nothing over the floor between the stick and the crouch button
he_screenshot(opening_fade
  darker-than house 0.2 0.3 0.6 0.6) # the house still rising out of black
he_screenshot(highlight
  not-black
  brighter-than unlit 0.51 0.25 0.12 0.5   # the storage door full-bright while looked at
  bright 0.83 0.6 0.1 0.16)                # and the use button with its icon, bottom right
he_screenshot(unlit not-black)
he_screenshot(cinematic
  not-black
  dark 0 0 0.2 0.1 1                 # the letterbox bars, black
  dark 0.8 0 0.2 0.1 1
  dark 0.3 0 0.4 0.1 1               # with no banner over the top one
  dark 0 0.9 1 0.1 1
  bright 0.44 0.7 0.12 0.16          # the fire burning between them
  flat 0.05 0.58 0.2 0.32 12)        # no touch stick while it plays
he_screenshot(chase
  not-black
  detail 0.44 0.38 0.12 0.4 6        # the killer in the middle of the hall
  brighter-than house 0.47 0.42 0.06 0.12)  # its head and chest
he_screenshot(gameover
  not-black
  detail 0.33 0.26 0.34 0.14 12      # "Game over"
  bright 0.36 0.56 0.28 0.1)         # the main-menu button's text

# Dark but readable: a player's own way into the house at each quality, a note read, the key in hand and the
# middle of the fireplace cinematic, each with a floor on the mean brightness (lit) and on its contrast
# (detail) where the player has to make something out.
foreach(quality low medium high)
  he_screenshot(start_${quality}
    lit 0.25 0.4 0.5 0.3 25          # the hall ahead in the flashlight, under the tip
    detail 0.25 0.4 0.5 0.3 7)       # walls, doorways and floor told apart
endforeach()
# Each quality draws the hall finer than the one below it, each readable by the floors above.
add_test(NAME screen.quality_steps.check
  COMMAND screen-check ${HE_SCREEN_DIR}/start_high.png
          finer-than ${HE_SCREEN_DIR}/start_medium.png 0.25 0.4 0.5 0.3
          finer-than ${HE_SCREEN_DIR}/start_low.png 0.25 0.4 0.5 0.3)
set_tests_properties(screen.quality_steps.check PROPERTIES
  FIXTURES_REQUIRED "screen_start_low;screen_start_medium;screen_start_high")
add_test(NAME screen.quality_steps_low.check
  COMMAND screen-check ${HE_SCREEN_DIR}/start_medium.png finer-than ${HE_SCREEN_DIR}/start_low.png 0.25 0.4 0.5 0.3)
set_tests_properties(screen.quality_steps_low.check PROPERTIES
  FIXTURES_REQUIRED "screen_start_low;screen_start_medium")
he_screenshot(note
  lit 0.3 0.3 0.4 0.4 140            # the sheet, paper-pale over the dark room
  detail 0.3 0.3 0.4 0.4 25)         # and its lines of text
set(HE_SCREEN_SIZE 540x1170)
set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/screens/note.txt)
he_screenshot(note_portrait
  lit 0.15 0.3 0.7 0.4 140
  detail 0.15 0.3 0.7 0.4 25)
unset(HE_SCREEN_SCRIPT)
unset(HE_SCREEN_SIZE)
he_screenshot(held
  lit 0.63 0.64 0.2 0.18 20          # the key in hand, lit by the spill of the flashlight
  detail 0.63 0.64 0.2 0.18 7)
he_screenshot(cinematic_mid
  lit 0.2 0.3 0.6 0.5 10             # the living room and the porch door as the killer comes out
  detail 0.2 0.3 0.6 0.5 5
  dark 0.3 0 0.4 0.1 1               # no banner over the letterbox
  flat 0.05 0.58 0.2 0.32 12)        # and no HUD
# Every room from its doorway, each with walls, a floor, a lamp and a landmark of its own: dark, but never too
# dark to tell what is there (tests/screens/room_*.txt; the docs' contact sheet is made of these shots).
foreach(room hall storage study kitchen bathroom living porch bedroom basement)
  he_screenshot(room_${room}
    lit 0.2 0.3 0.6 0.45 18
    detail 0.2 0.3 0.6 0.45 8)
endforeach()
# The rewarded tip's line naming the room of the next step, between its pictures and its text.
he_screenshot(tip_room
  detail 0.3 0.6 0.4 0.045 30
  bright 0.3 0.6 0.4 0.045)
# The death scene: the fake killer's kill on the fallen view, neither the banner nor the HUD over it.
he_screenshot(death
  detail 0.42 0.25 0.16 0.5 12       # the killer in the flashlight
  dark 0.3 0 0.4 0.12 100            # no banner
  flat 0.02 0.03 0.13 0.11 10        # no hide counter
  flat 0.92 0.03 0.07 0.11 10        # no pause control
  flat 0.7 0.75 0.1 0.2 10)          # no crouch button

# Both endings played to the end in the window, each ending on the game-over interstitial's test card. A
# small window keeps the minute of play quick to draw. The caught play draws every frame of the chase and
# the kill (the sanitizer build, where that would take minutes, draws it sparsely).
set(HE_SCREEN_SIZE 640x360)
foreach(play house_walkthrough house_caught)
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/scripts/${play}.txt)
    set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/scripts/${play}.txt)
    if(play STREQUAL "house_caught" AND NOT HE_SANITIZE)
      set(HE_SCREEN_DRAW_EVERY 1)
    endif()
    he_screenshot(${play}
      bright 0.93 0.02 0.05 0.09       # the card's close control
      detail 0.3 0.45 0.4 0.1 10)      # and its caption
    set(HE_SCREEN_DRAW_EVERY 30)
  endif()
endforeach()
# The caught play drawn sparsely as the other shots are: its picture must be the very one drawn every
# frame. A renderer that carried anything from frame to frame into the picture would break every shot.
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/scripts/house_caught.txt AND NOT HE_SANITIZE)
  set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/scripts/house_caught.txt)
  he_screenshot(house_caught_sparse not-black)
  add_test(NAME screen.house_caught_sparse.same
    COMMAND ${CMAKE_COMMAND} -E compare_files ${HE_SCREEN_DIR}/house_caught.png
            ${HE_SCREEN_DIR}/house_caught_sparse.png)
  set_tests_properties(screen.house_caught_sparse.same PROPERTIES
    FIXTURES_REQUIRED "screen_house_caught;screen_house_caught_sparse")
endif()
unset(HE_SCREEN_SCRIPT)
unset(HE_SCREEN_SIZE)

# The menus, the HUD and the panels at a landscape window, a wide phone held sideways and a phone held
# upright: every control on screen and readable. That none overlaps another or leaves the screen is checked
# on the laid-out rects by the game suite's UILayout test; these pictures are for the eye.
foreach(size 1280x720 1170x540 540x1170)
  set(HE_SCREEN_SIZE ${size})
  foreach(view menu settings play_settings hud held captions pause gameover)
    set(HE_SCREEN_SCRIPT ${CMAKE_SOURCE_DIR}/tests/screens/layout_${view}.txt)
    set(rules not-black)
    # Upright, the menu is its title and three buttons on the backdrop, too small a share of the picture
    # for not-black: the buttons and the title must show their own detail.
    if(view STREQUAL menu AND size STREQUAL 540x1170)
      set(rules detail 0.36 0.47 0.28 0.10 15 detail 0.25 0.02 0.5 0.04 12)
    endif()
    he_screenshot(layout_${view}_${size} ${rules})
  endforeach()
endforeach()
unset(HE_SCREEN_SCRIPT)
unset(HE_SCREEN_SIZE)
