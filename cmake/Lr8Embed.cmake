# Data files compiled into the program as byte arrays.
#
# lr8_embed_files(<target> BASE <dir> NAMESPACE <ns> FILES <file>...
#                 [FETCHED_DIR <dir> FETCHED_AS <folder> FETCHED <file>...])
#   Builds the static library <target> from one generated source that defines
#     std::string_view <ns>::embeddedFile(std::string_view path)
#   which gives the bytes of each file by its path relative to BASE, written with
#   forward slashes ("padmaps/bobby.json"), and an empty view for any other path.
#   Files that are fetched rather than committed (FETCHED, below FETCHED_DIR) are
#   found as if they lay in the folder FETCHED_AS below BASE ("fonts/a.ttf").
#   The caller declares that function in a header of its own. The source is
#   generated again whenever one of the files changes.

set(LR8_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files_script.cmake)

function(lr8_embed_files target)
  cmake_parse_arguments(ARG "" "BASE;NAMESPACE;FETCHED_DIR;FETCHED_AS" "FILES;FETCHED" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  set(entries)
  # One line per file: its embedded path, a '|', the file itself.
  foreach(file IN LISTS ARG_FILES)
    file(RELATIVE_PATH relative ${ARG_BASE} ${file})
    list(APPEND entries "${relative}|${file}")
  endforeach()
  foreach(file IN LISTS ARG_FETCHED)
    file(RELATIVE_PATH relative ${ARG_FETCHED_DIR} ${file})
    list(APPEND entries "${ARG_FETCHED_AS}/${relative}|${file}")
  endforeach()
  string(REPLACE ";" "\n" listing "${entries}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}\n")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DNAMESPACE=${ARG_NAMESPACE}
            -DOUTPUT=${output} -P ${LR8_EMBED_SCRIPT}
    DEPENDS ${ARG_FILES} ${ARG_FETCHED} ${list_file} ${LR8_EMBED_SCRIPT}
    COMMENT "Embedding ${target} data files"
    VERBATIM)
  add_library(${target} STATIC ${output})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  lr8_warnings(${target})
endfunction()
