/*
 * Draws and drives a scroll-bar-like strip. Engine notifications initialise, resize or redraw it,
 * and mouse presses on the end zones, the handle or the trough step, page or drag the handle.
 * Redraw paints background_ with the engine's background colour, the view envelope and the marks;
 * ComposeHandle then copies it to picture_, XORs the handle on, draws the end triangles, tells
 * screen readers of a moved handle and schedules the repaint that paintEvent blits. Step, page and
 * drag go through the virtual SetHandlePosition, while PlaceHandle only sets fields. An external
 * timer repeats the pressed action every kRepeatMs until release, hide, shutdown or a modal
 * widget.
 */
#include "ViewBarVornPrv.h"

#include "DataSource.h"
#include "IndexFileWrapper.h"
#include "Rounding.h"
#include "WinColor.h"
#include "WinLine.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace rm::viewer {

namespace {

constexpr TColor clRed = 0x0000FF;

} // namespace

TViewBarVornPrv::TViewBarVornPrv(int controlGroup, TViewKind viewKind, TColor handlerColor, QWidget* parent)
    : TGraphicControlVorn(parent), controlGroup_(controlGroup), viewKind_(viewKind), handlerColor_(handlerColor)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleSliders();
}

// Unregistering here keeps the engine from calling a destroyed listener.
TViewBarVornPrv::~TViewBarVornPrv() { leaveEngine(); }

void TViewBarVornPrv::SetPreviewEngine(TPreviewEnginePelkRM* engine)
{
    // Leaving first means rebinding never leaves a second registration behind; a null engine just
    // unregisters.
    leaveEngine();
    engine_ = engine;
    if (engine_)
        engine_->RegisterListener(controlGroup_, this, TListenerThread::UserInterface);
}

void TViewBarVornPrv::leaveEngine()
{
    if (engine_)
        engine_->UnregisterListener(controlGroup_, this);
    engine_ = nullptr;
}

void TViewBarVornPrv::SetBarTimer(QTimer* timer)
{
    // Only this bar's connections are dropped; timer_ is a QPointer, so a deleted timer reads as
    // null here.
    if (timer_)
        disconnect(timer_, nullptr, this, nullptr);
    timer_ = timer;
    if (!timer_)
        return;
    timer->stop();
    timer->setInterval(kRepeatMs);
    connect(timer, &QTimer::timeout, this, &TViewBarVornPrv::onTimer);
}

void TViewBarVornPrv::SetHandlerColor(TColor color)
{
    handlerColor_ = color;
    ComposeHandle();
}

void TViewBarVornPrv::SetHandleWidth(int width)
{
    handleWidth_ = std::max(width, 0);
    // Example: trough 180, width 200 gives a 180-pixel handle at position 10.
    if (handleWidth_ > pureBarWidth_) {
        handleWidth_ = std::max(pureBarWidth_, 0);
        handlePosition_ = kEndZone;
    }
}

void TViewBarVornPrv::SetHandlePosition(int position)
{
    handlePosition_ = position;
    ClampHandle();
    ComposeHandle();
}

void TViewBarVornPrv::ClampHandle()
{
    // The width is clamped first so the position bounds below use a handle that fits. Example:
    // width 220, handle 20, position 205: 225 > 210, so the position becomes 190. When the handle
    // fills the trough, the lower bound of 10 is checked last and wins.
    handleWidth_ = std::clamp(handleWidth_, 0, std::max(pureBarWidth_, 0));
    if (handlePosition_ + handleWidth_ > width() - kEndZone)
        handlePosition_ = width() - handleWidth_ - kEndZone;
    if (handlePosition_ < kEndZone)
        handlePosition_ = kEndZone;
}

void TViewBarVornPrv::PlaceHandle(int position, int width)
{
    // Without this, engine notifications would snap the handle away from the mouse mid-drag.
    if (dragging_)  // the handle follows the mouse until it is released
        return;
    handlePosition_ = position;
    SetHandleWidth(width);
    ClampHandle();
}

