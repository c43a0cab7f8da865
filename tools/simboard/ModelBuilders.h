// Short constructors for the board tables, so that a family's table reads like the driver's attribute list.
#pragma once

#include <string>
#include <vector>

#include "tools/simboard/BoardModel.h"

namespace simboard::build {

// The base that every builder starts from: it sets only the name and the initial text, and every
// other field keeps AttrInfo's default.
inline AttrInfo Text(std::string name, std::string initial) {
    AttrInfo a;
    a.name = std::move(name);
    a.initial = std::move(initial);
    return a;
}

// The value is stored as the initial text; only the kind marks it read-only.
inline AttrInfo ReadOnly(std::string name, std::string value) {
    AttrInfo a = Text(std::move(name), std::move(value));
    a.kind = AttrKind::kReadOnly;
    return a;
}

// The initial value becomes decimal text, while the bounds stay doubles, so a range such as
// -184320000.0 to 184320000.0 can be half of an odd rate.
inline AttrInfo Integer(std::string name, long long initial, double minimum, double maximum) {
    AttrInfo a = Text(std::move(name), std::to_string(initial));
    a.kind = AttrKind::kInteger;
    a.minimum = minimum;
    a.maximum = maximum;
    return a;
}

// Unlike Integer, the initial value is kept exactly as the text given, e.g. "0.250000", and is not
// formatted from a number.
inline AttrInfo Real(std::string name, std::string initial, double minimum, double maximum, double step,
                     std::string unit) {
    AttrInfo a = Text(std::move(name), std::move(initial));
    a.kind = AttrKind::kReal;
    a.minimum = minimum;
    a.maximum = maximum;
    a.step = step;
    a.unit = std::move(unit);
    return a;
}

// All the choices are one string, stored exactly as it was passed.
inline AttrInfo Choice(std::string name, std::string initial, std::string choices) {
    AttrInfo a = Text(std::move(name), std::move(initial));
    a.kind = AttrKind::kChoice;
    a.choices = std::move(choices);
    return a;
}

inline AttrInfo Boolean(std::string name, bool initial) {
    // A boolean is stored as the text "1" or "0".
    AttrInfo a = Text(std::move(name), initial ? "1" : "0");
    a.kind = AttrKind::kBoolean;
    return a;
}

// The same attribute, with one value for all channels of its type and direction.
inline AttrInfo Shared(AttrInfo a) {
    // Takes and returns the attribute by value so modifiers nest, as in
    // Shared(InSlot(ReadOnly(...), "rate")).
    a.sharedByType = true;
    return a;
}

// The same attribute, stored in a board-wide slot.
inline AttrInfo InSlot(AttrInfo a, std::string slot) {
    a.slot = std::move(slot);
    return a;
}

// The name defaults to empty; the id is what commands look channels up by.
inline ChannelInfo Channel(std::string id, bool output, std::vector<AttrInfo> attrs, std::string name = {}) {
    ChannelInfo c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.output = output;
    c.attrs = std::move(attrs);
    return c;
}

// The scan index and sample format are set only here; a plain Channel keeps AttrInfo's defaults
// for both.
inline ChannelInfo ScanChannel(std::string id, bool output, int index, std::string format,
                               std::vector<AttrInfo> attrs) {
    ChannelInfo c = Channel(std::move(id), output, std::move(attrs));
    c.scanIndex = index;
    c.format = std::move(format);
    return c;
}

}  // namespace simboard::build
