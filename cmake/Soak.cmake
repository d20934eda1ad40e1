# Soaks: a seeded random player on the gameplay scene ("monkey SEED FRAMES", src/runner/Monkey.cpp) and the
# menu <-> gameplay reload loop ("reload-soak", src/runner/SoakVerbs.cpp), run through the headless runner so a
# failure replays with the same one-line script. Each run keeps a fresh preference file of its own: the
# runner's default is the player's own store, which would carry one run's choices into the next.
# The sanitizer build runs frames about 25 times slower, so its soaks are shorter.
if(HE_SANITIZE)
  set(HE_SOAK_DEFAULT_FRAMES 3000)
  set(HE_RELOAD_CYCLES 12 4)
else()
  set(HE_SOAK_DEFAULT_FRAMES 20000)
  set(HE_RELOAD_CYCLES 100 20)
endif()
set(HE_SOAK_SEEDS 1 2 3 CACHE STRING "seeds of the monkey soak tests")
set(HE_SOAK_FRAMES "" CACHE STRING "frames per monkey soak test (empty: 20000, 3000 with the sanitizers)")
set(HE_SOAK_RUN_FRAMES ${HE_SOAK_FRAMES})
if(NOT HE_SOAK_RUN_FRAMES)
  set(HE_SOAK_RUN_FRAMES ${HE_SOAK_DEFAULT_FRAMES})
endif()
set(HE_SOAK_DIR ${CMAKE_BINARY_DIR}/soak)
file(MAKE_DIRECTORY ${HE_SOAK_DIR})

foreach(seed ${HE_SOAK_SEEDS})
  set(script ${HE_SOAK_DIR}/monkey_${seed}.txt)
  file(WRITE ${script} "monkey ${seed} ${HE_SOAK_RUN_FRAMES}\n")
  add_test(NAME soak.monkey_${seed}
    COMMAND house-escape --headless --scene 2 --quiet --fresh-prefs --prefs ${HE_SOAK_DIR}/monkey_${seed}.prefs
            --script ${script}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(soak.monkey_${seed} PROPERTIES LABELS soak TIMEOUT 600)
endforeach()
# The premium edition: no ads, no connectivity gate, hiding without limit.
set(HE_SOAK_PREMIUM_SEED 4 CACHE STRING "seed of the premium edition's monkey soak test")
file(WRITE ${HE_SOAK_DIR}/monkey_premium.txt "monkey ${HE_SOAK_PREMIUM_SEED} ${HE_SOAK_RUN_FRAMES}\n")
add_test(NAME soak.monkey_premium
  COMMAND house-escape-premium --headless --scene 2 --quiet --fresh-prefs --prefs ${HE_SOAK_DIR}/monkey_premium.prefs
          --script ${HE_SOAK_DIR}/monkey_premium.txt
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(soak.monkey_premium PROPERTIES LABELS soak TIMEOUT 600)

# The sanitizers' allocator keeps freed memory in quarantine, so the resident size says nothing there: the
# sanitizer build runs the same loops for what ASan and UBSan see, without the size check. Both editions
# keep one connectivity gate and one app-open unit however often the menu comes back, so both are held to
# the same bound.
if(HE_SANITIZE)
  set(HE_RELOAD_MB 0)
else()
  set(HE_RELOAD_MB 1)
endif()
list(JOIN HE_RELOAD_CYCLES " " HE_RELOAD_CYCLE_ARGS)
file(WRITE ${HE_SOAK_DIR}/reload.txt "reload-soak ${HE_RELOAD_CYCLE_ARGS} ${HE_RELOAD_MB}\n")
add_test(NAME soak.reload_premium
  COMMAND house-escape-premium --headless --quiet --fresh-prefs --prefs ${HE_SOAK_DIR}/reload.prefs
          --script ${HE_SOAK_DIR}/reload.txt
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME soak.reload_ads
  COMMAND house-escape --headless --quiet --fresh-prefs --prefs ${HE_SOAK_DIR}/reload_ads.prefs
          --script ${HE_SOAK_DIR}/reload.txt
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(soak.reload_premium soak.reload_ads PROPERTIES LABELS soak TIMEOUT 600)
