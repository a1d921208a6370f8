/*
 * Moves the vertical level of channels A and B with one slide and an up and a down button per
 * channel. A left press on a slide grabs the bar when it lands within kGrabDistance of the drawn
 * level, and mouse moves then drag it; a press anywhere else on the slide pages by kPageStep. A
 * press on a button sets a step of kButtonStep, which the click applies once and the timer
 * repeats. pressed_, repeatChannel_, repeatStep_ and the drag flags carry a press from
 * SlideMouseDown to SlideMouseMove and RepeatTimer, and SlideMouseUp ends it. UpdateFromScope
 * writes the scope's colours, travel and levels back into the controls.
 */
#include "VerticalShiftsVornRM.h"

#include "BoundControl.h"
#include "ChannelIndicationButton.h"
#include "VerticalSlide.h"
#include "VirtualScopeVornRM.h"
#include "WinColor.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

// The highest level the scope takes: the trace at the bottom.
constexpr int kBottomLevel = 4095;

} // namespace

// heldButtons_ starts as the application's live mouse-button state; SetHeldButtonsQuery can
// replace it, and RepeatTimer asks it on every tick.
TVerticalShiftsVornRM::TVerticalShiftsVornRM(QObject* parent)
    : TWrapperComponentVornRM(ScopeGroup::VerticalShiftPanel,
                              {TScopeNotifyCode::snStart, TScopeNotifyCode::snSettingsChanged,
                               TScopeNotifyCode::snLevelsSetBack, TScopeNotifyCode::snMainWindowResized,
                               TScopeNotifyCode::snLoadAutoSettings}, parent),
      heldButtons_([] { return QGuiApplication::mouseButtons(); })
{
}

void TVerticalShiftsVornRM::SetSlideUpButtonA(TChannelIndicationButtonVorn* button) { bindButton(slideUpButtonA_, button); }
void TVerticalShiftsVornRM::SetSlideUpButtonB(TChannelIndicationButtonVorn* button) { bindButton(slideUpButtonB_, button); }
void TVerticalShiftsVornRM::SetSlideDownButtonA(TChannelIndicationButtonVorn* button) { bindButton(slideDownButtonA_, button); }
void TVerticalShiftsVornRM::SetSlideDownButtonB(TChannelIndicationButtonVorn* button) { bindButton(slideDownButtonB_, button); }
void TVerticalShiftsVornRM::SetVerticalSlideA(TVerticalSlideVorn* slide) { bindSlide(verticalSlideA_, slide); }
void TVerticalShiftsVornRM::SetVerticalSlideB(TVerticalSlideVorn* slide) { bindSlide(verticalSlideB_, slide); }

void TVerticalShiftsVornRM::SetTimer(QTimer* timer)
{
    // The timer's timeout drives RepeatTimer for as long as a press lasts.
    bindControl(this, timer_, timer, &QTimer::timeout, [this] { RepeatTimer(); });
    if (!timer)
        return;
    // Stopped here so a timer handed over while running does not step a level before any press;
    // SlideMouseDown starts it.
    timer->stop();
    timer->setInterval(kRepeatIntervalMs);
}

void TVerticalShiftsVornRM::SetHeldButtonsQuery(std::function<Qt::MouseButtons()> query)
{
    heldButtons_ = std::move(query);
}

void TVerticalShiftsVornRM::bindButton(QPointer<TChannelIndicationButtonVorn>& slot,
                                       TChannelIndicationButtonVorn* button)
{
    using Button = TChannelIndicationButtonVorn;
    // The click hook replaces what the slot held; the press hooks join it.
    bindClick(this, slot, button, &TVerticalShiftsVornRM::ButtonClick);
    if (!button)
        return;
    // The lambda keeps the button so SlideMouseDown can tell which of the four was pressed; only
    // the y of the press is passed on.
    connect(button, &Button::OnMouseDown, this,
            [this, button](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) { SlideMouseDown(button, b, at.y()); });
    connect(button, &Button::OnMouseUp, this, &TVerticalShiftsVornRM::SlideMouseUp);
}

