#include "synths/bobby/bobby.h"
#include "synths/brown/brown.h"
#include "synths/millie/millie.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// The one place where engines are registered by id.
std::unique_ptr<SynthEngine> createEngine(const std::string& engineId) {
    if (engineId == "bobby") return makeBobby();
    if (engineId == "millie") return std::make_unique<Millie>();
    if (engineId == "brown") return std::make_unique<Brown>();
    return nullptr;
}

std::unique_ptr<SynthEngine> makeBobby() { return std::make_unique<Bobby>(); }

}  // namespace lr8::synths
