/*
 * Writes and reads settings as text in the storage, under keys built by settingKey. The text and
 * number savers drop their write while automation is being applied, whereas saveSetting writes
 * regardless; loading falls back to the caller's default.
 */
#include "session/lyrane.h"

#include <cmath>

#include "json/number_text.h"

namespace lr8::app {

void Lyrane::saveSetting(const std::string& key, const std::string& text) {
    storage->set(settingKey(key), text);
}

void Lyrane::saveTextSetting(const std::string& key, const std::string& text) {
    if (!applyingAutomation) saveSetting(key, text);
}

void Lyrane::saveNumberSetting(const std::string& key, double x) {
    if (!applyingAutomation) saveSetting(key, json::numberToString(x));
}

double Lyrane::loadNumberSetting(const std::string& key, double defaultValue) const {
    const auto text = storage->get(settingKey(key));
    if (!text) return defaultValue;
    // A stored text that is no finite number never becomes state.
    const double value = json::parseFloat(*text);
    return std::isfinite(value) ? value : defaultValue;
}

}  // namespace lr8::app
