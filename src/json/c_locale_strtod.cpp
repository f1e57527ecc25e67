/*
 * Parses doubles through one "C" locale object, created on the first call and kept for later ones.
 */
#include "json/c_locale_strtod.h"

#include <locale.h>
#include <clocale>
#include <cstdlib>

namespace lr8::json {

double strtodC(const char* text, char** end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text, end, cLocale);
}

}  // namespace lr8::json
