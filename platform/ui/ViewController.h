#pragma once

#include <memory>

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController : public Responder {
public:
    std::string className() const override { return "UIViewController"; }
    // Loads lazily: loadView, then viewDidLoad once.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return _view != nullptr; }

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(const std::shared_ptr<View>& view);

private:
    std::shared_ptr<View> _view;
};

}  // namespace ui
