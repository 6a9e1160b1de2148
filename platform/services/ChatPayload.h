#pragma once

#include <string>

namespace svc {

// What a chat target sends besides the text: the page it links to and the title shown for it.
struct ChatPayload {
    std::string link;
    std::string title;
    bool operator==(const ChatPayload&) const = default;
};

}  // namespace svc
