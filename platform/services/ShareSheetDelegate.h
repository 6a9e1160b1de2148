#pragma once

#include "platform/services/ShareTarget.h"

namespace svc {

// Optional callbacks of a share sheet, each made once the sheet has gone.
class ShareSheetDelegate {
public:
    virtual ~ShareSheetDelegate() = default;
    // The post went to the service (whatever the service then made of it).
    virtual void didFinishShare(ShareTarget) {}
    virtual void didCancelShare() {}
};

}  // namespace svc
