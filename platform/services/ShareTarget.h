#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

// The places a share can go, named as callers name them ("sina", "wxsession", ...).
enum class ShareTarget { sina, wxsession, wxtimeline, qq, qzone };

std::optional<ShareTarget> shareTargetNamed(std::string_view name);
std::string_view shareTargetName(ShareTarget target);
// What the share sheet shows on the target's button.
std::string_view shareTargetDisplayName(ShareTarget target);

// The known targets among `names`, in the order given, each once; unknown names are dropped.
std::vector<ShareTarget> shareTargetsNamed(const std::vector<std::string>& names);

}  // namespace svc