bool TViewBarVornPrv::EngineReady() const { return engine_ && engine_->MainBufferSize > 0; }

// --- steps -------------------------------------------------------------------

void TViewBarVornPrv::StepBack() { SetHandlePosition(handlePosition_ - handleWidth_); }
void TViewBarVornPrv::StepForward() { SetHandlePosition(handlePosition_ + handleWidth_); }
// Paging moves by half a handle width and stepping by a whole one; SetHandlePosition clamps the
// result.
void TViewBarVornPrv::PageBack() { SetHandlePosition(handlePosition_ - handleWidth_ / 2); }
void TViewBarVornPrv::PageForward() { SetHandlePosition(handlePosition_ + handleWidth_ / 2); }

// --- notifications -------------------------------------------------------------

void TViewBarVornPrv::EngineNotify(int code, int)
{
    switch (code) {
    case enInitialize: InitBar(); break;
    case enOpenDataFile:  // the data source dropped the views of the previous file
        // Index marks stay off until a subclass calls SetViewReady for the new file's views.
        viewReady_ = false;
        InitBar();
        break;
    case enShutdown:
        stopRepeat();
        // engine_ becomes null, so later Redraw calls do nothing.
        leaveEngine();
        break;
    case enFormResized: ResizeBar(); break;
    case enRedraw:
    case enChannelsChanged:
    case enCursorDragged:
    case enCursorsChanged: Redraw(); break;
    default: break;
    }
}

void TViewBarVornPrv::InitBar()
{
    ResizeBitmap();
    // The initial handle is a tenth of the trough: width 220 gives trough 200 and handle 20.
    handleWidth_ = std::max(width() - 2 * kEndZone, 0) / 10;
    handlePosition_ = kEndZone;
    repositionOnSet_ = true;
    Redraw();
}

void TViewBarVornPrv::ResizeBitmap()
{
    // expandedTo keeps a zero-size widget from producing a null image.
    if (background_.size() != size())
        background_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    pureBarWidth_ = width() - 2 * kEndZone;
    // Codes 0 to 255 map onto the height: height 51 gives scale 0.2.
    verticalScale_ = height() / 255.0;
}

// --- drawing ---------------------------------------------------------------------

void TViewBarVornPrv::Redraw()
{
    if (!engine_)
        return;
    ResizeBitmap();
    background_.fill(toQColor(engine_->BackgroundColor));
    if (EngineReady() && pureBarWidth_ > 0 && HasView()) {
        DrawEnvelope(background_);
        DrawIndexMarks(background_);
        DrawCursorMarks(background_);
    }
    ComposeHandle();
}

