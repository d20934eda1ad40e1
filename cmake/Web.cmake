# The web build's two programs, linked from the same objects as the desktop's:
#   house-escape.js/.wasm/.data + index.html  the page a browser plays (WebGL2, Web Audio, IndexedDB)
#   house-escape-headless.js/.wasm            the headless runner under node, on the machine's own files
# The layout of the output folder is what tools/web.sh serves and the browser tests load; keep it stable.
set(_web "${CMAKE_SOURCE_DIR}/src/platform/web")
set(HE_WEB_LINK ${HE_WEB_FLAGS} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  $<$<CONFIG:Debug>:-sASSERTIONS=1>)

add_executable(house-escape-headless app/main.cpp)
target_link_libraries(house-escape-headless PRIVATE he_app he_runner he_game he_platform)
# Node reads the scripts, scenes and assets where they lie, like the desktop binary.
# Only tests run it: the link's lighter optimisation saves most of its time.
target_link_options(house-escape-headless PRIVATE ${HE_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -O1)

add_executable(house-escape app/main.cpp)
target_link_libraries(house-escape PRIVATE he_app he_runner he_game he_platform idbfs.js)
# The page has no system fonts to read: the text's font goes into the package.
set(HE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "the font the game's text uses")
if(NOT EXISTS "${HE_WEB_FONT}")
  message(FATAL_ERROR "${HE_WEB_FONT} is missing: tools/web.sh installs fonts-dejavu-core")
endif()
# The game looks for its files under the source folder's path, so the package puts them there.
target_link_options(house-escape PRIVATE ${HE_WEB_LINK} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['callMain']"
  --pre-js ${_web}/pre.js
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@${CMAKE_SOURCE_DIR}/assets"
  "--preload-file=${CMAKE_SOURCE_DIR}/scenes@${CMAKE_SOURCE_DIR}/scenes"
  "--preload-file=${HE_WEB_FONT}@${HE_WEB_FONT}")
file(GLOB_RECURSE _web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/scenes/*)
set_target_properties(house-escape PROPERTIES LINK_DEPENDS "${_web}/pre.js;${_web_data}")
configure_file(${_web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

include(cmake/BuildCost.cmake)
