/*
 * Builds the pad parameter ids and recognises them by comparing against every id it can build, so
 * the spelling is defined in one place.
 */
#include "files/sound/pad_params.h"

#include "files/sound/sound.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::files {

std::string padParamId(int pad, int axis) {
    if (pad < 0 || pad >= synths::kPadCount) return {};
    std::string word(padNames[pad]);
    // Plain ASCII arithmetic, which requires the pad word to begin with a lower-case letter:
    // "tone" becomes "Tone".
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return "knobPad" + word + (axis != 0 ? "Y" : "X");
}

bool parsePadParamId(const std::string& id, int& pad, int& axis) {
    for (int p = 0; p < synths::kPadCount; ++p) {
        for (int a = 0; a < 2; ++a) {
            if (id == padParamId(p, a)) {
                pad = p;
                axis = a;
                return true;
            }
        }
    }
    return false;
}

bool isPadParamId(const std::string& id) {
    int pad = 0;
    int axis = 0;
    return parsePadParamId(id, pad, axis);
}

std::string formatPadPercent(double value) {
    // 0.125 gives 12.5 and shows as "13%", while -0.125 gives -12.5 and shows as "-12%".
    return json::numberToString(json::mathRound(value * 100.0)) + "%";
}

}  // namespace lr8::files
