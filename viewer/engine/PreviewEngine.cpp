/*
 * Implements the engine's listener bus, its duration texts and the clamped position setters.
 * Listeners sit in a vector under a recursive lock. Notify delivers to them in registration order,
 * and enShutdown goes from the last listener to the first. User-interface listeners get calls from
 * other threads queued through the poster; a queued call runs only while the engine is alive and
 * the listener is still registered. Durations are rounded once to nanoseconds and split with
 * integers. Each position setter holds positionLock_, recomputes SamplesPerScreen and keeps the
 * screen's first sample where it was.
 */
#include "PreviewEngine.h"

#include "IndexFileName.h"
#include "Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace rm::viewer {

using namespace std::chrono_literals;

TPreviewEnginePelkRM::TPreviewEnginePelkRM() = default;
TPreviewEnginePelkRM::~TPreviewEnginePelkRM() = default;

// --- bus -------------------------------------------------------------------

void TPreviewEnginePelkRM::Startup() {
    // OnUiThread compares against this id, so Startup must run on the user-interface thread.
    uiThread_ = std::this_thread::get_id();
    NewFileOpened = false;
    NewDataReady = false;
    shuttingDown_ = false;
    // The flag is set before the two broadcasts, because Notify drops everything while running_ is
    // false.
    running_ = true;
    Notify(enLoadSettings, kGroupAll);
    Notify(enInitialize, kGroupAll);
}

void TPreviewEnginePelkRM::Shutdown() {
    shuttingDown_ = true;
    Notify(enShutdown, kGroupAll);
    // The flag is cleared only after the shutdown broadcast, so that broadcast itself is still
    // delivered.
    running_ = false;
}

bool TPreviewEnginePelkRM::OnUiThread() const { return std::this_thread::get_id() == uiThread_; }

void TPreviewEnginePelkRM::SetUiPoster(UiPoster post) { post_ = std::move(post); }

void TPreviewEnginePelkRM::Notify(int code, int senderGroup) { Notify(code, senderGroup, [] { return false; }); }

void TPreviewEnginePelkRM::Notify(int code, int senderGroup, const std::function<bool()>& abandon) {
    if (!running_)
        return;
    std::unique_lock lock(listenerLock_, std::defer_lock);
    if (OnUiThread()) {
        // The recursive lock lets a handler on this thread broadcast again from inside its own
        // notification.
        lock.lock();
    } else {
        // A worker gives up once the shutdown has begun, or when its job was
        // abandoned: the user-interface thread may hold the bus while it
        // waits for this very worker.
        while (!lock.try_lock()) {
            if (shuttingDown_ || abandon())
                return;
            std::this_thread::sleep_for(1ms);
        }
    }
    if (code == enShutdown) {
        // Each listener is expected to unregister itself on enShutdown, which shrinks the vector.
        while (!listeners_.empty()) {
            const TEngineListener last = listeners_.back();
            const size_t before = listeners_.size();
            last.Handler->EngineNotify(code, senderGroup);
            // A listener that did not remove itself would be called forever.
            if (listeners_.size() == before && listeners_.back().Handler == last.Handler)
                listeners_.pop_back();
        }
        return;
    }
    // Listeners registered during this broadcast are not reached, and the bound on the current
    // size keeps the index valid when a handler removes entries.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i)
        deliver(listeners_[i], code, senderGroup);
}

void TPreviewEnginePelkRM::deliver(const TEngineListener& entry, int code, int senderGroup) {
    if (entry.Thread == TListenerThread::UserInterface && post_ && !OnUiThread()) {
        // The weak pointer expires with the engine's alive_ member, so a queued call that runs
        // after the engine is gone does nothing.
        post_([this, alive = std::weak_ptr<int>(alive_), handler = entry.Handler,
               group = entry.ControlGroup, code, senderGroup] {
            if (alive.lock())
                deliverQueued(handler, group, code, senderGroup);
        });
        return;
    }
    entry.Handler->EngineNotify(code, senderGroup);
}

void TPreviewEnginePelkRM::deliverQueued(IEngineListener* handler, int group, int code,
                                         int senderGroup) {
    if (!running_)
        return;
    std::lock_guard lock(listenerLock_);
    // Between posting and running, the listener may have unregistered and been destroyed, so it is
    // looked up again under the lock.
    const bool stillListening = std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& e) {
        return e.Handler == handler && e.ControlGroup == group;
    });
    if (stillListening)
        handler->EngineNotify(code, senderGroup);
}

