# Writes the C++ source of lr8_embed_files (Lr8Embed.cmake): one byte array per
# file, each with a zero byte after the data so that an empty file still gives
# a valid array, and a lookup by relative path.
# Inputs: LIST (one "embedded path|file" per line), NAMESPACE, OUTPUT.

file(STRINGS ${LIST} lines)
string(REPEAT "0x..," 24 row_of_bytes)
set(arrays "")
set(table "")
set(index 0)
foreach(line IN LISTS lines)
  string(FIND "${line}" "|" bar)
  string(SUBSTRING "${line}" 0 ${bar} path)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${line}" ${after} -1 source)
  file(READ ${source} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row_of_bytes})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char file${index}[] = {\n    ${bytes}0x00};\n")
  string(APPEND table "    {\"${path}\", file${index}, sizeof file${index} - 1},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from the embedded data files; do not edit.
#include <cstddef>
#include <string_view>

namespace ${NAMESPACE} {

namespace {

${arrays}
struct EmbeddedEntry {
    std::string_view path;
    const unsigned char* bytes;
    std::size_t size;
};

constexpr EmbeddedEntry entries[] = {
${table}    {\"\", nullptr, 0},
};

}  // namespace

std::string_view embeddedFile(std::string_view path) {
    for (const EmbeddedEntry& entry : entries) {
        if (entry.bytes != nullptr && entry.path == path) {
            return {reinterpret_cast<const char*>(entry.bytes), entry.size};
        }
    }
    return {};
}

}  // namespace ${NAMESPACE}
")

file(WRITE ${OUTPUT} "${source}")
