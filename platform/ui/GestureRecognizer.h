#pragma once

#include <memory>

#include "platform/foundation/Object.h"

namespace ui {

class View;

// Base of the pan, tap and pinch recognizers.
class GestureRecognizer : public fnd::Object, public std::enable_shared_from_this<GestureRecognizer> {
public:
    std::shared_ptr<View> view() const { return _view.lock(); }
    // Called by View::addGestureRecognizer / removeGestureRecognizer.
    void setView(const std::shared_ptr<View>& view) { _view = view; }

private:
    std::weak_ptr<View> _view;
};

}  // namespace ui
