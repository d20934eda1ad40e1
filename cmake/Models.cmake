# The models of assets/models: what is committed is checked everywhere; the re-export from the Blender
# sources only where Blender is installed (skipped, 77, saying so, elsewhere: CI has no Blender).
# Debian's interpreter, as Blender's exporter wants Debian's numpy.
find_program(HE_MODELS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HE_MODELS_PYTHON)
  set(HE_MODELS_PYTHON python3)
endif()
add_test(NAME models.committed
  COMMAND ${HE_MODELS_PYTHON} ${CMAKE_SOURCE_DIR}/tests/models/check_models.py committed)
add_test(NAME models.reexport
  COMMAND ${HE_MODELS_PYTHON} ${CMAKE_SOURCE_DIR}/tests/models/check_models.py reexport ${CMAKE_BINARY_DIR})
set_tests_properties(models.reexport PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
