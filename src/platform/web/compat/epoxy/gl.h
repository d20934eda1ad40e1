// WebGL2 is GLES 3.0 with its entry points linked directly: no loader is needed, the renderer's GLES
// shader variants take it as it is.
#pragma once
#include <GLES3/gl3.h>
