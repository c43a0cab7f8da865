/*
 * Holds the live attribute values of a board model in one map from key to text, plus each device's
 * trigger name, all behind one mutex; the model itself is only read. Callers name an attribute by
 * a target (device index, scope, channel index) and a name. FindAttr confirms that the model has
 * the attribute, Key turns it into the map key, and Read, Write and WriteFilter use that key. An
 * attribute with a slot uses the slot as its key, so all attributes naming one slot share a single
 * value; this is how a filter write changes the rate that SampleRate reads.
 */
#include "tools/simboard/BoardState.h"

#include <cctype>
#include <cerrno>

#include "tools/simboard/AttributeRules.h"

namespace simboard {

namespace {

// An empty list kept for the life of the program, so Attributes can return a reference for a
// target that does not exist.
const std::vector<AttrInfo> kNoAttrs;

// Strips trailing digits: "voltage0" gives "voltage" and "altvoltage12" gives "altvoltage"; an id
// without digits comes back whole.
std::string ChannelType(const std::string& id) {
    std::size_t end = id.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(id[end - 1]))) {
        --end;
    }
    return id.substr(0, end);
}

}  // namespace

// One trigger name per device, each starting empty, meaning no trigger is set.
BoardState::BoardState(const BoardModel& model) : m_model(model), m_triggers(model.devices.size()) {
    // The first attribute that names a slot gives its initial value.
    for (int d = 0; d < static_cast<int>(model.devices.size()); ++d) {
        const DeviceInfo& device = model.devices[d];
        auto init = [&](const AttrTarget& target, const std::vector<AttrInfo>& attrs) {
            for (const AttrInfo& a : attrs) {
                // Type-shared channel attributes get the same key in every channel of that type,
                // so they too are initialised only once.
                m_values.emplace(Key(target, a), a.initial);
            }
        };
        init({d, AttrScope::kDevice, -1}, device.attrs);
        init({d, AttrScope::kDebug, -1}, device.debugAttrs);
        init({d, AttrScope::kBuffer, -1}, device.bufferAttrs);
        for (int c = 0; c < static_cast<int>(device.channels.size()); ++c) {
            init({d, AttrScope::kChannel, c}, device.channels[c].attrs);
        }
    }
}

