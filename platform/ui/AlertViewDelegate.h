#pragma once

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // After the pressed alert has left the screen, before the next one shows.
    virtual void clickedButtonAtIndex(AlertView& alertView, long buttonIndex) {
        (void)alertView;
        (void)buttonIndex;
    }
};

}  // namespace ui
