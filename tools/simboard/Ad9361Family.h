// The AD9361 family: FMCOMMS3, ADRV9361 SoM, PLUTO 2Rx 2Tx and Zynq SDR, as their IIO devices present them.
#pragma once

#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

std::vector<BoardModel> MakeAd9361Family();

}  // namespace simboard
