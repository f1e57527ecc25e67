#pragma once

#include <cstdint>
#include <string>

#include "files/load_report.h"
#include "json/value.h"

// The field readers of the project format. Each looks key up in container:
// a container that is no object, a missing member and a JSON null change
// nothing and say nothing; a member of the wanted kind is stored; any other
// member keeps the destination and adds the warning "<path>.<key>: not ...,
// default used".
namespace lr8::files {

// A finite number.
void readNumber(LoadReport& report, const json::Value& container, const std::string& key, double& destination,
                const std::string& path);
// readNumber over the current value, stored rounded half away from zero
// (limited to the 32-bit range).
void readInt(LoadReport& report, const json::Value& container, const std::string& key, std::int32_t& destination,
             const std::string& path);
void readBool(LoadReport& report, const json::Value& container, const std::string& key, bool& destination,
              const std::string& path);
void readText(LoadReport& report, const json::Value& container, const std::string& key, std::string& destination,
              const std::string& path);
// The member when it is an object (or an array for readList), else null.
const json::Value* readObject(LoadReport& report, const json::Value& container, const std::string& key,
                              const std::string& path);
const json::Value* readList(LoadReport& report, const json::Value& container, const std::string& key,
                            const std::string& path);

// Rounded half away from zero and limited to the 32-bit range (NaN gives 0).
std::int32_t roundToInt32(double x);

inline json::Value jsonBool(bool flag) { return json::Value(flag); }
inline json::Value jsonString(const std::string& text) { return json::Value(text); }

}  // namespace lr8::files
