#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two fingers spreading or closing: begins once their distance has changed by more than
// kBeginDistance points. The scale is the distance now over the distance when they came down,
// so it already differs from 1 at Began. The host's touchpad pinch drives it directly.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kBeginDistance = 10;

    std::string className() const override { return "UIPinchGestureRecognizer"; }

    double scale() const { return _scale; }
    // The scale continues from the given value (handlers reset it to 1 for incremental zooming).
    void setScale(double scale);
    // Scale per second over the last changes.
    double velocity() const { return _samples.perSecond().x; }

    // --- Touchpad pinch from the host, through the TouchDispatcher; scale relative to the start ---
    void beginSyntheticPinch(Point windowLocation);
    void updateSyntheticPinch(double hostScale);
    void endSyntheticPinch();

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

private:
    // Finger distance, or the host's scale for a touchpad pinch.
    double measure() const;
    void startMeasuring();
    void update();

    bool _synthetic { false };
    double _hostScale { 1 };
    double _startMeasure { 0 };
    double _referenceMeasure { 0 };
    double _referenceScale { 1 };
    double _scale { 1 };
    MotionSamples _samples;
};

}  // namespace ui
