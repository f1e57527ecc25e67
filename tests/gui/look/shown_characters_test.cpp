// Every character the program can show has a glyph in the embedded faces: the
// texts come from string literals of the layers that make them and from the
// resource data, so both are read here and every character outside ASCII is
// looked up in every face.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "gui/support/glyph_check.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

namespace fs = std::filesystem;

// Two levels above the test data directory. The scans below join it with src, so that directory
// has to sit exactly two levels under the root.
const fs::path kSourceRoot = fs::path(LR8_TEST_DATA_DIR).parent_path().parent_path();

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Picks the shortest form by range and puts six bits in each continuation byte. U+25CF falls in
// the three byte range: 0x25cf >> 12 is 2, giving e2, and the two lower groups 0x17 and 0x0f give
// 97 and 8f.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// The code points of `bytes`, or nothing when they are not UTF-8 (binary data
// written as a literal, such as a MIDI file's bytes).
std::optional<std::u32string> decodeUtf8(const std::string& bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
        // Anything else, such as a stray continuation byte or 0xff, gives -1 and rejects the whole
        // text.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return std::nullopt;
        // The mask shrinks with the length, 0x1f, 0x0f or 0x07, to drop the marker bits. For e2 96
        // be the lead leaves 2, then 0x16 makes it 0x96 and 0x3e makes it 0x25be.
        char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            c = (c << 6) | (next & 0x3f);
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// std::isxdigit is undefined for negative values, and a plain char from a UTF-8 byte can be
// negative, hence the cast.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The bytes a C++ literal's body stands for, escapes resolved.
std::string unescape(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char kind = body[++i];
        if (kind == 'x') {
            // A hex escape has no length limit in C++, so it takes hex digits until another
            // character comes. The loop's own ++i then steps from the last digit to what follows.
            std::size_t end = i + 1;
            while (end < body.size() && isHex(body[end])) ++end;
            out += static_cast<char>(std::stoul(std::string(body.substr(i + 1, end - i - 1)), nullptr, 16));
            i = end - 1;
        } else if (kind == 'u' || kind == 'U') {
            const std::size_t digits = kind == 'u' ? 4 : 8;
            appendUtf8(out, static_cast<char32_t>(std::stoul(std::string(body.substr(i + 1, digits)), nullptr, 16)));
            i += digits;
        } else if (kind >= '0' && kind <= '7') {
            std::size_t end = i;
            while (end < body.size() && end < i + 3 && body[end] >= '0' && body[end] <= '7') ++end;
            out += static_cast<char>(std::stoul(std::string(body.substr(i, end - i)), nullptr, 8));
            i = end - 1;
        } else {
            out += kind == 'n' ? '\n' : kind == 't' ? '\t' : kind;
        }
    }
    return out;
}

// The bodies of the string literals of a C++ source, comments and character
// literals left out.
std::vector<std::string> stringLiterals(const std::string& source) {
    // Walks the source once. Comments are tested first so that a quote inside one opens nothing,
    // and raw strings come before ordinary quotes because a backslash in them is plain text.
    // Adjacent literals come back as separate entries.
    std::vector<std::string> literals;
    std::size_t i = 0;
    const auto identifierChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i != std::string::npos) i += 2;
        } else if (source[i] == 'R' && i + 1 < source.size() && source[i + 1] == '"' &&
                   (i == 0 || !identifierChar(source[i - 1]) || (i >= 2 && source.compare(i - 2, 2, "u8") == 0))) {
            // The text between the quote and the parenthesis is the delimiter: for R"CPP( the body
            // runs to the first )CPP", so a bare )" inside does not end it.
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            literals.push_back(source.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (source[i] == '"' ||
                   (source[i] == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(source[i - 1]))))) {
            // A single quote after a digit is taken as a separator, as in 1'000, and does not get
            // here. Character literals do, so that '"' is stepped over whole instead of opening a
            // string.
            const char quote = source[i];
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != quote) end += source[end] == '\\' ? 2 : 1;
            // The scan to the closing quote steps over a backslash and the character after it
            // together, so an escaped quote does not end the literal.
            if (quote == '"') literals.push_back(unescape(std::string_view(source).substr(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            ++i;
        }
        if (i == std::string::npos) break;
    }
    return literals;
}

