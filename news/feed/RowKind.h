#pragma once

#include <cstdint>
#include <string>

// How a news row is drawn. Kinds travel as the server's text; readers take it as an integer.
enum class RowKind : std::int32_t { Thumbnail = 0, Text = 1, Headline = 2, PictureSet = 3 };

// The stored kind of the next row of a list being built, so that a list has at most one
// headline: the first row that reads as thumbnail or headline becomes the headline, every
// later headline becomes a thumbnail. The mark is 0 at the start of a list and 1 once a row
// has taken the headline. Texts that are kept stay exactly as sent (" 2", "02").
std::string normalisedRowKind(const std::string& kindText, std::int32_t& headlineMark);
