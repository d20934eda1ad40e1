# libFuzzer targets (clang only), built by ./fuzz.sh into a folder of their own. The engine and game
# libraries get coverage and sanitizer instrumentation; only the fuzz targets link libFuzzer's main.
option(HE_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)
if(HE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HE_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # clang 14 cannot emit the function-type check next to coverage in coroutines ("Cannot represent a
  # difference across sections"), so that one check is left out.
  set(HE_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  foreach(lib he_platform he_game he_runner)
    get_target_property(kind ${lib} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      # clang alone warns of class/struct mixes in forward declarations; g++ builds keep the warnings.
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${HE_FUZZ_SANITIZERS} -Wno-mismatched-tags)
    endif()
  endforeach()
  # Anything else linked in this folder (tests, the app) still needs the sanitizer runtimes.
  target_link_options(he_platform INTERFACE -fsanitize=address,undefined)

  set(HE_FUZZ_TARGETS)
  foreach(name scene prefs localization script)
    add_executable(fuzz_${name} fuzz/fuzz_${name}.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${HE_FUZZ_SANITIZERS} -Wno-mismatched-tags)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${HE_FUZZ_SANITIZERS})
    target_link_libraries(fuzz_${name} PRIVATE he_platform)
    list(APPEND HE_FUZZ_TARGETS fuzz_${name})
  endforeach()
  # Scenes and scripts name the game's components, so those two link the game as well.
  target_link_libraries(fuzz_scene PRIVATE he_game)
  target_link_libraries(fuzz_script PRIVATE he_game)
  # The script parser and its verbs are the runner; the window and the app are not needed.
  target_link_libraries(fuzz_script PRIVATE he_runner)
  add_custom_target(fuzzers DEPENDS ${HE_FUZZ_TARGETS})
endif()
