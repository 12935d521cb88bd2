#pragma once
// The browser build's GL: WebGL2 through emscripten's OpenGL ES 3.0 headers, under the name the
// desktop build includes for its function loader.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
