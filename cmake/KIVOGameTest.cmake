# kivo_add_game_test(NAME <test> GAME <target> REPLAY <file>
#                    FRAMES <frame>... | LAST  GOLDEN_DIR <folder> [TOLERANCE <levels>])
#
# Adds a CTest test that runs <target> headless (no display needed) on the
# recorded session <file> and compares the frames it draws with the golden
# pictures <folder>/frame-<N>.png. FRAMES names frame numbers (from 1); LAST
# (alone or among them) is the recording's last frame. TOLERANCE is how many
# levels (0 to 255) any channel of a pixel may be off; default 0. A frame
# that differs is written beside its golden and a difference picture (in
# <build>/gametest/<test>/), and the test's output names all three.
# `KIVO_UPDATE_GOLDENS=1 ctest -R <test>` writes the goldens instead of
# comparing. Where this machine cannot open a headless context the test is
# skipped with the reason. REPLAY and GOLDEN_DIR are relative to the calling
# CMakeLists.txt.
function(kivo_add_game_test)
  cmake_parse_arguments(ARG "LAST" "NAME;GAME;REPLAY;GOLDEN_DIR;TOLERANCE" "FRAMES" ${ARGN})
  foreach(required NAME GAME REPLAY GOLDEN_DIR)
    if(NOT ARG_${required})
      message(FATAL_ERROR "kivo_add_game_test: ${required} is missing")
    endif()
  endforeach()
  if(NOT ARG_FRAMES AND NOT ARG_LAST)
    message(FATAL_ERROR "kivo_add_game_test(${ARG_NAME}): give FRAMES <frame>... or LAST")
  endif()
  if(NOT TARGET KIVO::gametest)
    message(FATAL_ERROR "kivo_add_game_test: the program kivo-gametest (KIVO::gametest) is missing")
  endif()
  set(frames ${ARG_FRAMES})
  if(ARG_LAST)
    list(APPEND frames last)
  endif()
  list(JOIN frames "," frames)
  if(NOT DEFINED ARG_TOLERANCE)
    set(ARG_TOLERANCE 0)
  endif()
  get_filename_component(replay "${ARG_REPLAY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(goldens "${ARG_GOLDEN_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${ARG_NAME}
    COMMAND KIVO::gametest run --game $<TARGET_FILE:${ARG_GAME}> --replay ${replay}
            --frames ${frames} --goldens ${goldens} --tolerance ${ARG_TOLERANCE}
            --out ${CMAKE_BINARY_DIR}/gametest/${ARG_NAME} --name ${ARG_NAME})
  # 77: no headless context here.
  set_tests_properties(${ARG_NAME} PROPERTIES SKIP_RETURN_CODE 77 LABELS gametest)
endfunction()
