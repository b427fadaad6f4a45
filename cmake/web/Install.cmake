# libkivo-dev carries the engine built for the web, with the libraries it
# links and the toolchain file a game's project builds against them with, in
# /usr/share/kivo/web (WebAssembly is the same on every architecture). The
# folder comes from `scripts/web.sh kit` (build/web-kit), which
# scripts/package.sh runs and names here.
set(KIVO_WEB_KIT "" CACHE PATH "The engine staged for the web (scripts/web.sh kit), for libkivo-dev")
if(KIVO_WEB_KIT)
  file(GLOB kivo_web_config "${KIVO_WEB_KIT}/lib/*/cmake/KIVO/KIVOConfig.cmake")
  if(NOT kivo_web_config OR NOT EXISTS "${KIVO_WEB_KIT}/Toolchain.cmake")
    message(FATAL_ERROR "KIVO_WEB_KIT: ${KIVO_WEB_KIT} holds no web build of the engine (scripts/web.sh kit stages one)")
  endif()
  install(DIRECTORY "${KIVO_WEB_KIT}/" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/kivo/web
          COMPONENT dev USE_SOURCE_PERMISSIONS)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/libkivo-dev.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME libkivo-dev COMPONENT dev)
endif()
