#pragma once

#include <optional>
#include <string_view>

#include "news/feed/NewsLists.h"

// Reads a news reply, {"data":[item, ...]}, into its eight lists. Nothing when the reply holds
// no usable item: not JSON, not an object, "data" missing, not an array, or without an object
// element. Elements that are not objects are skipped. A member that is a string is taken as it
// is; a number becomes its decimal text, true/false "1"/"0", anything else (absent, null, array,
// object) "". With normalise, row kinds get one headline at most (news lists); without, they
// are kept as sent (search results).
std::optional<NewsLists> parseNewsReply(std::string_view text, bool normalise);
