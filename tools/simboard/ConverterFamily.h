// The converter boards: the FMC-DAQ2 (real samples, one channel per path) and the transmit-only AD9172.
#pragma once

#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

std::vector<BoardModel> MakeConverterFamily();

}  // namespace simboard
