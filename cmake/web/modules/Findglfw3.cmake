# The browser's window: emscripten's built-in GLFW 3 (a JavaScript library).
if(NOT TARGET glfw)
  add_library(glfw INTERFACE IMPORTED)
  set_target_properties(glfw PROPERTIES INTERFACE_LINK_OPTIONS "-sUSE_GLFW=3")
endif()
set(glfw3_FOUND TRUE)
set(glfw3_VERSION 3.2)
