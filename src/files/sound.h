#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lr8::files {

struct MacroTarget {
    std::string param;
    double at0 = 0;
    double at1 = 0;
};

struct SoundMacro {
    std::string name;
    double value = 0.5;
    std::vector<MacroTarget> targets;
};

struct PadTarget {
    std::string param;
    double amount = 0;
};

struct PadDirection {
    bool mirror = false;
    std::vector<PadTarget> targets;
};

struct PadPosition {
    double x = 0;
    double y = 0;
};

// One preset of an instrument; a plain value that every owner copies. Name and
// engine together identify it.
struct Sound {
    std::string name = "Init";
    std::string engine = "bobby";
    std::vector<std::string> tags;
    std::map<std::string, double> params;  // engine parameter id -> 0..1
    std::vector<SoundMacro> macros;
    std::array<PadPosition, 4> pads{};  // tone, space, motion, shape
    std::map<std::pair<int, int>, PadDirection> padOverrides;  // (pad, direction)
};

}  // namespace lr8::files
