/*
 * Upper-cases ASCII letters in place, in the by-value copy it returns.
 */
#include "json/ascii_case.h"

namespace lr8::json {

std::string toUpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace lr8::json
