#include "session/lyrane.h"

namespace lr8::app {

Param* Lyrane::addParam(const std::string& id, double min, double max, double defaultValue, double step,
                        std::function<std::string(double)> format, std::function<void(double)> onChange) {
    auto& slot = params[id];
    if (!slot) {
        // Others keep pointers to a parameter and its change function: a second
        // definition of the same id updates the existing object in place, and
        // no parameter is ever removed.
        slot = std::make_unique<Param>();
        paramOrder.push_back(id);
    }
    Param& param = *slot;
    param.id = id;
    param.min = min;
    param.max = max;
    param.step = step;
    param.defaultValue = defaultValue;
    param.value = param.clamp(defaultValue);
    param.format = std::move(format);
    param.onChange = std::move(onChange);
    // An automatable parameter defined again keeps reaching its lane.
    if (automatableParams.count(id) != 0) wrapForLanes(param);
    return &param;
}

Param* Lyrane::findParam(const std::string& id) const {
    auto it = params.find(id);
    return it == params.end() ? nullptr : it->second.get();
}

void Lyrane::setParam(const std::string& id, double x) {
    Param* param = findParam(id);
    if (!param) return;
    param->set(x);
    hooks->paramChanged(param);
}

}  // namespace lr8::app
