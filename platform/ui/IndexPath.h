#pragma once

#include <compare>
#include <ostream>

namespace ui {

// A row of a table: its section and its row within that section.
struct IndexPath {
    long section { 0 };
    long row { 0 };

    static IndexPath forRow(long row, long section) { return { section, row }; }
    auto operator<=>(const IndexPath&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& path) {
    return os << "IndexPath(" << path.section << ", " << path.row << ")";
}

}  // namespace ui
