/*
 * Implements the recorder's shared settings model: setters clamp or reject values, store them in
 * atomics and, where the acquisition thread must see a consistent set, take the settings lock
 * first. Listener calls pass straight to the bus. Startup and Shutdown fix the order of the bus
 * notifications around the application-initialised flag. The data-file part opens, recreates and
 * appends through the writer, keeps the file-size counter in step and turns saving off on any
 * failure. Failures seen on a worker thread are queued to uiContext_ so the error box and
 * notification run on the user-interface thread.
 */
#include "VirtualScopeVornRM.h"

#include "Deflection.h"
#include "IndexFileName.h"
#include "MessageBoxes.h"
#include "RateTables.h"
#include "Rounding.h"
#include "recorder/RecorderStrings.h"
#include "ValueLabelLink.h"

#include <QMetaObject>

#include <algorithm>

namespace {
// Highest level a slider can store, and the scale factor used when pixels become a level.
constexpr int kMaxVerticalLevel = 4095;

// Why a data file was not taken: a file that does not begin as a recording
// was kept on purpose and stays as it is; any other could not be opened or
// created.
std::string refusalText(bool notARecording, const std::string& name) {
    // A file that is not a recording puts the name first, e.g. "<name> is not a recording ...";
    // any other failure puts it last.
    return notARecording ? name + RecorderStrings::NotARecording : RecorderStrings::CannotCreateFile + name;
}

// The time base a sampling rate needs at least, and the other way round: the
// pair always adds up to 3 or more.
int minimumPartnerIndex(int index) { return std::max(0, 3 - index); }
} // namespace

// realGridColor_ starts at 0, so it is derived here from the default grid colour and brightness:
// 0xFFFFFF at 72 % gives 0xB8B8B8.
TVirtualScopeVornRM::TVirtualScopeVornRM() { recomputeRealGridColor(); }

TVirtualScopeVornRM::~TVirtualScopeVornRM() = default;

// ---- Listener bus -------------------------------------------------------------

void TVirtualScopeVornRM::RegisterListener(int controlGroup, const void* owner, Handler handler) {
    bus_.RegisterListener(controlGroup, owner, std::move(handler));
}

void TVirtualScopeVornRM::UnregisterListener(const void* owner) { bus_.UnregisterListener(owner); }

void TVirtualScopeVornRM::Notify(TScopeNotifyCode code, int senderGroup) { bus_.Notify(code, senderGroup); }

void TVirtualScopeVornRM::Startup() {
    // Delivery is enabled before the first notification so listeners receive snLoadAutoSettings.
    // While both codes run, ApplicationInitialized is still false, so SetFileName calls from those
    // handlers only store the name and close the writer.
    bus_.EnableDelivery();
    Notify(TScopeNotifyCode::snLoadAutoSettings, ScopeGroup::All);
    Notify(TScopeNotifyCode::snStart, ScopeGroup::All);
    applicationInitialized_ = true;
}

void TVirtualScopeVornRM::Shutdown() {
    // Stopping the measurement first clears the lamps and status before the listeners save
    // settings on snSettingsChanged.
    SetMeasurementStarted(false);
    Notify(TScopeNotifyCode::snSettingsChanged, ScopeGroup::All);
    Notify(TScopeNotifyCode::snShutdown, ScopeGroup::All);
    writer_.close();
}

// ---- Data file ------------------------------------------------------------------

void TVirtualScopeVornRM::SetSavingActivated(bool value) {
    savingActivated_ = value;
    SetFileName(dataFileName_);
}

void TVirtualScopeVornRM::SetFileName(const std::string& name) {
    dataFileName_ = name;
    // Before initialisation or while saving is off, the name is only stored and the size shows 0.
    if (!applicationInitialized_ || !savingActivated_) {
        writer_.close();
        fileSize_.set(0);
        return;
    }
    const DataFileWriter::OpenResult opened = writer_.open(name, measurementStarted_);
    fileSize_.show();  // the size of the file now open, 0 when none is
    // A result other than these two keeps saving on, whatever the writer did.
    if (opened == DataFileWriter::OpenResult::Failed || opened == DataFileWriter::OpenResult::NotARecording)
        showFileFailure(refusalText(opened == DataFileWriter::OpenResult::NotARecording, name));
}

std::string TVirtualScopeVornRM::IndexFileName(const std::string& name) const {
    return rm::indexFileName(name);
}

void TVirtualScopeVornRM::ClearFile() {
    const DataFileWriter::OpenResult created = writer_.recreate(dataFileName_);
    // Every result except Created is reported, so an existing file that is not a recording is
    // named as such and any other failure as "cannot create".
    if (created != DataFileWriter::OpenResult::Created)
        showFileFailure(refusalText(created == DataFileWriter::OpenResult::NotARecording, dataFileName_));
}

