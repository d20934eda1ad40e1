# The web build's programs, linked from the same objects as the desktop's:
#   house-escape.js/.wasm/.data + index.html  the page a browser plays (WebGL2, Web Audio, IndexedDB)
#   premium/ (the same four files)            the premium edition's page
#   house-escape-headless.js/.wasm            the headless runner under node, on the machine's own files
# tools/web_site.py makes the served folder, site/, from the two pages.
# The layout of the output folder is what tools/web.sh serves and the browser tests load; keep it stable.
set(_web "${CMAKE_SOURCE_DIR}/src/platform/web")
# Debian's interpreter runs the build's own tools (fontTools is Debian's package).
find_program(HE_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HE_WEB_PYTHON)
  set(HE_WEB_PYTHON python3)
endif()
set(HE_WEB_LINK ${HE_WEB_FLAGS} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  $<$<CONFIG:Debug>:-sASSERTIONS=1>)

add_executable(house-escape-headless app/main.cpp)
target_link_libraries(house-escape-headless PRIVATE he_app he_runner he_game he_platform)
# Node reads the scripts where they lie and the scenes and assets beside itself, like the desktop binary.
# Only tests run it: the link's lighter optimisation saves most of its time.
target_link_options(house-escape-headless PRIVATE ${HE_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -O1)

# The page has no system fonts to read: the text's font goes into the package, cut down to the characters
# the game shows (tools/web_font.py; whole where fontTools is missing).
set(HE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "the font the game's text uses")
if(NOT EXISTS "${HE_WEB_FONT}")
  message(FATAL_ERROR "${HE_WEB_FONT} is missing: tools/web.sh installs fonts-dejavu-core")
endif()
file(GLOB_RECURSE _web_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/scenes/*.json)
set(_web_font "${CMAKE_BINARY_DIR}/font/page-font.ttf")
add_custom_command(OUTPUT "${_web_font}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
  COMMAND ${HE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_font.py "${HE_WEB_FONT}" "${_web_font}" ${_web_texts}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_font.py "${HE_WEB_FONT}" ${_web_texts} VERBATIM)
add_custom_target(he_web_font DEPENDS "${_web_font}")
file(GLOB_RECURSE _web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/scenes/*)

# The page of each edition: the one with ads at the top of the build folder, the premium one in premium/,
# each as house-escape.js/.wasm/.data beside its own index.html. Only the page (not the headless runner)
# knows it is a page: the runner's log must stay the desktop's.
foreach(edition house-escape house-escape-premium)
  add_executable(${edition} app/main.cpp)
  target_link_libraries(${edition} PRIVATE he_app he_runner he_game he_platform idbfs.js)
  target_compile_definitions(${edition} PRIVATE HE_WEB_PAGE=1)
  # The page's program lies at the root of its file system, so its data is packaged there.
  target_link_options(${edition} PRIVATE ${HE_WEB_LINK} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['callMain']"
    --pre-js ${_web}/pre.js
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    # The models' Blender sources stay home: the game reads only their .glb.
    "--exclude-file=*.py" "--exclude-file=*__pycache__*"
    "--preload-file=${CMAKE_SOURCE_DIR}/scenes@/scenes"
    "--preload-file=${_web_font}@${HE_WEB_FONT}")
  add_dependencies(${edition} he_web_font)
  set_target_properties(${edition} PROPERTIES LINK_DEPENDS "${_web}/pre.js;${_web_font};${_web_data}")
endforeach()
target_compile_definitions(house-escape-premium PRIVATE HE_PREMIUM_EDITION=1)
set_target_properties(house-escape-premium PROPERTIES OUTPUT_NAME house-escape
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/premium)
configure_file(${_web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${_web}/index.html ${CMAKE_BINARY_DIR}/premium/index.html COPYONLY)

# The release folder, site/: only what is served (tools/web_site.py), made afresh from both pages.
file(GLOB _web_icons CONFIGURE_DEPENDS ${_web}/icons/*.png)
set(_site_stamp "${CMAKE_BINARY_DIR}/site.stamp")
add_custom_command(OUTPUT "${_site_stamp}"
  COMMAND ${HE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  COMMAND ${CMAKE_COMMAND} -E touch "${_site_stamp}"
  DEPENDS house-escape house-escape-premium ${CMAKE_SOURCE_DIR}/tools/web_site.py ${_web}/sw.js
          ${_web}/index.html ${_web_icons}
  COMMENT "the release folder, site/" VERBATIM)
add_custom_target(he_web_site ALL DEPENDS "${_site_stamp}")

include(cmake/BuildCost.cmake)
