# WebGL 2, through emscripten's OpenGL ES 3.0 library.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
  set_target_properties(OpenGL::GL PROPERTIES
    INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
endif()
set(OPENGL_FOUND TRUE)
set(OpenGL_FOUND TRUE)
