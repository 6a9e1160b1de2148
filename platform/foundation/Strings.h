#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// Leading white space, optional sign, digits; 0 when the text does not begin with a number;
// saturates at the 32-bit limits. "2x" and "2.7" read 2.
std::int32_t intValue(std::string_view text);

// The same reading for a decimal number with optional fraction and exponent; saturates at
// +/-FLT_MAX. "inf", "nan" and hexadecimal are not numbers here.
float floatValue(std::string_view text);

// Keeps empty parts: "a||b" gives three parts, "" gives one empty part.
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);

// A-Z to a-z, every other byte as it is, whatever the locale: for schemes, tokens and names.
std::string asciiLowercased(std::string_view text);

// Every non-overlapping occurrence, left to right. An empty pattern changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace fnd
