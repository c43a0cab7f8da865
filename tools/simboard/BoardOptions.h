// The command line of the simboard program: the options, their help, and the limits of what the board can
// simulate. A value outside them is refused rather than served as something else.
#pragma once

#include <string>
#include <vector>

#include "tools/simboard/SimBoard.h"

namespace simboard {

// The round trip to this range, 6.7 ms, still fits in the board's largest buffer (kMaxBufferSamples) at the
// highest sample rate of any model (500 MHz): a capture can hold the echo of every target it accepts.
constexpr double kMaxTargetRangeM = 1.0e6;
// Levels of a target's return and of the monitor, relative to the transmitted waveform. The 12-bit converter
// spans about 72 dB: +60 dB drives it far into clipping, -200 dB lies far below its last bit even after a
// correlation over the largest buffer.
constexpr double kMinLevelDb = -200.0;
constexpr double kMaxLevelDb = 60.0;
// Noise power relative to full scale; kNoNoiseDb means none. Above kMaxNoiseDb the noise would exceed what
// the scene keeps finite, and the converter clips long before.
constexpr double kNoNoiseDb = -300.0;
constexpr double kMaxNoiseDb = 60.0;

const char* BoardUsage();

// The receivers of the model's receive device (I/Q pairs or real channels); 0 for a board without one.
int ReceiverCount(const BoardModel& model);

enum class OptionsAction { kServe, kHelp, kListModels, kRefuse };

// Reads the arguments after the program's name into the configuration; kRefuse with the reason in `error`
// when one is unknown, malformed or beyond what the board can simulate.
OptionsAction ParseBoardOptions(const std::vector<std::string>& arguments, SimBoardConfig* config,
                                std::string* error);

}  // namespace simboard
