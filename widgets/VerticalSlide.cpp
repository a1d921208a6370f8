/*
 * Draws a vertical track with a movable bar and passes mouse events on as signals; the owner sets
 * both the drawn bar position and the value reported to screen readers. setBarPosition repaints,
 * while setValue only raises an accessibility event.
 */
#include "VerticalSlide.h"

#include "WinLine.h"
#include "WinRectangle.h"

#include <QMouseEvent>
#include <QPainter>

TVerticalSlideVorn::TVerticalSlideVorn(QWidget* parent) : TGraphicControlVorn(parent) {
    installAccessibleSliders();
    // Tracking lets OnMouseMove fire without a button held.
    setMouseTracking(true);
}

// The whole control is painted again over its parent's background, which
// takes the old bar away.
void TVerticalSlideVorn::setBarPosition(int position) {
    barPosition_ = position;
    update();
}

void TVerticalSlideVorn::setBarColor(const QColor& color) {
    barColor_ = color;
    update();
}

void TVerticalSlideVorn::setValue(int value) {
    // An unchanged value raises no accessibility event.
    if (value == value_)
        return;
    value_ = value;
    announceSliderValue(this, value);
}

void TVerticalSlideVorn::setValueRange(int minimum, int maximum) {
    valueMinimum_ = minimum;
    valueMaximum_ = maximum;
}

QSize TVerticalSlideVorn::sizeHint() const {
    // The height leaves room for the track, which is drawn down to barHeight_ + 6.
    return {barWidth_, barHeight_ + 7};
}

void TVerticalSlideVorn::paintEvent(QPaintEvent*) {
    const int w = barWidth_, h = barHeight_, p = barPosition_;
    const int mid = w / 2;
    QPainter painter(this);
    painter.setBrush(barColor_);
    painter.setPen(Qt::black);
    rm::drawWinRectangle(painter, mid - 2, 0, mid + 2, h + 6);  // track outline
    painter.setPen(barColor_);
    rm::drawWinRectangle(painter, mid - 1, 1, mid + 1, h + 5);  // track
    painter.setPen(Qt::black);
    // The bar spans rows p to p + 6 with a 2-pixel inset on each side; the short line at p + 3
    // marks its middle.
    rm::drawWinRectangle(painter, 2, p, w - 2, p + 6);  // bar
    rm::drawWinLine(painter, mid - 2, p + 3, mid + 2, p + 3);
}

void TVerticalSlideVorn::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    emit OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TVerticalSlideVorn::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (pressed_ && event->button() == Qt::LeftButton) {
        pressed_ = false;
        // OnClick needs both the left press and its release inside the control; a release outside
        // ends the press without a click.
        if (rect().contains(pos))
            emit OnClick();
    }
    emit OnMouseUp(event->button(), event->modifiers(), pos);
}

void TVerticalSlideVorn::mouseMoveEvent(QMouseEvent* event) {
    emit OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}
