# The libraries of the web build, from sources instead of the system's packages: SDL2 and Bullet from
# Debian's source packages (unpacked by tools/web.sh into HE_WEB_DEPS), Recast/Detour as a pre-fetched
# source, the header-only ones from Debian's -dev packages. Each defines the same names as the desktop's
# find_package calls, so the game's own targets are the same on both.
set(HE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "where tools/web.sh unpacks the source packages")
file(GLOB _sdl_dirs LIST_DIRECTORIES true "${HE_WEB_DEPS}/src/SDL2-*")
file(GLOB _bullet_dirs LIST_DIRECTORIES true "${HE_WEB_DEPS}/src/bullet3-*")
set(_sdl_default "")
set(_bullet_default "")
if(_sdl_dirs)
  list(GET _sdl_dirs 0 _sdl_default)
endif()
if(_bullet_dirs)
  list(GET _bullet_dirs 0 _bullet_default)
endif()
set(HE_WEB_SDL2_SOURCE "${_sdl_default}" CACHE PATH "SDL2's source tree")
set(HE_WEB_BULLET_SOURCE "${_bullet_default}" CACHE PATH "Bullet's source tree")
foreach(dir HE_WEB_SDL2_SOURCE HE_WEB_BULLET_SOURCE)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} is not set: tools/web.sh unpacks the sources into ${HE_WEB_DEPS}")
  endif()
endforeach()
# The game's coroutines hand control from one to the next by tail call (wasm tail calls); its JSON reading
# and number parsing throw and catch, with WebAssembly's own exceptions: emscripten's JavaScript ones wrap
# every call that may throw, a tenth more code and slower (every browser with tail calls has them).
# The same two flags go to the link (HE_WEB_FLAGS in Web.cmake).
set(HE_WEB_FLAGS -fwasm-exceptions -mtail-call)
add_compile_options(${HE_WEB_FLAGS} -Wno-deprecated-experimental-coroutine)
# The page's download is mostly its code: our own is compiled (and linked) for size as well, which takes a
# fifth off the wasm (3.05 to 2.27 MB, 977 to 805 KB gzipped at -Os; -Oz about 10 KB more).
string(REPLACE "-O3" "-Oz" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-Oz" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")

# Third-party code is not ours to warn about; sized for the download rather than for speed (the game spends
# little of its time in it).
set(_third_party_flags -w -Os)

