// The context description that PRINT returns: the IIO client's XML, with its document type, built from a
// board model.
#pragma once

#include <string>

#include "tools/simboard/BoardModel.h"

namespace simboard {

// The version that the description and VERSION announce.
constexpr unsigned kVersionMajor = 0;
constexpr unsigned kVersionMinor = 24;
constexpr const char* kVersionTag = "sim0001";  // seven characters, as the client expects

std::string BuildContextXml(const BoardModel& model);

// Text made safe for an XML attribute value.
std::string EscapeXml(const std::string& text);

}  // namespace simboard
