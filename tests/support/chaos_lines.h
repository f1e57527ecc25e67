#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/seeded_generator.h"

namespace lr8::test {

// One note per pitch, a step long, starting at the given steps.
inline std::vector<chaos::LineNote> lineOf(const std::vector<double>& starts, const std::vector<double>& pitches,
                                           double length = 1) {
    std::vector<chaos::LineNote> notes;
    for (std::size_t i = 0; i < pitches.size(); ++i) notes.push_back({starts[i], length, pitches[i], 0.8});
    return notes;
}

// Notes every `spacing` steps from 0.
inline std::vector<chaos::LineNote> evenLine(const std::vector<double>& pitches, double spacing = 2) {
    std::vector<double> starts;
    for (std::size_t i = 0; i < pitches.size(); ++i) starts.push_back(i * spacing);
    return lineOf(starts, pitches);
}

// A generator that hands out the given draws in order (0 once they run out)
// and counts how many were taken.
struct ScriptedDraws {
    std::shared_ptr<std::size_t> taken = std::make_shared<std::size_t>(0);
    chaos::Generator generator;

    explicit ScriptedDraws(std::vector<double> draws) {
        generator = [draws = std::move(draws), taken = taken]() {
            const std::size_t i = (*taken)++;
            return i < draws.size() ? draws[i] : 0.0;
        };
    }
};

}  // namespace lr8::test