void TViewBarVornPrv::ComposeHandle()
{
    // Composing on a fresh copy keeps XOR from accumulating in background_; each handle move
    // starts from the unmarked picture.
    picture_ = background_.copy();
    if (EngineReady() && pureBarWidth_ > 0 && !picture_.isNull()) {
        QPainter painter(&picture_);
        const QColor color = toQColor(handlerColor_);
        if (HasView()) {
            // XOR keeps the handle visible over any envelope colour and shows the envelope through
            // it.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(QRect(handlePosition_, 0, handleWidth_ + 1, height()), color);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(color);
        painter.setBrush(color);
        const int w = width(), h = height();
        painter.drawPolygon(QPolygon({QPoint(8, 0), QPoint(8, h), QPoint(0, h / 2)}));
        painter.drawPolygon(QPolygon({QPoint(w - 9, 0), QPoint(w - 9, h), QPoint(w, h / 2)}));
    }
    // Screen readers hear only real moves, not every redraw.
    if (handlePosition_ != announcedPosition_) {
        announcedPosition_ = handlePosition_;
        announceSliderValue(this, handlePosition_);
    }
    update();
}

// Example: scale 0.2, code 128 gives 127 × 0.2 = 25.4, row 25; code 255 is row 0.
int TViewBarVornPrv::row(int code) const { return static_cast<int>(roundHalfEven((255 - code) * verticalScale_)); }

void TViewBarVornPrv::DrawEnvelope(QImage& image) const
{
    if (!dataSource_)
        return;
    std::lock_guard lock(dataSource_->ViewLock(viewKind_));
    DrawViewEnvelope(image, dataSource_->View(viewKind_));
}

void TViewBarVornPrv::DrawViewEnvelope(QImage& image, const TViewPoints& view) const
{
    const int n = view.Points;
    if (n <= 0 || pureBarWidth_ <= 0)
        return;
    const bool showA = engine_->ChannelA, showB = engine_->ChannelB;
    const QColor colorA = toQColor(engine_->ColorChannelA), colorB = toQColor(engine_->ColorChannelB);
    // Points per column, at least 1. Example: 1000 points over a 200-pixel trough gives 5, so each
    // column takes the extremes of five points; with fewer points than pixels the trough is filled
    // only partly.
    const double ratio = std::max(static_cast<double>(n) / pureBarWidth_, 1.0);
    QPainter painter(&image);
    uint8_t maxA = 0, minA = 255, maxB = 0, minB = 255;
    uint8_t prevMaxA = 0, prevMinA = 0, prevMaxB = 0, prevMinB = 0;
    int x = kEndZone;
    double next = ratio;
    for (int j = 0; j < n && x < width() - kEndZone; ++j) {
        const auto at = static_cast<size_t>(j);
        maxA = std::max(maxA, view.MaxA[at]);
        minA = std::min(minA, view.MinA[at]);
        maxB = std::max(maxB, view.MaxB[at]);
        minB = std::min(minB, view.MinB[at]);
        // A column closes when j + 1 reaches the rounded boundary; with ratio 2.5 boundaries round
        // to 2, 5 and 8, so columns alternate two and three points.
        if (j + 1 < roundHalfEven(next))
            continue;
        // Stretching each range to overlap the previous column's keeps steep edges from leaving
        // gaps between columns.
        if (x > kEndZone) {  // joined to the previous column
            maxA = std::max(maxA, prevMinA);
            minA = std::min(minA, prevMaxA);
            maxB = std::max(maxB, prevMinB);
            minB = std::min(minB, prevMaxB);
        }
        if (showA) {
            painter.setPen(colorA);
            drawWinLine(painter, x, row(maxA), x, row(minA) + 1);
        }
        if (showB) {
            painter.setPen(colorB);
            drawWinLine(painter, x, row(maxB), x, row(minB) + 1);
        }
        prevMaxA = maxA, prevMinA = minA, prevMaxB = maxB, prevMinB = minB;
        // Accumulators reset so the next column starts empty.
        maxA = 0, minA = 255, maxB = 0, minB = 255;
        ++x;
        next += ratio;
    }
}

void TViewBarVornPrv::DrawMark(QImage& image, int64_t x, TColor color) const
{
    if (x < kEndZone || x >= width() - kEndZone)
        return;
    QPainter painter(&image);
    painter.setPen(toQColor(color));
    drawWinLine(painter, static_cast<int>(x), 0, static_cast<int>(x), height());
}

void TViewBarVornPrv::DrawIndexRecordMarks(QImage& image, int64_t start, int64_t end, int64_t span) const
{
    if (!viewReady_ || !dataSource_ || span <= 0)
        return;
    const TIndexFileWrapperVornRMPrv& index = dataSource_->Index();
    int64_t last = 0;
    // Returns the first record and stores the last one in `last`.
    const int64_t first = index.RecordRangeOfSamples(end, start, last);
    const double ratio = std::max(static_cast<double>(span) / pureBarWidth_, 1.0);
    int64_t previousX = -1;
    for (int64_t r = first; r <= last; ++r) {
        const double offset = static_cast<double>(index.RecordFirstSample(r) - start);
        // Clamping to -1..width before the shift keeps far-off records out of the trough, where
        // DrawMark drops them. Example: offset 100, ratio 5 gives 20, x = 29.
        const int64_t x = roundHalfEvenClamped(offset / ratio, -1, width()) + kEndZone - 1;
        if (x != previousX)  // many records can share a column
            DrawMark(image, x, clRed);
        previousX = x;
    }
}

void TViewBarVornPrv::DrawCursorSpanMarks(QImage& image, int64_t start, int64_t length) const
{
    if (!dataSource_ || length <= 0)
        return;
    const TCursorObjectTable& cursors = dataSource_->Cursors();
    // Walking backwards draws lower-numbered cursors last, on top where marks share a column.
    for (int i = cursors.CursorObjectsCount() - 1; i >= 0; --i) {
        const TGeneralCursorObject& c = cursors.Cursor(i);
        if (!c.Used || (c.CursorType != ctWaveform && c.CursorType != ctTimeSynchro))
            continue;
        if (c.SamplePosition <= start || c.SamplePosition >= start + length)
            continue;
        // Multiplied before dividing in 64 bits: trough 200, start 0, length 1000, position 250
        // gives 50 + 10 = 60.
        DrawMark(image, pureBarWidth_ * (c.SamplePosition - start) / length + kEndZone, c.CursorColor);
    }
}

void TViewBarVornPrv::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Before the first compose there is no picture, so the bar shows black.
    if (picture_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, picture_);
}

