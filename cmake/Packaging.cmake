# Installation and Debian packages. Two components:
#   dev  - the engine's headers, library, CMake package and pkg-config file;
#   game - the program, its data, a menu entry and an icon.
include(CMakePackageConfigHelpers)

set(KIVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KIVO)
install(EXPORT KIVOTargets NAMESPACE KIVO:: DESTINATION ${KIVO_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KIVOConfig.cmake.in
  ${CMAKE_BINARY_DIR}/KIVOConfig.cmake INSTALL_DESTINATION ${KIVO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KIVOConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KIVOConfig.cmake ${CMAKE_BINARY_DIR}/KIVOConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/KIVOData.cmake ${CMAKE_CURRENT_LIST_DIR}/KIVOGameTest.cmake
        DESTINATION ${KIVO_CMAKE_DIR} COMPONENT dev)
# The engine built for the web, when the package build is given it.
if(NOT EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web/Install.cmake)
endif()

# The guide and the examples (sources and CMake files) go with the
# development files, in the package's documentation folder.
set(KIVO_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libkivo-dev)
install(FILES ${CMAKE_SOURCE_DIR}/docs/engine.md ${CMAKE_SOURCE_DIR}/docs/performance.md
        DESTINATION ${KIVO_DEV_DOC_DIR} COMPONENT dev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${KIVO_DEV_DOC_DIR}/examples
        COMPONENT dev PATTERN "examples/CMakeLists.txt" EXCLUDE)
# The examples that read pictures or sounds bring a small data folder of their
# own (made by the asset generator), so they run without the game's package.
if(TARGET kivo_example_data)
  install(DIRECTORY ${KIVO_EXAMPLES_DATA_DIR}/ DESTINATION ${KIVO_DEV_DOC_DIR}/examples
          COMPONENT dev)
endif()

# The API reference, made by doxygen from the comments in the public headers
# (docs/Doxyfile, with this tree's paths), HTML only. A member left without
# its comment fails the build; the warnings stay in reference/warnings.log.
find_program(KIVO_DOXYGEN doxygen)
if(KIVO_DOXYGEN)
  set(KIVO_REFERENCE_DIR ${CMAKE_BINARY_DIR}/reference)
  file(GLOB kivo_public_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/GameEngine/Include/Engine/*.h)
  file(CONFIGURE OUTPUT ${KIVO_REFERENCE_DIR}/Doxyfile CONTENT "@INCLUDE = ${CMAKE_SOURCE_DIR}/docs/Doxyfile
PROJECT_NUMBER = ${PROJECT_VERSION}
INPUT = ${CMAKE_SOURCE_DIR}/GameEngine/Include/Engine
STRIP_FROM_PATH = ${CMAKE_SOURCE_DIR}/GameEngine/Include
STRIP_FROM_INC_PATH = ${CMAKE_SOURCE_DIR}/GameEngine/Include
OUTPUT_DIRECTORY = ${KIVO_REFERENCE_DIR}
WARN_LOGFILE = ${KIVO_REFERENCE_DIR}/warnings.log
")
  add_custom_command(OUTPUT ${KIVO_REFERENCE_DIR}/html/index.html
    COMMAND ${CMAKE_COMMAND} -DDOXYGEN=${KIVO_DOXYGEN} -DCONFIG=${KIVO_REFERENCE_DIR}/Doxyfile
            -DOUT=${KIVO_REFERENCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/Reference.cmake
    DEPENDS ${kivo_public_headers} ${CMAKE_SOURCE_DIR}/docs/Doxyfile ${KIVO_REFERENCE_DIR}/Doxyfile
            ${CMAKE_CURRENT_LIST_DIR}/Reference.cmake
    COMMENT "Making the API reference" VERBATIM)
  add_custom_target(kivo_reference ALL DEPENDS ${KIVO_REFERENCE_DIR}/html/index.html)
  # The pages' collapsible sections use jQuery: the package links Debian's
  # instead of carrying a copy of its own. The menu's script is for dynamic
  # menus, which the pages do not use.
  set(KIVO_REFERENCE_INSTALL_DIR ${KIVO_DEV_DOC_DIR}/reference/html)
  install(DIRECTORY ${KIVO_REFERENCE_DIR}/html/ DESTINATION ${KIVO_REFERENCE_INSTALL_DIR}
          COMPONENT dev PATTERN jquery.js EXCLUDE PATTERN menudata.js EXCLUDE)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/reference)
  file(CREATE_LINK ../../../../javascript/jquery/jquery.js
       ${CMAKE_BINARY_DIR}/packaging/reference/jquery.js SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/reference/jquery.js
          DESTINATION ${KIVO_REFERENCE_INSTALL_DIR} COMPONENT dev)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/libkivo-dev.doc-base
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base RENAME libkivo-dev.kivo-reference COMPONENT dev)
endif()

# kivo.pc names its prefix, which is only known once `cmake --install
# --prefix` (or the packager) has chosen it: it is written at install time.
set(KIVO_PC_PREFIX "@KIVO_PC_PREFIX@") # left for the install step to fill in
configure_file(${CMAKE_CURRENT_LIST_DIR}/kivo.pc.in ${CMAKE_BINARY_DIR}/kivo.pc.in @ONLY)
install(CODE "
  set(KIVO_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/kivo.pc.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/kivo.pc\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/kivo.pc\")"
  COMPONENT dev)

# The game, where Debian puts games: the real program sits in lib/games/kivo
# with its data folder beside it (the file system mounts what lies beside
# the resolved program), and games/kivo, on every user's PATH, links to it.
set(KIVO_GAME_DIR lib/games/kivo)
if(TARGET KIVOGame)
  install(TARGETS KIVOGame RUNTIME DESTINATION ${KIVO_GAME_DIR} COMPONENT game)
  if(TARGET kivo_assets)
    install(DIRECTORY ${KIVO_BIN_DIR}/data DESTINATION ${KIVO_GAME_DIR} COMPONENT game)
    install(FILES ${KIVO_ICON} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/64x64/apps
            COMPONENT game)
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
  file(CREATE_LINK ../${KIVO_GAME_DIR}/KIVOGame ${CMAKE_BINARY_DIR}/packaging/bin/kivo SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/bin/kivo DESTINATION games COMPONENT game)
  set(man_page ${CMAKE_BINARY_DIR}/packaging/man/kivo.6)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/kivo.6 ${man_page} COPYONLY)
  execute_process(COMMAND gzip -9nf ${man_page})
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/kivo.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
endif()

set(CPACK_PACKAGE_NAME kivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KIVO developers")
set(KIVO_PACKAGE_CONTACT "KIVO developers <kivo-dev@example.org>"
    CACHE STRING "Maintainer of the Debian packages: name <address>")
set(CPACK_PACKAGE_CONTACT "${KIVO_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME kivo)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# CPack indents the extended description and turns empty lines into " .".
set(CPACK_COMPONENT_GAME_DESCRIPTION "top-down dungeon shooter
Walk a hero through three floors of connected rooms, shoot demons, ghosts
and an axe-wielding psycho, collect coins and hearts, and spend the coins
on power-ups between runs. Keyboard, mouse and gamepad are supported.

The game is built on the KIVO 2-D engine and needs OpenGL 4.1.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkivo-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# kivo-gametest is a program: its libraries are found as the game's are.
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "libglfw3-dev, libglew-dev, libgl-dev, libfreetype-dev, libharfbuzz-dev, libfribidi-dev, libphysfs-dev, libsdl2-dev, libsdl2-mixer-dev, zlib1g-dev, libtinyxml2-dev, libzstd-dev, libunistring-dev, libjs-jquery, pkgconf | pkg-config")
# The text example loads a font file from there (and says so when it is missing).
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "fonts-hermit")
set(CPACK_COMPONENT_DEV_DESCRIPTION "small, fast 2-D game engine - development files
KIVO opens an OpenGL 4.1 window, draws sprites through a batch that can
sort them by texture or depth into instanced draws, draws text from
FreeType font atlases with a monospace font built in, sends keyboard,
mouse and gamepad events to callbacks, plays sounds and streamed music,
and reads assets through a virtual file system.

This package holds the headers, the static library, the files that
find_package(KIVO) and pkg-config use, the API reference in HTML, and
kivo-gametest, which replays a game's recorded session headless and
compares its frames with golden pictures.")

# Every package carries its copyright (crediting the embedded font) and a
# compressed changelog in its doc folder.
foreach(component game dev)
  string(TOUPPER ${component} upper)
  set(KIVO_DEB_PACKAGE ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(doc_dir ${CMAKE_BINARY_DIR}/packaging/doc/${KIVO_DEB_PACKAGE})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${doc_dir}/changelog)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${doc_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIVO_DEB_PACKAGE} COMPONENT ${component})
endforeach()

include(CPack)