void TPreviewEnginePelkRM::RegisterListener(int group, IEngineListener* handler,
                                            TListenerThread thread) {
    std::lock_guard lock(listenerLock_);
    listeners_.push_back({handler, group, thread});
}

void TPreviewEnginePelkRM::UnregisterListener(int group, IEngineListener* handler) {
    std::lock_guard lock(listenerLock_);
    const auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& e) {
        return e.Handler == handler && e.ControlGroup == group;
    });
    if (it != listeners_.end())
        listeners_.erase(it);
}

std::vector<TEngineListener> TPreviewEnginePelkRM::Listeners() const {
    std::lock_guard lock(listenerLock_);
    return listeners_;
}

// --- duration texts ----------------------------------------------------------

namespace {

constexpr int64_t kNanosecondsPerMs = 1'000'000;

// A duration rounded once to whole nanoseconds, so that the parts are split
// with integers and no floating-point remainder shows as "999ns". Saturates
// far beyond any recording's length.
int64_t wholeNanoseconds(double ms) {
    // The sign is dropped here and written by the caller.
    return roundHalfEvenClamped(std::fabs(ms) * static_cast<double>(kNanosecondsPerMs), 0, INT64_MAX);
}

// The text of a part below one second; a part of exactly 1 counts.
std::string subSecondText(int64_t ns) {
    std::string text;
    // For example, 1'500'250 ns gives "1ms 500us 250ns".
    if (ns >= kNanosecondsPerMs)
        text = std::to_string(ns / kNanosecondsPerMs) + "ms";
    if (const int64_t us = ns / 1000 % 1000; us >= 1)
        text += " " + std::to_string(us) + "us";
    if (const int64_t rest = ns % 1000; rest >= 1)
        text += " " + std::to_string(rest) + "ns";
    // Only ns 0 leaves the text empty.
    if (text.size() <= 1)
        text = "0s";
    return text;
}

} // namespace

std::string TPreviewEnginePelkRM::MillisecondsToText(double ms) {
    if (!std::isfinite(ms))
        return "?";
    int64_t rest = wholeNanoseconds(ms);
    // A value that rounds to zero, however small and negative, gives "0s" without a "-".
    if (rest == 0)
        return "0s";
    std::string text = ms < 0 ? "-" : "";
    // Writes how many whole units rest holds and keeps the remainder. For example, 3'723'004.5 ms
    // gives 1h, then 2m, 3s and 4'500'000 ns left, which becomes "1h 2m 3s 4ms 500us".
    const auto part = [&](int64_t unitNs, const char* unit, bool blank) {
        if (rest < unitNs)
            return;
        text += (blank ? " " : "") + std::to_string(rest / unitNs) + unit;
        rest %= unitNs;
    };
    part(3600 * 1000 * kNanosecondsPerMs, "h", false);
    part(60 * 1000 * kNanosecondsPerMs, "m", true);
    part(1000 * kNanosecondsPerMs, "s", true);
    if (rest > 0)
        text += " " + subSecondText(rest);
    return text;
}

std::string TPreviewEnginePelkRM::SubMillisecondsToText(double ms) {
    if (!std::isfinite(ms))
        return "?";
    return subSecondText(wholeNanoseconds(ms));
}

// --- properties with rules -----------------------------------------------------

