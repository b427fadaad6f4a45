# kivo_web_page(<target> [DATA <folder>] [TITLE <text>] [FILES <file>...]
#               [PAGE <folder>])
#
# Makes <target>'s web page at every build: index.html beside the program's
# .js and .wasm in <folder> (default: <build>/web/<target>), with <folder>
# of DATA (relative to the calling CMakeLists.txt) preloaded as the data
# folder the program reads, and each of FILES (absolute paths, such as a
# font the program opens by its path) preloaded at the same path. Serve the
# folder (python3 -m http.server) and open it in a browser.
function(kivo_web_page target)
  cmake_parse_arguments(ARG "" "DATA;TITLE;PAGE" "FILES" ${ARGN})
  if(TARGET ${target}_page)
    message(FATAL_ERROR "kivo_web_page: ${target} has its page already (kivo_copy_data makes one: call one of the two)")
  endif()
  set(data -)
  if(ARG_DATA)
    get_filename_component(data "${ARG_DATA}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${data}")
      message(WARNING "kivo_web_page: ${data} is not a folder; ${target}'s page gets no data")
      set(data -)
    endif()
  endif()
  set(title "${target}")
  if(ARG_TITLE)
    set(title "${ARG_TITLE}")
  endif()
  set(page "${CMAKE_BINARY_DIR}/web/${target}")
  if(ARG_PAGE)
    get_filename_component(page "${ARG_PAGE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  # A target of its own that runs at every build, so that changed data gets
  # into the page even when the program is up to date.
  add_custom_target(${target}_page ALL
    COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make_page.sh" "$<TARGET_FILE:${target}>"
            "${data}" "${page}" "${title}" ${ARG_FILES}
    COMMENT "Making ${target}'s web page in ${page}"
    VERBATIM)
  add_dependencies(${target}_page ${target})
endfunction()
