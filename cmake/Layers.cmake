# The PC server's folders are layers: each folder's code may include the headers of its own
# folder and of the folders it is declared to use, which lie below it. A wrong include fails the
# configuration, so that a lower layer never comes to depend on a higher one.
#
#   mvpda_check_layer(<root> <folder> [USES <folder>...])
#
# looks at every .h and .cpp file in <root>/<folder> for includes "server/<other>/..." and fails
# when <other> is neither <folder> nor one of USES.
function(mvpda_check_layer root folder)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  file(GLOB files "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"server/[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"server/([^/\"]+)/.*$" "\\1" used "${line}")
      if(NOT used STREQUAL folder AND NOT used IN_LIST ARG_USES)
        file(RELATIVE_PATH shown "${root}" "${file}")
        message(FATAL_ERROR "server/${shown} includes server/${used}/, which the layer "
                            "server/${folder} may not use (it uses: ${ARG_USES})")
      endif()
    endforeach()
  endforeach()
endfunction()