namespace {

// Positions and counts are any 64-bit values a caller sets; the clamps
// compute with them without overflow, holding a sum or a difference at the
// ends of the range.
int64_t saturatingSum(int64_t a, int64_t b) {
    int64_t sum = 0;
    // A sum overflows only when both operands share a sign, so b's sign tells the direction:
    // INT64_MAX + 1 gives INT64_MAX.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

int64_t saturatingDifference(int64_t a, int64_t b) {
    int64_t difference = 0;
    // A difference overflows upward only when b is negative: 0 - INT64_MIN gives INT64_MAX.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return difference;
}

} // namespace

void TPreviewEnginePelkRM::SetOpenFileName(const std::string& name) {
    openFileName_ = name;
    indexFileName_ = indexFileName(name);
}

// The stored value survives while zoom is off and applies again once zoom returns.
uint32_t TPreviewEnginePelkRM::SamplesPerPoint() const { return zoomActive_ ? samplesPerPoint_.load() : 1; }

void TPreviewEnginePelkRM::screenSizeChanged(const std::function<void()>& change) {
    // The first sample and the old validity are read before the change, because both depend on
    // samplesPerScreen_. The product of two 32-bit values fits in 64 bits.
    const int64_t first = ScreenBeginning();
    const bool wasValid = BufferViewValid();
    change();
    samplesPerScreen_ = static_cast<int64_t>(SamplesPerPoint()) * actualPointsCount_;
    keepScreenAt(first, wasValid);
}

void TPreviewEnginePelkRM::keepScreenAt(int64_t first, bool wasValid) {
    first = clampToFile(first);
    if (!BufferViewValid()) {
        screenPosition_ = first;
        return;
    }
    // The buffer stays where it is while it holds the whole screen;
    // otherwise it moves to begin with the screen (its view is rebuilt).
    const int64_t real = MainBufferRealSamples;
    const int64_t bufferPosition = mainBufferPosition_;
    // With 1000 real samples, a 200-sample screen and the buffer at 5000, a first sample of 5700
    // stays relative (700 <= 800). A first sample of 5900 moves the buffer to 5900, clamped to the
    // file's last full buffer and to 0.
    if (!wasValid || first < bufferPosition ||
        saturatingDifference(first, bufferPosition) > real - samplesPerScreen_)
        mainBufferPosition_ =
            std::max<int64_t>(std::min<int64_t>(first, saturatingDifference(FileRealSamplesCount, real)), 0);
    screenPosition_ = first - mainBufferPosition_;
}

void TPreviewEnginePelkRM::zoomChanged(const std::function<void()>& change) {
    // The same comparison as BufferViewValid, so that a zoom that keeps the
    // screen inside the buffer is seen as such on both sides of it.
    oldBufferViewValid_ = samplesPerScreen_ <= static_cast<int64_t>(MainBufferRealSamples.load());
    screenSizeChanged(change);
}

void TPreviewEnginePelkRM::SetZoomActive(bool active) {
    std::lock_guard lock(positionLock_);
    zoomChanged([&] { zoomActive_ = active; });
}

void TPreviewEnginePelkRM::SetSamplesPerPoint(uint32_t value) {
    std::lock_guard lock(positionLock_);
    zoomChanged([&] { samplesPerPoint_ = std::clamp<uint32_t>(value, 1, kMaxSamplesPerPoint); });
}

void TPreviewEnginePelkRM::SetActualPointsCount(uint32_t value) {
    std::lock_guard lock(positionLock_);
    screenSizeChanged([&] { actualPointsCount_ = value; });
}

bool TPreviewEnginePelkRM::BufferViewValid() const {
    return static_cast<int64_t>(MainBufferRealSamples.load()) >= samplesPerScreen_;
}

int64_t TPreviewEnginePelkRM::clampToFile(int64_t screenPosition) const {
    // When the file is shorter than one screen, last is negative and the position becomes 0.
    const int64_t last = saturatingDifference(FileRealSamplesCount, samplesPerScreen_);
    if (screenPosition > last)
        screenPosition = last;
    return std::max<int64_t>(screenPosition, 0);
}

void TPreviewEnginePelkRM::SetScreenPosition(int64_t value) {
    std::lock_guard lock(positionLock_);
    // A relative position may not put the screen past the buffer's end.
    if (BufferViewValid())
        value = std::min<int64_t>(value, MainBufferRealSamples - samplesPerScreen_);
    screenPosition_ = clampToFile(value);
}

int64_t TPreviewEnginePelkRM::SetMainBufferPosition(int64_t value) {
    std::lock_guard lock(positionLock_);
    if (BufferViewValid()) {
        // While the view is valid, the buffer stays within 0 .. FileRealSamplesCount -
        // MainBufferRealSamples. Otherwise the value is stored as given and the absolute screen
        // position is only re-clamped.
        value = std::max<int64_t>(
            std::min<int64_t>(value, saturatingDifference(FileRealSamplesCount, MainBufferRealSamples)), 0);
    } else {
        screenPosition_ = clampToFile(screenPosition_);
    }
    mainBufferPosition_ = value;
    return value;
}

int64_t TPreviewEnginePelkRM::ScreenBeginning() const {
    // While the view is valid, the absolute first sample is the buffer position plus the relative
    // screen position, held at INT64_MAX on overflow.
    return BufferViewValid() ? saturatingSum(mainBufferPosition_, screenPosition_) : screenPosition_.load();
}

} // namespace rm::viewer
