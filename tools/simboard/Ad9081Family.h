// The AD9081 family: AD9081, AD9082 and the AD9081 with its TDD trigger device, as their IIO devices
// present them (the converters' NCOs on the receive device, rates fixed by the board).
#pragma once

#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

std::vector<BoardModel> MakeAd9081Family();

}  // namespace simboard
