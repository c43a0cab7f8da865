// The description of one simulated board: its IIO devices, channels, scan elements and attributes, with
// the rules by which each attribute accepts or refuses a value. Boards are data: a new family is a new
// table built in BoardModels.cpp, nothing else changes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simboard {

enum class AttrKind {
    kText,          // any text
    kInteger,       // a decimal integer within [minimum, maximum]
    kReal,          // a decimal number within [minimum, maximum], truncated to a multiple of step, shown
                    // with six decimals and the unit
    kChoice,        // one of the words of choices
    kBoolean,       // 1/0, y/n, on/off; read back as 1 or 0
    kReadOnly,      // fixed value; writes are refused
    kFilterConfig,  // the transceiver's FIR filter text; its RRX line sets the sample rate
    kProfile,       // a configuration text of up to kMaxFilterText bytes (stream and profile files), kept as
                    // written up to its first NUL; an empty text is refused
};

struct AttrInfo {
    std::string name;
    AttrKind kind = AttrKind::kText;
    std::string initial;
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    std::string unit;
    std::string choices;
    // One value for every channel of the same type and direction, as the driver's "in_voltage_..." files.
    bool sharedByType = false;
    // A value shared across devices (the converters' sample rate); empty when not shared.
    std::string slot;
};

struct ChannelInfo {
    std::string id;
    std::string name;  // optional extended name ("RX_LO")
    bool output = false;
    int scanIndex = -1;  // below 0: not a scan element
    std::string format;  // scan elements: "le:S12/16>>0"
    std::string scale;   // scan elements: the optional scale the client reports ("0.030517"); empty for none
    std::vector<AttrInfo> attrs;
};

enum class DeviceRole { kOther, kPhy, kReceive, kTransmit, kTrigger };

struct DeviceInfo {
    std::string id;
    std::string name;
    std::string label;
    DeviceRole role = DeviceRole::kOther;
    bool hasTrigger = false;  // the device accepts a trigger (GETTRIG/SETTRIG)
    std::vector<ChannelInfo> channels;
    std::vector<AttrInfo> attrs;
    std::vector<AttrInfo> debugAttrs;
    std::vector<AttrInfo> bufferAttrs;
};

struct BoardModel {
    std::string key;          // command-line name: "fmcomms3"
    std::string displayName;  // "FMCOMMS3"
    int modelId = 0;          // the system's model identifier
    std::string description;
    std::vector<std::pair<std::string, std::string>> contextAttrs;
    std::vector<DeviceInfo> devices;
    std::string rateSlot = "rate";  // the slot that holds the converters' sample rate in Hz
    // Receivers and transmitters are I/Q pairs of consecutive scan channels; otherwise one real channel each.
    bool complexSamples = true;
};

// The boards this simulator knows, in a fixed order; channels of each device are in the order the IIO client
// sees them (scan elements by index, then the others).
const std::vector<BoardModel>& BoardModels();

// Finds a board by key or display name (case-insensitive) or by its model identifier; null when unknown.
const BoardModel* FindBoardModel(std::string_view keyOrId);

// Puts scan elements first, sorted by index, and the other channels after them in their given order, which
// is the order in which the IIO client numbers channels and reads the channel mask.
void NormaliseChannelOrder(DeviceInfo& device);

}  // namespace simboard
