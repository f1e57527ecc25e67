#pragma once

#include <string>
#include <vector>

namespace lr8::files {

// What reading or applying a document found: errors stop the load, warnings
// each mean one field kept its default or one value was changed on the way in.
struct LoadReport {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    void addError(std::string text) {
        errors.push_back(std::move(text));
        ok = false;
    }
    void addWarning(std::string text) { warnings.push_back(std::move(text)); }
};

}  // namespace lr8::files
