# No loader on the web: the OpenGL ES 3.0 entry points are linked directly.
if(NOT TARGET GLEW::GLEW)
  add_library(GLEW::GLEW INTERFACE IMPORTED)
endif()
set(GLEW_FOUND TRUE)
