# kivo_copy_data(<target> <folder> [DESTINATION <dir>]), for a web build.
#
# On the desktop the program reads the folder "data" beside it; in a
# browser the same folder is preloaded into the program's page. So here the
# call makes <target>'s page (kivo_web_page) with <folder> as its data, at
# every build; DESTINATION is the desktop install's and means nothing here.
function(kivo_copy_data target folder)
  get_filename_component(source "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${source}")
    message(WARNING "kivo_copy_data: ${source} is not a folder; ${target} will find no data")
    kivo_web_page(${target})
    return()
  endif()
  kivo_web_page(${target} DATA "${source}")
endfunction()
