#pragma once

#include <memory>
#include <optional>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transform3D.h"
#include "pullrefresh/PullViewState.h"

namespace ui {
class ScrollView;
}

// What the refresh header and the load-more footer build and do alike.
namespace pullparts {

constexpr double kTriggerDistance = 65;
constexpr double kLoadingInset = 60;
constexpr double kArrowTurnDuration = 0.18;
constexpr double kOpenInsetDuration = 0.2;
constexpr double kCloseInsetDuration = 0.3;
constexpr const char* kDefaultArrowImageName = "blueArrow.png";
constexpr const char* kLoadingText = "加载中...";

ui::Color defaultBackgroundColor();
ui::Color defaultTextColor();

// Flexible width, clear background, centred, shadow offset (0, 1).
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font);
// Fitted into its frame keeping proportions, at the screen's scale.
std::shared_ptr<ui::Layer> makeArrowLayer(const ui::Rect& frame);
std::shared_ptr<ui::ActivityIndicatorView> makeSpinner(const ui::Rect& frame);

// The text colour, and the same colour at alpha 0.1 as its shadow.
void applyTextColor(ui::Label& label, const ui::Color& color);
// The given picture, or the bundle's default arrow; nothing when that is missing too.
std::shared_ptr<ui::Image> arrowImageOrDefault(const std::shared_ptr<ui::Image>& image);

ui::Transform3D halfTurn();

// What a state shows on one of the two views: the header and the footer differ only in their
// texts and in which way the arrow points.
struct StateLook {
    const char* releaseText;
    const char* pullText;
    ui::Transform3D releaseTurn;
    ui::Transform3D restingTurn;
};

// The texts, arrow and spinner of `state`, entered from `previous`; a value outside the three
// changes nothing.
void applyState(PullViewState state, PullViewState previous, const StateLook& look, ui::Label& statusLabel,
                ui::Layer& arrow, ui::ActivityIndicatorView& spinner);

// The state a drag moves to, from the pull measured past the edge (negative beyond it): back to
// normal from pulling inside the trigger distance, to pulling from normal beyond it.
std::optional<PullViewState> stateWhileDragging(PullViewState state, double pull, bool isLoading);

// One edge of the scroll view's inset, the other three as they are; inside a view animation
// section of `duration` when one is given.
void setTopInset(ui::ScrollView& scrollView, double top, std::optional<double> duration = std::nullopt);
void setBottomInset(ui::ScrollView& scrollView, double bottom, std::optional<double> duration = std::nullopt);

}  // namespace pullparts
