#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The rows of one reply as eight parallel lists, one per item member, in reply order.
struct NewsLists {
    std::vector<std::string> type;
    std::vector<std::string> title;
    std::vector<std::string> link;
    std::vector<std::string> article;
    std::vector<std::string> in_time;
    std::vector<std::string> img;
    std::vector<std::string> img_big;
    std::vector<std::string> column_id;
    // 1 once a row has taken the headline; stays 0 when kinds are kept as sent.
    std::int32_t headlineMark { 0 };

    std::size_t size() const { return type.size(); }
};
