// What a connection uses of the board it belongs to.
#pragma once

#include <string>

#include "tools/simboard/BoardState.h"
#include "tools/simboard/CommandLog.h"
#include "tools/simboard/FaultPlan.h"
#include "tools/simboard/RadarScene.h"

namespace simboard {

struct BoardServices {
    BoardState* state = nullptr;
    RadarScene* scene = nullptr;
    CommandLog* log = nullptr;
    FaultPlan* faults = nullptr;
    std::string contextXml;
    bool pace = true;  // deliver receive samples no faster than the sample rate
};

// A reply integer as the protocol writes it: decimal, then "\n".
inline std::string IntegerLine(long long value) {
    return std::to_string(value) + "\n";
}

}  // namespace simboard