// JSON strings keep their characters as UTF-8 or as \u escapes; both count.
std::string resourceText(const std::string& data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data.compare(i, 2, "\\u") == 0 && i + 6 <= data.size()) {
            appendUtf8(out, static_cast<char32_t>(std::stoul(data.substr(i + 2, 4), nullptr, 16)));
            // Five here and one from the loop pass the six characters of the escape.
            i += 5;
        } else {
            out += data[i];
        }
    }
    return out;
}

// Each character outside ASCII that the program can show, with the first
// file it was seen in.
std::map<char32_t, std::string> shownCharacters() {
    std::map<char32_t, std::string> found;
    const auto collect = [&found](const std::string& text, const fs::path& file) {
        const std::optional<std::u32string> characters = decodeUtf8(text);
        // One bad byte drops the whole literal, which keeps MIDI bytes from being counted as text.
        if (!characters) return;
        // emplace leaves an existing entry alone, so the first file stays. Directory order is
        // unspecified, so which file that is can differ between systems.
        for (const char32_t c : *characters)
            if (c >= 0x80) found.emplace(c, fs::relative(file, kSourceRoot).string());
    };
    for (const char* layer : {"gui", "session", "chaos", "generator", "files"}) {
        // A missing layer directory throws, so a renamed layer fails the test instead of quietly
        // narrowing the scan.
        for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "src" / layer)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            for (const std::string& literal : stringLiterals(readFile(path))) collect(literal, path);
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "src" / "resources")) {
        const fs::path& path = entry.path();
        if ((path.extension() == ".json" || path.extension() == ".txt") && path.filename() != "CMakeLists.txt")
            collect(resourceText(readFile(path)), path);
    }
    return found;
}

TEST(ShownCharacters, TheReaderFindsLiteralsEscapesAndDataButNotCommentsOrBinary) {
    const std::string source = R"CPP(
        // "→ in a comment"
        /* "♭ in a block" */
        const char* a = "plain \u25cf dot";
        auto b = juce::String::fromUTF8(
            "\xe2\x96\xbe"
            "x");
        char c = '"';
        int d = 1'000;
        auto e = u8"raw ♯ sharp";
        auto f = R"(raw "string" ✓)";
        const char midi[] = "\xFF\x2F";
    )CPP";
    std::u32string seen;
    for (const std::string& literal : stringLiterals(source))
        if (const auto decoded = decodeUtf8(literal))
            for (char32_t ch : *decoded)
                if (ch >= 0x80) seen += ch;
    EXPECT_EQ(seen, U"\u25cf\u25be\u266f\u2713");
    EXPECT_EQ(*decodeUtf8(resourceText(R"({"name": "A \u00b7 B", "x": "C·D"})")),
              U"{\"name\": \"A \u00b7 B\", \"x\": \"C\u00b7D\"}");
}

TEST(ShownCharacters, EveryFaceHasAGlyphForEveryCharacterTheProgramCanShow) {
    initialiseJuceForTests();
    const std::map<char32_t, std::string> shown = shownCharacters();
    ASSERT_GT(shown.size(), 5u) << "the reader found too little to be reading the sources";
    std::string listed;
    for (const auto& [c, file] : shown) {
        std::string text;
        appendUtf8(text, c);
        listed += text + " ";
        const std::string lacking = facesLacking(static_cast<juce::juce_wchar>(c));
        EXPECT_TRUE(lacking.empty()) << "\"" << text << "\" (U+" << std::hex << std::uppercase
                                     << static_cast<unsigned>(c) << ", seen in " << file
                                     << ") is missing from: " << lacking;
    }
    std::cout << "characters outside ASCII the program can show: " << listed << "\n";
}

}  // namespace
}  // namespace lr8::gui
