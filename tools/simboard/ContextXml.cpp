/*
 * Builds the XML context description of a board model as one string. It starts with a fixed DTD
 * and a context element carrying the version and the model's description, then the model's context
 * attributes, then one device element per device. Each device lists its channels first: each
 * channel has an optional scan element and its attributes, whose file names come from
 * BoardState::ChannelAttrFileName. The device, debug and buffer attribute names follow. Every
 * attribute value passes through EscapeXml, so text from the model cannot break the markup.
 */
#include "tools/simboard/ContextXml.h"

#include "tools/simboard/BoardState.h"

namespace simboard {

namespace {

// Precedes every description. The builders below follow it; for example, a channel must hold its
// scan element before its attributes.
const char* const kDocumentType =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<!DOCTYPE context ["
    "<!ELEMENT context (device | context-attribute)*>"
    "<!ELEMENT context-attribute EMPTY>"
    "<!ELEMENT device (channel | attribute | debug-attribute | buffer-attribute)*>"
    "<!ELEMENT channel (scan-element?, attribute*)>"
    "<!ELEMENT attribute EMPTY>"
    "<!ELEMENT scan-element EMPTY>"
    "<!ELEMENT debug-attribute EMPTY>"
    "<!ELEMENT buffer-attribute EMPTY>"
    "<!ATTLIST context name CDATA #REQUIRED version-major CDATA #REQUIRED "
    "version-minor CDATA #REQUIRED version-git CDATA #REQUIRED description CDATA #IMPLIED>"
    "<!ATTLIST context-attribute name CDATA #REQUIRED value CDATA #REQUIRED>"
    "<!ATTLIST device id CDATA #REQUIRED name CDATA #IMPLIED label CDATA #IMPLIED>"
    "<!ATTLIST channel id CDATA #REQUIRED type (input|output) #REQUIRED name CDATA #IMPLIED>"
    "<!ATTLIST scan-element index CDATA #REQUIRED format CDATA #REQUIRED scale CDATA #IMPLIED>"
    "<!ATTLIST attribute name CDATA #REQUIRED filename CDATA #IMPLIED>"
    "<!ATTLIST debug-attribute name CDATA #REQUIRED>"
    "<!ATTLIST buffer-attribute name CDATA #REQUIRED>"
    "]>";

// Appends ' name="value"' with the value escaped; each call adds a leading space.
void AppendAttribute(std::string& xml, const char* name, const std::string& value) {
    xml += ' ';
    xml += name;
    xml += "=\"";
    xml += EscapeXml(value);
    xml += '"';
}

void AppendChannel(std::string& xml, const ChannelInfo& channel) {
    xml += "<channel";
    AppendAttribute(xml, "id", channel.id);
    if (!channel.name.empty()) {
        AppendAttribute(xml, "name", channel.name);
    }
    // Written as "input" or "output", the two values the DTD's enumeration allows.
    AppendAttribute(xml, "type", channel.output ? "output" : "input");
    xml += " >";
    // A negative scanIndex means the channel is not a scan element, so no scan element is written.
    if (channel.scanIndex >= 0) {
        xml += "<scan-element";
        AppendAttribute(xml, "index", std::to_string(channel.scanIndex));
        AppendAttribute(xml, "format", channel.format);
        if (!channel.scale.empty()) {
            AppendAttribute(xml, "scale", channel.scale);
        }
        xml += " />";
    }
    for (const AttrInfo& a : channel.attrs) {
        xml += "<attribute";
        AppendAttribute(xml, "name", a.name);
        // This is the same name BoardState builds its channel keys from, so it names the value a
        // client reads and writes.
        AppendAttribute(xml, "filename", BoardState::ChannelAttrFileName(channel, a));
        xml += " />";
    }
    xml += "</channel>";
}

// Device, debug and buffer attributes carry only their names.
void AppendNamed(std::string& xml, const char* element, const std::vector<AttrInfo>& attrs) {
    for (const AttrInfo& a : attrs) {
        xml += '<';
        xml += element;
        AppendAttribute(xml, "name", a.name);
        xml += " />";
    }
}

}  // namespace

std::string EscapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Escapes the five characters XML reserves, which covers both text and quoted attribute
        // values: a<b & "c" becomes a&lt;b &amp; &quot;c&quot;. Every other byte, control bytes
        // included, passes unchanged.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string BuildContextXml(const BoardModel& model) {
    std::string xml = kDocumentType;
    xml += "<context";
    // The context is always named local; the version fields come from kVersionMajor, kVersionMinor
    // and kVersionTag.
    AppendAttribute(xml, "name", "local");
    AppendAttribute(xml, "version-major", std::to_string(kVersionMajor));
    AppendAttribute(xml, "version-minor", std::to_string(kVersionMinor));
    AppendAttribute(xml, "version-git", kVersionTag);
    AppendAttribute(xml, "description", model.description);
    xml += " >";
    // Context attributes are written in the order contextAttrs holds them, before any device.
    for (const auto& [name, value] : model.contextAttrs) {
        xml += "<context-attribute";
        AppendAttribute(xml, "name", name);
        AppendAttribute(xml, "value", value);
        xml += " />";
    }
    for (const DeviceInfo& device : model.devices) {
        xml += "<device";
        AppendAttribute(xml, "id", device.id);
        if (!device.name.empty()) {
            AppendAttribute(xml, "name", device.name);
        }
        if (!device.label.empty()) {
            AppendAttribute(xml, "label", device.label);
        }
        xml += " >";
        for (const ChannelInfo& channel : device.channels) {
            AppendChannel(xml, channel);
        }
        AppendNamed(xml, "attribute", device.attrs);
        AppendNamed(xml, "debug-attribute", device.debugAttrs);
        AppendNamed(xml, "buffer-attribute", device.bufferAttrs);
        xml += "</device>";
    }
    xml += "</context>";
    return xml;
}

}  // namespace simboard
