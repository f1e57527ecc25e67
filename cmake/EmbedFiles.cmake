# Build-time script: writes a C++ source that carries files as byte arrays.
#   cmake -DOUTPUT=<file.cpp> -DFILES=<a|b|...> -P EmbedFiles.cmake
# Each file becomes an EmbeddedFile named after the file without its last
# extension ("data/drum_beats.json" -> "drum_beats"). The bytes end with one
# extra zero that the size leaves out, so an empty file still gives an array.
string(REPLACE "|" ";" FILES "${FILES}")
# Twenty bytes per line keeps the generated source readable (CMake's regular
# expressions have no repeat counts, hence the spelled-out group).
set(line_of_bytes "")
foreach(i RANGE 1 20)
  string(APPEND line_of_bytes "0x[0-9a-f][0-9a-f],")
endforeach()
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME_WLE)
  file(SIZE "${file}" size)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {\n    ${bytes}0x00};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time by cmake/EmbedFiles.cmake; do not edit.
#include \"resources/embedded_file.h\"

namespace lr8::resources {
namespace {

${arrays}
const EmbeddedFile kFiles[] = {
${entries}    {nullptr, nullptr, 0}};

}  // namespace

std::span<const EmbeddedFile> embeddedFiles() { return {kFiles, ${index}}; }

}  // namespace lr8::resources
")
# Only a changed text touches the source, so an unchanged rebuild compiles nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
