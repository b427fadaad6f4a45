# Builds KIVO, and games on it, for the browser with emscripten. A game's own
# project, against the engine libkivo-dev carries for the web:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=/usr/share/kivo/web/Toolchain.cmake
# The engine's tree (scripts/web.sh does this):
#   cmake -S . -B build/web-cmake -DCMAKE_TOOLCHAIN_FILE=cmake/web/Toolchain.cmake \
#         -DKIVO_WEB_DEPS=<prefix the libraries were built into>
# Programs link to <name>.js and <name>.wasm; kivo_web_page() (KIVOWeb.cmake)
# or make_page.sh turns one into a page with its data.
if(NOT DEFINED EMSCRIPTEN_ROOT_PATH)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE EMSCRIPTEN_ROOT_PATH
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT KIVO_WEB_DEPS)
  set(KIVO_WEB_DEPS $ENV{KIVO_WEB_DEPS})
endif()
# Installed, this file sits in the folder that holds the engine and its
# libraries built for the web.
if(NOT KIVO_WEB_DEPS)
  file(GLOB kivo_web_config "${CMAKE_CURRENT_LIST_DIR}/lib/*/cmake/KIVO/KIVOConfig.cmake")
  if(kivo_web_config)
    set(KIVO_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}")
  endif()
endif()
if(NOT KIVO_WEB_DEPS OR NOT IS_DIRECTORY "${KIVO_WEB_DEPS}/include")
  message(FATAL_ERROR "KIVO web: KIVO_WEB_DEPS names no folder of libraries built for the web (scripts/web.sh deps builds them; libkivo-dev carries them in /usr/share/kivo/web)")
endif()
# Passed on to the test programs CMake builds while it configures.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIVO_WEB_DEPS EMSCRIPTEN_ROOT_PATH)

# Before the sysroot, whose stand-in packages would bring in the downloading ports.
list(PREPEND CMAKE_FIND_ROOT_PATH "${KIVO_WEB_DEPS}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/modules")
# pkg-config answers for the web libraries only, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${KIVO_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# WebGL 2 (OpenGL ES 3.0) only, buffer mapping emulated (WebGL has none);
# the browser's window library; memory that grows with the game's data; the
# file system for the preloaded data even where the program opens no file
# itself; the start deferred to the page (callMain); and the two helpers of
# emscripten's that SDL's audio calls by name.
set(KIVO_WEB_LINK_FLAGS
    "-sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1 -sUSE_GLFW=3 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=['callMain'] -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']")
# Libraries the engine links by name (libunistring) are found there too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "${KIVO_WEB_LINK_FLAGS} -L${KIVO_WEB_DEPS}/lib")

# kivo_web_page(): a program's page with its data folder.
include("${CMAKE_CURRENT_LIST_DIR}/KIVOWeb.cmake")
