/*
 * Rewrites kinds row by row; the caller's mark carries the state, so rows must come in list order.
 */
#include "news/feed/RowKind.h"

#include "platform/foundation/Strings.h"

namespace {

constexpr const char* kThumbnailText = "0";
constexpr const char* kHeadlineText = "2";

}  // namespace

// From mark 0, "1", "0", "2", "0" come back as "1", "2", "0", "0".
std::string normalisedRowKind(const std::string& kindText, std::int32_t& headlineMark) {
    const auto kind = static_cast<RowKind>(fnd::intValue(kindText));
    if (kind == RowKind::Headline && headlineMark == 0) {
        headlineMark = 1;
        return kindText;
    }
    if (kind == RowKind::Headline)
        return kThumbnailText;
    if (kind == RowKind::Thumbnail && headlineMark == 0) {
        headlineMark = 1;
        return kHeadlineText;
    }
    return kindText;
}