void TVirtualScopeVornRM::AppendToFile(const uint16_t* words, size_t count) {
    // Checked on each call, so a UI-thread switch-off takes effect from the next block.
    if (!savingActivated_)
        return;
    const DataFileWriter::AppendResult result = writer_.append(words, count);
    if (result.status == DataFileWriter::AppendResult::Written) {
        fileSize_.show();  // the file a stop block switched to
        return;
    }
    // The writer has closed the file. The panels learn on their own thread
    // that saving is off, and the box is shown there too: this thread goes
    // on feeding the display and emptying the ring while it is open.
    fileSize_.set(0);
    // Cleared here, on the worker thread, so that later blocks are dropped before the queued
    // notification runs.
    savingActivated_ = false;
    const std::string text = result.status == DataFileWriter::AppendResult::WriteFailed
                                 ? std::string(RecorderStrings::WriteToFileFailed)
                                 : refusalText(result.status == DataFileWriter::AppendResult::NotARecording,
                                               result.fileName);
    // The lambda captures the text by value because it runs later on the user-interface thread. If
    // uiContext_ is destroyed first, the queued call is dropped.
    QMetaObject::invokeMethod(
        &uiContext_,
        [this, text] {
            Notify(TScopeNotifyCode::snSettingsChanged, ScopeGroup::All);
            showError(text);
        },
        Qt::QueuedConnection);
}

void TVirtualScopeVornRM::showFileFailure(const std::string& text) {
    // The writer keeps whatever file it has open; only later appends are stopped.
    savingActivated_ = false;  // the field only: nothing is reopened
    showError(text);
}

void TVirtualScopeVornRM::showError(const std::string& text) {
    rm::showMessage(text, {}, rm::MsgButtons::Ok, rm::MsgIcon::Error);
}

// ---- Channels -------------------------------------------------------------------

void TVirtualScopeVornRM::SetDensityChannelA(int value) { storeLocked(densityChannelA_, std::clamp(value, 1, 9)); }

void TVirtualScopeVornRM::SetDensityChannelB(int value) { storeLocked(densityChannelB_, std::clamp(value, 1, 9)); }

void TVirtualScopeVornRM::SetMaxChannelA(int value) { maxChannelA_ = std::max(value, 1); }

void TVirtualScopeVornRM::SetMaxChannelB(int value) { maxChannelB_ = std::max(value, 1); }

void TVirtualScopeVornRM::SetVerticalLevelChannelA(int value) {
    if (value >= 1 && value <= kMaxVerticalLevel)
        storeLocked(verticalLevelChannelA_, value);
}

void TVirtualScopeVornRM::SetVerticalLevelChannelB(int value) {
    if (value >= 1 && value <= kMaxVerticalLevel)
        storeLocked(verticalLevelChannelB_, value);
}

int TVirtualScopeVornRM::ScaledLevelChannelA() const {
    // The 64-bit product avoids overflow for large maxima. Example: level 1351 with Max 100 gives
    // 135100 / 4096 = 32 pixels.
    return static_cast<int>(int64_t{verticalLevelChannelA_} * maxChannelA_ / 4096);
}

int TVirtualScopeVornRM::ScaledLevelChannelB() const {
    return static_cast<int>(int64_t{verticalLevelChannelB_} * maxChannelB_ / 4096);
}

void TVirtualScopeVornRM::SetScaledLevelChannelA(int value) { setScaledLevel(verticalLevelChannelA_, maxChannelA_, value); }

void TVirtualScopeVornRM::SetScaledLevelChannelB(int value) { setScaledLevel(verticalLevelChannelB_, maxChannelB_, value); }

void TVirtualScopeVornRM::setScaledLevel(std::atomic<int>& level, int max, int pixels) {
    // Example: 33 pixels with Max 100 gives 33 × 4095 / 100 = 1351. Turning that back gives 32, so
    // a round trip can lose a pixel. SetMax keeps max at 1 or more, so the division cannot be by
    // zero.
    if (pixels >= 0 && pixels <= max)
        level = static_cast<int>(int64_t{pixels} * kMaxVerticalLevel / max);
}

int32_t TVirtualScopeVornRM::Deflection(int channel) const {
    if (channel == kChannelB)
        return deflectionMillivolts(densityChannelB_, sourceProbeB_);
    return deflectionMillivolts(densityChannelA_, sourceProbeA_);
}

void TVirtualScopeVornRM::ProbeText(int channel, std::string& text) const {
    // The probe is read once, then the switch picks the ratio text.
    switch (channel == kChannelB ? sourceProbeB_.load() : sourceProbeA_.load()) {
    case 1: text = RecorderStrings::Probe1; break;
    case 2: text = RecorderStrings::Probe10; break;
    case 3: text = RecorderStrings::Probe100; break;
    case 4: text = RecorderStrings::Probe1000; break;
    default: break;
    }
}

// ---- Colours and display options ------------------------------------------------

void TVirtualScopeVornRM::SetColorGrid(rm::WinColor value) {
    colorGrid_ = value;
    recomputeRealGridColor();
}

void TVirtualScopeVornRM::SetGridBrightness(int percent) {
    gridBrightness_ = std::clamp(percent, 0, 100);
    recomputeRealGridColor();
}

