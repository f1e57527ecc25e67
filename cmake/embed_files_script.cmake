# Writes the C++ source of lr8_embed_files (Lr8Embed.cmake). The assembler takes
# each file's bytes straight from the file (.incbin), so embedding costs no
# conversion to text and no parsing of a huge array; a zero byte follows each
# file so that an empty file still has an address of its own. The lookup is by
# relative path.
# Inputs: LIST (one "embedded path|file" per line), NAMESPACE, OUTPUT.

file(STRINGS ${LIST} lines)
string(MAKE_C_IDENTIFIER "${NAMESPACE}" prefix)
set(assembly "")
set(declarations "")
set(table "")
set(index 0)
foreach(line IN LISTS lines)
  string(FIND "${line}" "|" bar)
  string(SUBSTRING "${line}" 0 ${bar} path)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${line}" ${after} -1 source)
  set(symbol "${prefix}_file${index}")
  string(APPEND assembly "    \".balign 16\\n${symbol}:\\n.incbin \\\"${source}\\\"\\n${symbol}_end:\\n.byte 0\\n\"\n")
  string(APPEND declarations "extern \"C\" const unsigned char ${symbol}[], ${symbol}_end[];\n")
  string(APPEND table "    {\"${path}\", ${symbol}, ${symbol}_end},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from the embedded data files; do not edit.
#include <cstddef>
#include <string_view>

__asm__(\".section .rodata\\n\"
${assembly}    \".previous\\n\");

${declarations}
namespace ${NAMESPACE} {

namespace {

struct EmbeddedEntry {
    std::string_view path;
    const unsigned char* begin;
    const unsigned char* end;
};

const EmbeddedEntry entries[] = {
${table}};

}  // namespace

std::string_view embeddedFile(std::string_view path) {
    for (const EmbeddedEntry& entry : entries) {
        if (entry.path == path) {
            return {reinterpret_cast<const char*>(entry.begin), static_cast<std::size_t>(entry.end - entry.begin)};
        }
    }
    return {};
}

}  // namespace ${NAMESPACE}
")

file(WRITE ${OUTPUT} "${source}")