void TViewBarVornPrv::resizeEvent(QResizeEvent*) { ResizeBar(); }

void TViewBarVornPrv::hideEvent(QHideEvent*) { stopRepeat(); }

// --- mouse and auto-repeat ---------------------------------------------------------

void TViewBarVornPrv::mousePressEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    const int w = width();
    Repeat action = Repeat::None;
    // Zones: x 1..10 steps back, the last ten pixels step forward, within three pixels of the
    // handle starts a drag, and anywhere else pages toward the click.
    if (x >= 1 && x <= kEndZone)
        action = Repeat::StepBack;
    else if (x >= w - kEndZone && x < w)
        action = Repeat::StepForward;
    else if (x > handlePosition_ - 3 && x < handlePosition_ + handleWidth_ + 3)
        dragging_ = true, dragX_ = x;
    else
        action = x > handlePosition_ ? Repeat::PageForward : Repeat::PageBack;
    // Subclasses read this through RepositionOnSet, so during a drag handle moves are told apart
    // from the one on release.
    repositionOnSet_ = !dragging_;
    repeat_ = action;
    if (action == Repeat::None)
        return;
    // The action runs once at once; the timer repeats it after kRepeatMs.
    runRepeat();
    if (timer_) {
        timer_->setInterval(kRepeatMs);
        timer_->start();
    }
}

void TViewBarVornPrv::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const int x = static_cast<int>(event->position().x());
    // The handle moves by the mouse's delta; once clamped at an end, mouse and handle drift apart.
    SetHandlePosition(x + handlePosition_ - dragX_);
    dragX_ = x;
}

void TViewBarVornPrv::mouseReleaseEvent(QMouseEvent*)
{
    const bool wasDragging = dragging_;
    dragging_ = false;
    stopRepeat();
    if (wasDragging) {
        repositionOnSet_ = true;
        SetHandlePosition(handlePosition_);  // the quick bar moves the engine now
    }
}

void TViewBarVornPrv::runRepeat()
{
    switch (repeat_) {
    case Repeat::StepBack: StepBack(); break;
    case Repeat::StepForward: StepForward(); break;
    case Repeat::PageBack: PageBack(); break;
    case Repeat::PageForward: PageForward(); break;
    case Repeat::None: break;
    }
}

void TViewBarVornPrv::onTimer()
{
    // A modal box took the mouse: its release never reaches the bar.
    if (!isVisible() || QApplication::activeModalWidget()) {
        // Stopping here ends the repeat that the missing release would otherwise leave running.
        stopRepeat();
        return;
    }
    runRepeat();
}

void TViewBarVornPrv::stopRepeat()
{
    repeat_ = Repeat::None;
    if (timer_)
        timer_->stop();
}

} // namespace rm::viewer