int BoardState::FindDevice(std::string_view idNameOrLabel) const {
    const std::vector<DeviceInfo>& devices = m_model.devices;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].id == idNameOrLabel) {
            return static_cast<int>(i);
        }
    }
    // Ids are searched across all devices before any label or name, so an id match wins even over
    // an earlier device's name. An empty label never matches.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if ((!devices[i].label.empty() && devices[i].label == idNameOrLabel) ||
            devices[i].name == idNameOrLabel) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int BoardState::FindChannel(int device, std::string_view id, bool output) const {
    if (device < 0 || device >= static_cast<int>(m_model.devices.size())) {
        return -1;
    }
    const std::vector<ChannelInfo>& channels = m_model.devices[device].channels;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The direction must match, so an input and an output with the same id are told apart by
        // output.
        if (channels[i].output == output && (channels[i].id == id || channels[i].name == id)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::vector<AttrInfo>& BoardState::Attributes(const AttrTarget& target) const {
    if (target.device < 0 || target.device >= static_cast<int>(m_model.devices.size())) {
        return kNoAttrs;
    }
    const DeviceInfo& device = m_model.devices[target.device];
    switch (target.scope) {
        case AttrScope::kDevice:
            return device.attrs;
        case AttrScope::kDebug:
            return device.debugAttrs;
        case AttrScope::kBuffer:
            return device.bufferAttrs;
        case AttrScope::kChannel:
            // An invalid channel yields the empty list, so FindAttr returns nullptr and Read and
            // Write report -ENOENT.
            if (target.channel < 0 || target.channel >= static_cast<int>(device.channels.size())) {
                return kNoAttrs;
            }
            return device.channels[target.channel].attrs;
    }
    return kNoAttrs;
}

const AttrInfo* BoardState::FindAttr(const AttrTarget& target, std::string_view attr) const {
    for (const AttrInfo& a : Attributes(target)) {
        if (a.name == attr) {
            return &a;
        }
    }
    return nullptr;
}

std::string BoardState::ChannelAttrFileName(const ChannelInfo& channel, const AttrInfo& attr) {
    std::string name = channel.output ? "out_" : "in_";
    // Shared by type: voltage0 and voltage1 both give in_voltage_sampling_frequency. Otherwise the
    // id and optional name are used: output altvoltage0 named RX_LO with frequency gives
    // out_altvoltage0_RX_LO_frequency.
    if (attr.sharedByType) {
        name += ChannelType(channel.id);
    } else {
        name += channel.id;
        if (!channel.name.empty()) {
            name += "_" + channel.name;
        }
    }
    return name + "_" + attr.name;
}

std::string BoardState::Key(const AttrTarget& target, const AttrInfo& attr) const {
    if (!attr.slot.empty()) {
        return attr.slot;
    }
    // Indices are not checked here: Key is reached only from the constructor or after FindAttr has
    // succeeded, and both keep them in range.
    const DeviceInfo& device = m_model.devices[target.device];
    switch (target.scope) {
        case AttrScope::kDevice:
            return device.id + "/" + attr.name;
        case AttrScope::kDebug:
            return device.id + "/debug/" + attr.name;
        case AttrScope::kBuffer:
            return device.id + "/buffer/" + attr.name;
        case AttrScope::kChannel:
            break;
    }
    // Channel keys reuse the file name, so every channel of one type shares the stored value of a
    // type-shared attribute.
    return device.id + "/" + ChannelAttrFileName(device.channels[target.channel], attr);
}

int BoardState::Read(const AttrTarget& target, std::string_view attr, std::string* value) const {
    const AttrInfo* info = FindAttr(target, attr);
    if (info == nullptr) {
        return -ENOENT;
    }
    // The attribute lookup runs before locking because the model never changes; only the map needs
    // the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(Key(target, *info));
    *value = it != m_values.end() ? it->second : info->initial;
    return 0;
}

long BoardState::Write(const AttrTarget& target, std::string_view attr, std::string_view data) {
    const AttrInfo* info = FindAttr(target, attr);
    if (info == nullptr) {
        return -ENOENT;
    }
    // Filter configurations are parsed rather than passed to AcceptAttributeValue, and they may
    // change the sample rate.
    if (info->kind == AttrKind::kFilterConfig) {
        return WriteFilter(target, *info, data);
    }
    std::string stored;
    // AcceptAttributeValue decides the stored text, which may differ from data. If it refuses, its
    // negative code is returned and nothing changes.
    int result = AcceptAttributeValue(*info, data, &stored);
    if (result < 0) {
        return result;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[Key(target, *info)] = std::move(stored);
    // Success reports every byte of data as taken, whatever length was stored.
    return static_cast<long>(data.size());
}

long BoardState::WriteFilter(const AttrTarget& target, const AttrInfo& info, std::string_view data) {
    FilterConfig filter;
    int result = ParseFilterConfig(data, &filter);
    if (result < 0) {
        return result;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (filter.receiveRate > 0) {
        // The filter's clock chain sets the converters' rate, within what the rate attribute itself takes.
        const AttrInfo* rateInfo = nullptr;
        // Borrows the minimum and maximum of the first integer channel attribute in the rate slot,
        // searching all devices; if there is none, the rate goes unchecked.
        for (const DeviceInfo& device : m_model.devices) {
            for (const ChannelInfo& channel : device.channels) {
                for (const AttrInfo& a : channel.attrs) {
                    if (rateInfo == nullptr && a.slot == m_model.rateSlot && a.kind == AttrKind::kInteger) {
                        rateInfo = &a;
                    }
                }
            }
        }
        const double rate = static_cast<double>(filter.receiveRate);
        // A rate outside those limits refuses the whole write: neither the rate nor the filter is
        // stored.
        if (rateInfo != nullptr && (rate < rateInfo->minimum || rate > rateInfo->maximum)) {
            return -EINVAL;
        }
        // The rate is written to the slot itself, so SampleRate and every attribute sharing the
        // slot now read the filter's rate.
        m_values[m_model.rateSlot] = std::to_string(filter.receiveRate);
    }
    // A later Read returns the filter's Summary, not the raw text.
    m_values[Key(target, info)] = filter.Summary();
    return static_cast<long>(data.size());
}

double BoardState::SampleRate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(m_model.rateSlot);
    double rate = 0.0;
    // 0 means no usable rate: the slot is missing, its text does not parse, or the value is zero
    // or below.
    if (it == m_values.end() || !ParseReal(TrimValue(it->second), &rate) || rate <= 0.0) {
        return 0.0;
    }
    return rate;
}

int BoardState::GetTrigger(int device, std::string* name) const {
    // Returns -ENODEV for an index out of range and -ENOENT for a device that takes no trigger.
    if (device < 0 || device >= static_cast<int>(m_model.devices.size())) {
        return -ENODEV;
    }
    if (!m_model.devices[device].hasTrigger) {
        return -ENOENT;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    *name = m_triggers[device];
    return 0;
}

int BoardState::SetTrigger(int device, std::string_view triggerIdOrName) {
    if (device < 0 || device >= static_cast<int>(m_model.devices.size())) {
        return -ENODEV;
    }
    if (!m_model.devices[device].hasTrigger) {
        return -ENOENT;
    }
    std::string name;
    // An empty name clears the trigger. Any other name must find a device whose role is trigger,
    // or the call returns -ENXIO.
    if (!triggerIdOrName.empty()) {
        int trigger = FindDevice(triggerIdOrName);
        if (trigger < 0 || m_model.devices[trigger].role != DeviceRole::kTrigger) {
            return -ENXIO;
        }
        // The trigger's name is stored whichever form the caller used, so GetTrigger returns the
        // same text for an id or a name.
        name = m_model.devices[trigger].name;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_triggers[device] = name;
    return 0;
}

std::optional<std::string> BoardState::Value(std::string_view device, std::string_view channel, bool output,
                                             std::string_view attr) const {
    AttrTarget target{FindDevice(device), AttrScope::kDevice, -1};
    if (target.device < 0) {
        return std::nullopt;
    }
    // With no channel, this reads a device attribute. Any lookup failure gives nullopt, without an
    // error code.
    if (!channel.empty()) {
        target.scope = AttrScope::kChannel;
        target.channel = FindChannel(target.device, channel, output);
        if (target.channel < 0) {
            return std::nullopt;
        }
    }
    std::string value;
    if (Read(target, attr, &value) < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace simboard
