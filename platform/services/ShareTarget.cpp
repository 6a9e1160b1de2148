/*
 * Maps share targets to and from their names through one constant table that all the lookups read.
 * Names match exactly, including case, and a list of names is resolved one by one through the
 * single-name lookup.
 */
#include "platform/services/ShareTarget.h"

#include <algorithm>
#include <array>

namespace svc {

namespace {

struct TargetNames {
    ShareTarget target;
    std::string_view name;
    std::string_view displayName;
};

constexpr std::array<TargetNames, 5> targetNames { {
    { ShareTarget::sina, "sina", "新浪微博" },
    { ShareTarget::wxsession, "wxsession", "微信好友" },
    { ShareTarget::wxtimeline, "wxtimeline", "微信朋友圈" },
    { ShareTarget::qq, "qq", "QQ" },
    { ShareTarget::qzone, "qzone", "QQ空间" },
} };

const TargetNames& namesOf(ShareTarget target) {
    // The result is dereferenced without a check for the end, so each enumerator needs a row in
    // the table; a new target means a new row and a larger array size.
    return *std::find_if(targetNames.begin(), targetNames.end(), [target](const auto& entry) { return entry.target == target; });
}

}  // namespace

std::optional<ShareTarget> shareTargetNamed(std::string_view name) {
    for (const auto& entry : targetNames)
        if (entry.name == name)
            return entry.target;
    return std::nullopt;
}

std::string_view shareTargetName(ShareTarget target) { return namesOf(target).name; }

std::string_view shareTargetDisplayName(ShareTarget target) { return namesOf(target).displayName; }

std::vector<ShareTarget> shareTargetsNamed(const std::vector<std::string>& names) {
    std::vector<ShareTarget> targets;
    for (const auto& name : names) {
        const auto target = shareTargetNamed(name);
        // For "qq", "other", "sina", "qq" the result is qq, sina.
        if (target && std::find(targets.begin(), targets.end(), *target) == targets.end())
            targets.push_back(*target);
    }
    return targets;
}

}  // namespace svc
