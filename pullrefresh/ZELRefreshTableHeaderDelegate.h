#pragma once

#include <optional>

#include "platform/foundation/Date.h"

class ZELRefreshTableHeaderView;

class ZELRefreshTableHeaderDelegate {
public:
    virtual ~ZELRefreshTableHeaderDelegate() = default;

    // A drag ended at the trigger distance or beyond; sent before the loading state begins.
    virtual void zelRefreshTableHeaderDidTriggerRefresh(ZELRefreshTableHeaderView& view) = 0;
    // Optional: the date behind the relative last-update text; nothing means no date.
    virtual std::optional<fnd::Date> zelRefreshTableHeaderDataSourceLastUpdated(ZELRefreshTableHeaderView&) {
        return std::nullopt;
    }
};
