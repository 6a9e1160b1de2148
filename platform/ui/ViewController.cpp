#include "platform/ui/ViewController.h"

namespace ui {

std::shared_ptr<View> ViewController::view() {
    if (!_view) {
        loadView();
        if (!_view)
            setView(View::create(Rect()));
        viewDidLoad();
    }
    return _view;
}

void ViewController::loadView() { setView(View::create(Rect())); }

void ViewController::setView(const std::shared_ptr<View>& view) {
    _view = view;
    if (_view)
        _view->setViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
}

}  // namespace ui
