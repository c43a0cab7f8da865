/*
 * Assembles the list of every simulated board once and looks boards up in it. MakeModels
 * concatenates the families in a fixed order, then sorts each device's channels with
 * NormaliseChannelOrder. BoardModels keeps the result in a function-local static built on first
 * call. FindBoardModel returns pointers into it that stay valid for the rest of the program.
 */
#include "tools/simboard/BoardModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "tools/simboard/Ad9081Family.h"
#include "tools/simboard/Ad9361Family.h"
#include "tools/simboard/Adrv9002Family.h"
#include "tools/simboard/AdrvFamily.h"
#include "tools/simboard/ConverterFamily.h"

namespace simboard {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<BoardModel> MakeModels() {
    std::vector<BoardModel> models;
    // This order becomes the order of BoardModels, and the first match wins in FindBoardModel.
    for (auto make :
         {MakeAd9361Family, MakeAdrvFamily, MakeAd9081Family, MakeConverterFamily, MakeAdrv9002Family}) {
        for (BoardModel& m : make()) {
            models.push_back(std::move(m));
        }
    }
    for (BoardModel& m : models) {
        for (DeviceInfo& d : m.devices) {
            NormaliseChannelOrder(d);
        }
    }
    return models;
}

}  // namespace

const std::vector<BoardModel>& BoardModels() {
    static const std::vector<BoardModel> models = MakeModels();
    return models;
}

const BoardModel* FindBoardModel(std::string_view keyOrId) {
    int id = -1;
    const char* end = keyOrId.data() + keyOrId.size();
    auto [ptr, ec] = std::from_chars(keyOrId.data(), end, id);
    // A text that is wholly an int is matched only against modelId, so "23" finds the ADRV9002
    // board and never a key. Any other text is compared case-insensitively to the key and the
    // display name.
    const bool numeric = !keyOrId.empty() && ec == std::errc() && ptr == end;
    for (const BoardModel& m : BoardModels()) {
        if (numeric ? m.modelId == id
                    : (EqualNoCase(m.key, keyOrId) || EqualNoCase(m.displayName, keyOrId))) {
            return &m;
        }
    }
    return nullptr;
}

void NormaliseChannelOrder(DeviceInfo& device) {
    std::stable_sort(device.channels.begin(), device.channels.end(),
                     [](const ChannelInfo& a, const ChannelInfo& b) {
                         // Non-scan channels compare equal to one another, so stable_sort keeps
                         // their given order after all scan elements. The ADRV9002 transmitter
                         // thus keeps voltage0 to voltage3 ahead of altvoltage0 to altvoltage7.
                         if (a.scanIndex < 0 || b.scanIndex < 0) {
                             return a.scanIndex >= 0 && b.scanIndex < 0;
                         }
                         return a.scanIndex < b.scanIndex;
                     });
}

}  // namespace simboard
