#pragma once

class QWidget;

// A control that shows a position without being a toolkit slider (the
// vertical slides, the viewer's view bars) implements this, and screen
// readers then read it as a slider whose value is that position.
class IAccessibleSliderValue {
public:
    virtual int SliderValue() const = 0;
    virtual int SliderMinimum() const = 0;
    virtual int SliderMaximum() const = 0;

protected:
    ~IAccessibleSliderValue() = default;
};

// Makes screen readers see every widget that implements
// IAccessibleSliderValue as a slider (not a bare pane). Runs once per
// program; such a widget calls it when it is made.
void installAccessibleSliders();

// Tells screen readers that `widget` now stands at `value`.
void announceSliderValue(QWidget* widget, int value);
