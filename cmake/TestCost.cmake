# The longest tests start first. CTest keeps what each test cost in the build folder, but a clean one (CI's)
# has none and starts the tests in the order they were added, which leaves the browser tests and, in the
# sanitizer build, the short difficulty curve running alone at the end while the other cores wait. The
# figures are seconds on two cores, the sanitizer build's where it runs the test.
set(_costs
  web.browser.store 100 web.browser.landscape 45 web.browser.portrait 40 web.browser.install 36
  web.browser.reload 30 sim.curve_short 40 window.real_input 20 soak.monkey_1 14 soak.monkey_2 12
  soak.monkey_3 14 soak.monkey_premium 11 screen.house_caught.shot 15 screen.house_walkthrough.shot 12
  screen.death.shot 12 screen.house_escape.shot 10)
while(_costs)
  list(POP_FRONT _costs _test _cost)
  if(TEST ${_test})
    set_tests_properties(${_test} PROPERTIES COST ${_cost})
  endif()
endwhile()