void TVirtualScopeVornRM::recomputeRealGridColor() {
    realGridColor_ = ScaleColor(colorGrid_, gridBrightness_ / 100.0);
}

rm::WinColor TVirtualScopeVornRM::ScaleColor(rm::WinColor color, double factor) {
    rm::WinColor scaled = 0;
    // The shifts are 0, 8 and 16, so only the three low colour bytes are scaled and the top byte
    // stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double byte = static_cast<double>((color >> shift) & 0xFF) * factor;
        scaled |= static_cast<rm::WinColor>(rm::roundHalfEvenClamped(byte, 0, 255)) << shift;
    }
    return scaled;
}

void TVirtualScopeVornRM::SetDisplayActive(bool value) {
    displayActive_ = value;
    // Turning the display on leaves a pending clear request as it is.
    if (!value)
        clearScreenRequested_ = true;
}

// ---- Status ----------------------------------------------------------------------

void TVirtualScopeVornRM::SetDataAcquisitionStatus(uint8_t status) {
    // Status 0 is taken even outside a measurement, so a late driver report always ends it.
    if (status == 0) {
        measurementStarted_ = false;
        clearStatus();
        return;
    }
    // A status that arrives after the measurement stopped must not light the lamps again.
    if (!measurementStarted_)
        return;
    dataAcquisitionStatus_ = status;
    constexpr int kSatisfied = 2;
    const int triggerHalf = status & 0x0F;
    const bool armWindow = armSourceA_ || armSourceB_;
    // Without an arm window a waiting trigger half is the driver searching
    // the trigger (anew, after the window was switched off).
    triggerFired_ = (armWindow && triggerFired_) || triggerHalf == kSatisfied;
    triggerLEDStatus_ = recordFree_ || triggerFired_ ? kSatisfied : triggerHalf;
    // Example: status 0x12 with arm source A on gives arm lamp 1 and trigger lamp 2; with no arm
    // source both lamps are 2.
    armLEDStatus_ = armWindow ? status >> 4 : kSatisfied;
}

void TVirtualScopeVornRM::SetMeasurementStarted(bool value) {
    // The recursive lock keeps the start flag and status reset together as one change for a
    // settings push.
    std::lock_guard lock(settingsLock_);
    measurementStarted_ = value;
    if (value) {
        cachedDataStatus_ = 0x11;
        triggerFired_ = false;
    } else {
        clearStatus();
    }
}

void TVirtualScopeVornRM::clearStatus() {
    dataAcquisitionStatus_ = 0;
    triggerLEDStatus_ = 0;
    armLEDStatus_ = 0;
    triggerFired_ = false;
}

void TVirtualScopeVornRM::SetSMPSetting(int index) {
    std::lock_guard lock(settingsLock_);
    const int smp = rm::clampSmpIndex(index);
    smpSetting_ = smp;
    // Example: sampling 1 lifts a time base of 0 to 2 and leaves a time base of 5 as it is.
    dspSetting_ = std::max(dspSetting_.load(), minimumPartnerIndex(smp));
}

void TVirtualScopeVornRM::SetDSPSetting(int index) {
    const int dsp = rm::clampDspIndex(index);
    dspSetting_ = dsp;
    // Only the sampling rate is raised; the new time base itself is never lowered.
    if (smpSetting_ < minimumPartnerIndex(dsp))
        storeLocked(smpSetting_, minimumPartnerIndex(dsp));
}

// ---- Live voltage ------------------------------------------------------------------

void TVirtualScopeVornRM::SetActualVoltage(uint16_t word) {
    // Each label pointer is read once, so a label swapped by another thread does not change in the
    // middle of the call.
    ValueLabelLink* labelA = actualVoltageA_;
    ValueLabelLink* labelB = actualVoltageB_;
    const int high = word >> 8;
    if (high == 0) {
        // Setting a label to its own value refreshes it without a new reading.
        if (labelB)
            labelB->setMainValue(labelB->mainValue());
        if (labelA)
            labelA->setMainValue(labelA->mainValue());
        return;
    }
    actualVoltage_ = word;
    const int low = word & 0xFF;
    const auto millivolts = [](int code, int zero, int32_t deflection) {
        // Example: B code 0x90 (144), zero 128, deflection 1000 gives 16 × 1000 / 32 = 500 mV,
        // rounded half to even.
        return static_cast<double>(rm::roundHalfEven(static_cast<double>(code - zero) * deflection / 32.0));
    };
    if (labelB)
        labelB->setMainValue(millivolts(high, zeroChannelB_, Deflection(kChannelB)));
    if (labelA)
        labelA->setMainValue(millivolts(low, zeroChannelA_, Deflection(kChannelA)));
}

// ---- Links ---------------------------------------------------------------------------

void TVirtualScopeVornRM::SetVirtualDriver(TVirtualDriverVornRM* driver) {
    // A null driver is ignored, so once set, the link cannot be cleared through this setter.
    if (driver)
        virtualDriver_ = driver;
}