void TVerticalShiftsVornRM::bindSlide(QPointer<TVerticalSlideVorn>& slot, TVerticalSlideVorn* slide)
{
    using Slide = TVerticalSlideVorn;
    bindClick(this, slot, slide, &TVerticalShiftsVornRM::ButtonClick);
    if (!slide)
        return;
    // Slides also report moves, which drag the bar while draggingA_ or draggingB_ is set.
    connect(slide, &Slide::OnMouseDown, this,
            [this, slide](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) { SlideMouseDown(slide, b, at.y()); });
    connect(slide, &Slide::OnMouseUp, this, &TVerticalShiftsVornRM::SlideMouseUp);
    connect(slide, &Slide::OnMouseMove, this,
            [this, slide](Qt::MouseButtons held, Qt::KeyboardModifiers, QPoint at) {
                SlideMouseMove(slide, held, at.y());
            });
}

void TVerticalShiftsVornRM::SlideMouseDown(QObject* sender, Qt::MouseButton button, int y)
{
    TVirtualScopeVornRM* scope = VirtualScope();
    // Only the left button starts a press; any other leaves every piece of press state as it was.
    if (!scope || button != Qt::LeftButton)
        return;
    // While a control is held its level changes are not recorded.
    scope->SetSettingsToFile(false);
    // SlideMouseMove compares against pressed_, so moves reported by any other control are
    // ignored.
    pressed_ = sender;

    if (sender == verticalSlideA_ || sender == verticalSlideB_) {
        const Channel channel = sender == verticalSlideA_ ? ChannelA : ChannelB;
        const int s = channel == ChannelA ? scope->ScaledLevelChannelA() : scope->ScaledLevelChannelB();
        // With the bar at s = 100 and a grab distance of 5, a press at y from 96 to 104 grabs the
        // bar; y 105 or more pages with +kPageStep and y 95 or less with -kPageStep.
        if (y > s - kGrabDistance && y < s + kGrabDistance) {
            (channel == ChannelA ? draggingA_ : draggingB_) = true;
            Broadcast(TScopeNotifyCode::snSettingsChanged);
            return;
        }
        // Everything off the bar pages, the press exactly at the grab
        // distance included.
        repeatStep_ = y >= s + kGrabDistance ? kPageStep : -kPageStep;
        repeatChannel_ = channel;
        // The first page happens at once; the timer repeats it with the same channel and step.
        stepLevel(channel, repeatStep_);
    } else if (sender == slideUpButtonA_ || sender == slideUpButtonB_) {
        repeatChannel_ = sender == slideUpButtonA_ ? ChannelA : ChannelB;
        repeatStep_ = -kButtonStep;  // the click itself makes the first step
    } else if (sender == slideDownButtonA_ || sender == slideDownButtonB_) {
        repeatChannel_ = sender == slideDownButtonA_ ? ChannelA : ChannelB;
        repeatStep_ = kButtonStep;
    } else {
        // A sender that matches no control starts no repeat, but settings-to-file stays off and
        // pressed_ stays set until the next SlideMouseUp.
        return;
    }
    // With no timer set, a slide press pages once and a button press steps only through its click.
    if (timer_)
        timer_->start();
    Broadcast(TScopeNotifyCode::snSettingsChanged);
}

void TVerticalShiftsVornRM::SlideMouseUp()
{
    // Ends any press: both drag flags are cleared, recording of settings resumes and the repeat
    // stops. It still broadcasts when no press was active.
    draggingA_ = false;
    draggingB_ = false;
    if (TVirtualScopeVornRM* scope = VirtualScope())
        scope->SetSettingsToFile(true);
    Broadcast(TScopeNotifyCode::snSettingsChanged);
    stopRepeat();
}

void TVerticalShiftsVornRM::SlideMouseMove(QObject* sender, Qt::MouseButtons held, int y)
{
    TVirtualScopeVornRM* scope = VirtualScope();
    // Moves count only from the control that took the press, and only while a drag is under way.
    if (!scope || sender != pressed_ || !(draggingA_ || draggingB_))
        return;
    if (!(held & Qt::LeftButton)) {
        // The release went elsewhere (a message box, a lost grab): end the drag.
        SlideMouseUp();
        return;
    }
    // Both the sender and its own drag flag must match, so a drag begun on slide A never moves
    // channel B.
    if (sender == verticalSlideA_ && draggingA_) {
        scope->SetScaledLevelChannelA(y);  // the scope ignores pixels off the travel
        // The bar is set from the level read back, so it shows what the scope took rather than the
        // raw pixel.
        verticalSlideA_->setBarPosition(scope->ScaledLevelChannelA());
    } else if (sender == verticalSlideB_ && draggingB_) {
        scope->SetScaledLevelChannelB(y);
        verticalSlideB_->setBarPosition(scope->ScaledLevelChannelB());
    } else {
        return;
    }
    Broadcast(TScopeNotifyCode::snSettingsChanged);
}

