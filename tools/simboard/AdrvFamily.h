// The transceivers with a physical device and fixed rates: AD9371, ADRV9009, ADRV9040 and ADRV9026.
#pragma once

#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

std::vector<BoardModel> MakeAdrvFamily();

}  // namespace simboard
