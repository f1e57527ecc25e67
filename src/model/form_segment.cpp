#include "model/form_segment.h"

namespace lr8::model {

namespace {

bool settingsEqual(const ChaosSettings& a, const ChaosSettings& b) {
    return a.groups == b.groups && a.algo == b.algo && a.amount == b.amount && a.keep == b.keep && a.listen == b.listen;
}

}  // namespace

bool formVaryEquals(const FormVary& a, const FormVary& b) {
    // std::vector's == compares elements with ==, so a NaN makes them unequal.
    return settingsEqual(a.set, b.set) && a.seed == b.seed && a.walk == b.walk && a.energy == b.energy &&
           a.groove == b.groove;
}

}  // namespace lr8::model