// Up and down buttons step once per click; slides are bound here too but match no branch, so a
// slide click only broadcasts.
void TVerticalShiftsVornRM::ButtonClick(QObject* sender)
{
    if (!VirtualScope())
        return;
    if (sender == slideUpButtonA_)
        stepLevel(ChannelA, -kButtonStep);
    else if (sender == slideUpButtonB_)
        stepLevel(ChannelB, -kButtonStep);
    else if (sender == slideDownButtonA_)
        stepLevel(ChannelA, kButtonStep);
    else if (sender == slideDownButtonB_)
        stepLevel(ChannelB, kButtonStep);
    Broadcast(TScopeNotifyCode::snSettingsChanged);
}

void TVerticalShiftsVornRM::RepeatTimer()
{
    // A release can miss the pressed control (a message box raised while the
    // button is held, the window losing the mouse): with no button held any
    // more, end the press here so the repeat stops and recording resumes.
    if (!(heldButtons_() & Qt::LeftButton)) {
        SlideMouseUp();
        return;
    }
    if (!VirtualScope())
        return;
    // Uses the channel and step that SlideMouseDown stored for this press.
    stepLevel(repeatChannel_, repeatStep_);
    Broadcast(TScopeNotifyCode::snSettingsChanged);
}

// Adds step to the channel's current level; every caller has checked that VirtualScope() is set,
// since this uses it unchecked.
void TVerticalShiftsVornRM::stepLevel(Channel channel, int step)
{
    TVirtualScopeVornRM* scope = VirtualScope();
    if (channel == ChannelA)
        scope->SetVerticalLevelChannelA(scope->VerticalLevelChannelA() + step);
    else
        scope->SetVerticalLevelChannelB(scope->VerticalLevelChannelB() + step);
}

void TVerticalShiftsVornRM::stopRepeat()
{
    if (timer_)
        timer_->stop();
}

// Both channels are refreshed on every notification the panel is registered for.
void TVerticalShiftsVornRM::UpdateFromScope()
{
    if (!VirtualScope())
        return;
    showChannel(ChannelA);
    showChannel(ChannelB);
}

void TVerticalShiftsVornRM::showChannel(Channel channel)
{
    TVirtualScopeVornRM* scope = VirtualScope();
    const bool a = channel == ChannelA;
    const QColor color = rm::toQColor(a ? scope->ColorChannelA() : scope->ColorChannelB());
    // Without a slide for this channel only the buttons get the channel colour.
    if (TVerticalSlideVorn* slide = a ? verticalSlideA_ : verticalSlideB_) {
        // The scope keeps the slider's travel: the scaled levels and the
        // settings file use it.
        if (a)
            scope->SetMaxChannelA(slide->BarHeight());
        else
            scope->SetMaxChannelB(slide->BarHeight());
        slide->setBarColor(color);
        // The bar is drawn at the scaled level, which depends on the travel set just above.
        slide->setBarPosition(a ? scope->ScaledLevelChannelA() : scope->ScaledLevelChannelB());
        // The position the user reads in the hint and hears from a screen
        // reader grows as the trace goes up.
        const int level = a ? scope->VerticalLevelChannelA() : scope->VerticalLevelChannelB();
        // With kBottomLevel 4095: level 0 reads 4095, level 4095 reads 0, level 1000 reads 3095.
        const int position = kBottomLevel - level;
        slide->setToolTip(QString::number(position));
        // The range matches the inverted position, so the value never falls outside it.
        slide->setValueRange(0, kBottomLevel);
        slide->setValue(position);
    }
    // The up and down buttons take the same colour as the channel's trace.
    for (TChannelIndicationButtonVorn* button :
         {a ? slideUpButtonA_.data() : slideUpButtonB_.data(), a ? slideDownButtonA_.data() : slideDownButtonB_.data()}) {
        if (button)
            button->setChannelColor(color);
    }
}
