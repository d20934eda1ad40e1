# What keeps a build cheap: the heavy third-party and standard headers are parsed once per target family
# (precompiled), a unity build (HE_UNITY) compiles the libraries and the app in a few large translation
# units, and the test suites, whose cost is in expanding test macros rather than in running, are optimised
# less than the code they check.
option(HE_UNITY "Unity build of the engine, game, app and test sources" OFF)
set(HE_UNITY_BATCH 16 CACHE STRING "source files per unity translation unit")

set(HE_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector>
  <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# The libraries share one precompiled header: they compile with the same flags. The fuzz build adds its
# instrumentation to two of them only, so there each library gets its own.
target_precompile_headers(he_platform PRIVATE ${HE_PCH_HEADERS})
foreach(lib he_game he_runner he_app)
  get_target_property(kind ${lib} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    if(HE_FUZZ)
      target_precompile_headers(${lib} PRIVATE ${HE_PCH_HEADERS})
    else()
      target_precompile_headers(${lib} REUSE_FROM he_platform)
    endif()
  endif()
endforeach()

set(HE_TEST_TARGETS)
foreach(suite platform game runner)
  if(TARGET ${suite}_tests)
    list(APPEND HE_TEST_TARGETS ${suite}_tests)
  endif()
endforeach()
foreach(t ${HE_TEST_TARGETS})
  target_precompile_headers(${t} PRIVATE ${HE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  # The checks are the same at -O1; the code under test keeps the build's own optimisation.
  target_compile_options(${t} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endforeach()

# Files whose file-local names clash with another file's in one unity translation unit compile on their
# own; a new clash names both files in the error.
set(HE_UNITY_ALONE
  src/runner/SoakVerbs.cpp
  tests/platform/animation/AnimatorTest.cpp tests/platform/prefs/PrefCrashTest.cpp
  tests/platform/render/RenderOverlayTest.cpp tests/platform/render/RenderSmokeTest.cpp
  tests/platform/render/RenderUITest.cpp tests/platform/time/TweenTest.cpp)

if(HE_UNITY)
  set_source_files_properties(${HE_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  foreach(t he_platform he_game he_runner he_app ${HE_TEST_TARGETS})
    get_target_property(kind ${t} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HE_UNITY_BATCH})
      # A unity file includes the sources, so g++ takes each one's anonymous namespace for a header's.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
  endforeach()
endif()

# The sanitizer build is unoptimised, and there the sound synthesiser takes seconds to make the game's
# clips, which every run with sound output makes before its first frame. At -O1 it is as well checked and
# many times faster. (The file then compiles on its own, outside the unity batches.)
if(HE_SANITIZE)
  set_source_files_properties(src/platform/audio/Synth.cpp PROPERTIES COMPILE_OPTIONS -O1)
endif()
