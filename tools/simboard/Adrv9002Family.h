// The ADRV9002 in MIMO mode: two receive and two transmit paths configured by a stream and a profile text.
#pragma once

#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

std::vector<BoardModel> MakeAdrv9002Family();

}  // namespace simboard
