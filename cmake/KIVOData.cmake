# kivo_copy_data(<target> <folder> [DESTINATION <dir>])
#
# A KIVO game reads its pictures and sounds from the folder "data" beside
# its program. This copies <folder> (relative to the calling CMakeLists.txt)
# to "data" beside <target>'s program at every build, and installs it beside
# the installed program: to <dir>/data, where <dir> is the program's install
# folder (default: CMAKE_INSTALL_BINDIR, or "bin"). A folder that already is
# the data folder beside the program is left where it is. A folder that does
# not exist is a warning, and nothing is copied or installed: a program that
# reads no files builds all the same.
function(kivo_copy_data target folder)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  get_filename_component(source "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_target_property(program_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT program_dir)
    set(program_dir "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(beside "${program_dir}/data" ABSOLUTE)
  if(beside STREQUAL source)
    return()
  endif()
  if(NOT IS_DIRECTORY "${source}")
    message(WARNING "kivo_copy_data: ${source} is not a folder; ${target} will find no data")
    return()
  endif()

  # Multi-configuration generators put each configuration's program in a
  # folder of its own.
  set(copy "${program_dir}")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    string(APPEND copy "/$<CONFIG>")
  endif()
  # A target of its own, so that changed data is copied even when the
  # program itself is up to date.
  add_custom_target(${target}_data
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${source}" "${copy}/data"
    COMMENT "Copying ${folder} beside ${target}"
    VERBATIM)
  add_dependencies(${target} ${target}_data)

  if(ARG_DESTINATION)
    set(destination "${ARG_DESTINATION}")
  elseif(CMAKE_INSTALL_BINDIR)
    set(destination "${CMAKE_INSTALL_BINDIR}")
  else()
    set(destination bin)
  endif()
  install(DIRECTORY "${source}/" DESTINATION "${destination}/data")
endfunction()
