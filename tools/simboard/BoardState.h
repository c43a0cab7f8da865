// The live state of a simulated board: the value of every attribute and each device's trigger. Shared by all
// connections, so every access is locked.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard {

enum class AttrScope { kDevice, kDebug, kBuffer, kChannel };

// Where an attribute lives: a device's own, debug or buffer attributes, or one of its channels.
struct AttrTarget {
    int device = -1;
    AttrScope scope = AttrScope::kDevice;
    int channel = -1;
};

class BoardState {
public:
    // The model must outlive the state.
    explicit BoardState(const BoardModel& model);
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;

    const BoardModel& Model() const { return m_model; }

    // -1 when nothing matches; a device is found by id, name or label.
    int FindDevice(std::string_view idNameOrLabel) const;
    int FindChannel(int device, std::string_view id, bool output) const;

    const std::vector<AttrInfo>& Attributes(const AttrTarget& target) const;

    // 0 with the value, or -ENOENT for an attribute that the target does not have.
    int Read(const AttrTarget& target, std::string_view attr, std::string* value) const;
    // The number of bytes taken (all of data), or -errno as the driver refuses.
    long Write(const AttrTarget& target, std::string_view attr, std::string_view data);

    // The converters' sample rate in Hz.
    double SampleRate() const;

    // The trigger of a device: -ENOENT when it takes none; 0 with an empty name when none is set.
    int GetTrigger(int device, std::string* name) const;
    int SetTrigger(int device, std::string_view triggerIdOrName);

    // The value of a device attribute (empty channel) or channel attribute; for tests and demonstrations.
    std::optional<std::string> Value(std::string_view device, std::string_view channel, bool output,
                                     std::string_view attr) const;

    // The sysfs-like file name of a channel attribute ("in_voltage0_hardwaregain", or
    // "in_voltage_sampling_frequency" for one shared by type), as the context description shows it.
    static std::string ChannelAttrFileName(const ChannelInfo& channel, const AttrInfo& attr);

private:
    const AttrInfo* FindAttr(const AttrTarget& target, std::string_view attr) const;
    std::string Key(const AttrTarget& target, const AttrInfo& attr) const;
    long WriteFilter(const AttrTarget& target, const AttrInfo& info, std::string_view data);

    const BoardModel& m_model;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_triggers;
};

}  // namespace simboard
