#pragma once

#include "AccessibleSlider.h"
#include "GraphicControl.h"

#include <QColor>
#include <QPoint>

// The vertical position indicator of a channel: a thin track `BarHeight`
// pixels long in the middle of `BarWidth` and a bar whose top is
// `BarPosition` pixels from the control's top. The control only shows; its
// owner moves the bar in answer to the mouse events (y from the top). A
// screen reader reads the slide as a slider whose value is `Value`, which
// the owner keeps with the bar (within the range it sets).
class TVerticalSlideVorn : public TGraphicControlVorn, public IAccessibleSliderValue {
    Q_OBJECT
    Q_PROPERTY(int BarPosition READ BarPosition WRITE setBarPosition)
    Q_PROPERTY(int BarHeight READ BarHeight WRITE setBarHeight)
    Q_PROPERTY(int BarWidth READ BarWidth WRITE setBarWidth)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    explicit TVerticalSlideVorn(QWidget* parent = nullptr);

    int BarPosition() const { return barPosition_; }
    void setBarPosition(int position);
    // Plain values: set them before the next paint.
    int BarHeight() const { return barHeight_; }
    void setBarHeight(int height) { barHeight_ = height; }
    int BarWidth() const { return barWidth_; }
    void setBarWidth(int width) { barWidth_ = width; }
    QColor BarColor() const { return barColor_; }
    void setBarColor(const QColor& color);
    int Value() const { return value_; }
    void setValue(int value);
    void setValueRange(int minimum, int maximum);

    QSize sizeHint() const override;

    int SliderValue() const override { return value_; }
    int SliderMinimum() const override { return valueMinimum_; }
    int SliderMaximum() const override { return valueMaximum_; }

signals:
    // A press and release of the left button inside the control; before
    // the release's OnMouseUp.
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Also while no button is held.
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int barPosition_ = 0;
    int barHeight_ = 100;
    int barWidth_ = 13;
    QColor barColor_ = Qt::black;
    int value_ = 0;
    int valueMinimum_ = 0;
    int valueMaximum_ = 0;
    bool pressed_ = false;
};