# SDL2 from a list of its sources with the emscripten configuration it ships: its own configure spends
# minutes on compile checks whose answers that header already holds.
set(_s "${HE_WEB_SDL2_SOURCE}/src")
file(GLOB _sdl_sources
  ${_s}/*.c ${_s}/atomic/*.c ${_s}/audio/*.c ${_s}/cpuinfo/*.c ${_s}/dynapi/*.c ${_s}/events/*.c
  ${_s}/file/*.c ${_s}/haptic/*.c ${_s}/hidapi/*.c ${_s}/joystick/*.c ${_s}/libm/*.c ${_s}/locale/*.c
  ${_s}/misc/*.c ${_s}/power/*.c ${_s}/render/*.c ${_s}/render/opengles2/*.c ${_s}/render/software/*.c
  ${_s}/sensor/*.c ${_s}/stdlib/*.c ${_s}/thread/*.c ${_s}/timer/*.c ${_s}/video/*.c ${_s}/video/yuv2rgb/*.c
  ${_s}/audio/emscripten/*.c ${_s}/audio/dummy/*.c ${_s}/audio/disk/*.c ${_s}/filesystem/emscripten/*.c
  ${_s}/haptic/dummy/*.c ${_s}/joystick/emscripten/*.c ${_s}/joystick/virtual/*.c ${_s}/loadso/dlopen/*.c
  ${_s}/locale/emscripten/*.c ${_s}/misc/emscripten/*.c ${_s}/power/emscripten/*.c ${_s}/sensor/dummy/*.c
  ${_s}/thread/generic/*.c ${_s}/timer/unix/*.c ${_s}/video/emscripten/*.c ${_s}/video/dummy/*.c)
enable_language(C)
add_library(he_web_sdl2 STATIC ${_sdl_sources})
target_include_directories(he_web_sdl2 SYSTEM PUBLIC "${HE_WEB_SDL2_SOURCE}/include")
target_compile_options(he_web_sdl2 PRIVATE ${_third_party_flags})
add_library(SDL2::SDL2 ALIAS he_web_sdl2)

# Bullet's three libraries the game links, as one.
set(_b "${HE_WEB_BULLET_SOURCE}/src")
file(GLOB_RECURSE _bullet_sources ${_b}/LinearMath/*.cpp ${_b}/BulletCollision/*.cpp ${_b}/BulletDynamics/*.cpp)
add_library(he_web_bullet STATIC ${_bullet_sources})
target_include_directories(he_web_bullet PRIVATE "${_b}")
target_compile_options(he_web_bullet PRIVATE ${_third_party_flags})
# One unity file per 32 sources: Bullet's many small files cost more in start-up than in compiling.
set_target_properties(he_web_bullet PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
set(BULLET_INCLUDE_DIRS "${_b}")
set(BULLET_LIBRARIES he_web_bullet)

# Recast/Detour: the upstream repository, or the copy beside this checkout where it exists (no download).
include(FetchContent)
if(NOT FETCHCONTENT_SOURCE_DIR_RECASTNAVIGATION AND EXISTS "${CMAKE_SOURCE_DIR}/../shared/third_party/recastnavigation/Detour")
  set(FETCHCONTENT_SOURCE_DIR_RECASTNAVIGATION "${CMAKE_SOURCE_DIR}/../shared/third_party/recastnavigation")
endif()
FetchContent_Declare(recastnavigation
  GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
  GIT_TAG e75adf8)
FetchContent_GetProperties(recastnavigation)
if(NOT recastnavigation_POPULATED)
  FetchContent_Populate(recastnavigation)
  set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
  set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
  set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
  add_subdirectory(${recastnavigation_SOURCE_DIR} ${recastnavigation_BINARY_DIR} EXCLUDE_FROM_ALL)
endif()
target_compile_options(Recast PRIVATE ${_third_party_flags})
target_compile_options(Detour PRIVATE ${_third_party_flags})
set(RECAST_INCLUDE_DIR "${recastnavigation_SOURCE_DIR}/Recast/Include" "${recastnavigation_SOURCE_DIR}/Detour/Include")
set(RECAST_LIB Recast)
set(DETOUR_LIB Detour)

# Header-only libraries from Debian's -dev packages, each through a folder of its own: /usr/include itself
# would put the host's C library in front of the web's.
set(_hdr "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_hdr}")
foreach(d nlohmann fmt glm CLI)
  if(NOT IS_DIRECTORY "/usr/include/${d}")
    message(FATAL_ERROR "/usr/include/${d} is missing: tools/deps.sh installs its Debian package")
  endif()
  file(CREATE_LINK "/usr/include/${d}" "${_hdr}/${d}" SYMBOLIC)
endforeach()
# The glTF reader is one header (libtinygltf-dev); its implementation is compiled into the game.
if(NOT EXISTS "/usr/include/tiny_gltf.h")
  message(FATAL_ERROR "/usr/include/tiny_gltf.h is missing: tools/deps.sh installs libtinygltf-dev")
endif()
file(CREATE_LINK "/usr/include/tiny_gltf.h" "${_hdr}/tiny_gltf.h" SYMBOLIC)
set(_compat "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
add_library(he_web_headers INTERFACE)
target_include_directories(he_web_headers SYSTEM INTERFACE "${_compat}" "${_hdr}")
add_library(nlohmann_json::nlohmann_json ALIAS he_web_headers)
add_library(glm::glm ALIAS he_web_headers)
add_library(CLI11::CLI11 ALIAS he_web_headers)
add_library(he_web_fmt INTERFACE)
target_compile_definitions(he_web_fmt INTERFACE FMT_HEADER_ONLY)
target_link_libraries(he_web_fmt INTERFACE he_web_headers)
add_library(fmt::fmt ALIAS he_web_fmt)
set(STB_INCLUDE_DIR /usr/include/stb)
# The implementations Debian's libstb carries on the desktop.
add_library(stb STATIC "${CMAKE_SOURCE_DIR}/src/platform/web/Stb.c")
target_include_directories(stb SYSTEM PRIVATE "${STB_INCLUDE_DIR}")
target_compile_options(stb PRIVATE ${_third_party_flags})

# OpenAL and GL come with the web's runtime; the compat folder stands in for the headers it lacks.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_LINK_LIBRARIES he_web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)
