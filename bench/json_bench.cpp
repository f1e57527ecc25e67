/*
 * Measures how fast JSON text is parsed and written, and how fast single numbers are turned into
 * text and back. The two document benchmarks share one generated text, built on first use; the two
 * number benchmarks draw the same list of a million doubles. Inputs come from generators with
 * fixed seeds and are made ready before the timed loops, so only the conversions are measured.
 */
#include "json/number_text.h"
#include "json/value.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using lr8::json::Value;

// About 1 MB of compact JSON shaped like the system's documents: objects of
// notes with fractional numbers, names, flags and nested lists.
std::string makeDocument() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> unit(0, 1);
    Value patterns;
    patterns.kind = Value::Array;
    std::string text;
    while (text.size() < 1'000'000) {
        Value pattern = Value::object();
        pattern.set("name", Value("Pattern \"" + std::to_string(patterns.items.size()) + "\" caf\xC3\xA9"));
        pattern.set("loop", Value(true));
        // Points at the list held inside the pattern, so the notes have to be filled in before the
        // pattern is moved away below.
        Value* notes = pattern.set("notes", Value());
        notes->kind = Value::Array;
        for (int i = 0; i < 64; ++i) {
            Value note = Value::object();
            note.set("start", Value(i * 0.25));
            note.set("length", Value(unit(rng)));
            note.set("pitch", Value(static_cast<double>(36 + rng() % 48)));
            note.set("velocity", Value(unit(rng)));
            notes->push(std::move(note));
        }
        patterns.push(std::move(pattern));
        // Writing out the whole list is costly, so the size is refreshed only at every 16th
        // pattern; the text therefore ends on a multiple of 16 patterns (1,024 notes), somewhat
        // past the bound.
        if (patterns.items.size() % 16 == 0) text = lr8::json::stringifyJson(patterns, 0);
    }
    return text;
}

const std::string& document() {
    static const std::string text = makeDocument();
    return text;
}

void BM_ParseJson1MB(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // A new value each round, so freeing the parsed tree is timed too.
        Value v;
        benchmark::DoNotOptimize(lr8::json::parseJson(text, v));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJson1MB)->Unit(benchmark::kMillisecond);

void BM_StringifyJson1MB(benchmark::State& state) {
    Value v;
    lr8::json::parseJson(document(), v);
    const int indent = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = lr8::json::stringifyJson(v, indent);
        // The rate counts bytes written, so indent 1 is credited with its extra whitespace.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_StringifyJson1MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<double> randomDoubles() {
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> values(1'000'000);
    // Odd places get long fractions below 1000, even places at most two decimals: a draw of 12345
    // gives 123.45.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i % 2 ? unit(rng) * 1000 : static_cast<double>(rng() % 100000) / 100;
    return values;
}

void BM_NumberToString1M(benchmark::State& state) {
    const std::vector<double> values = randomDoubles();
    for (auto _ : state) {
        for (const double x : values) benchmark::DoNotOptimize(lr8::json::numberToString(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_NumberToString1M)->Unit(benchmark::kMillisecond);

void BM_ParseFloat1M(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const double x : randomDoubles()) texts.push_back(lr8::json::numberToString(x));
    for (auto _ : state) {
        for (const std::string& t : texts) benchmark::DoNotOptimize(lr8::json::parseFloat(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseFloat1M)->Unit(benchmark::kMillisecond);

}  // namespace
