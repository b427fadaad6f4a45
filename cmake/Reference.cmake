# Runs doxygen for the API reference (cmake -P, from cmake/Packaging.cmake):
#   -DDOXYGEN=<program> -DCONFIG=<Doxyfile> -DOUT=<folder>
# Any warning fails the step with the warnings shown: a public member without
# its comment is a gap in the reference, not a note to read later.
file(REMOVE_RECURSE ${OUT}/html)
file(REMOVE ${OUT}/warnings.log)
execute_process(COMMAND ${DOXYGEN} ${CONFIG} RESULT_VARIABLE status)
set(warnings "")
if(EXISTS ${OUT}/warnings.log)
  file(READ ${OUT}/warnings.log warnings)
endif()
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT EXISTS ${OUT}/html/index.html)
  file(REMOVE ${OUT}/html/index.html)
  message(FATAL_ERROR "doxygen failed (status ${status}) for the API reference:\n${warnings}")
endif()
