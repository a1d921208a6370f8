/*
 * Unit tests for the virtual scope's setters and derived readings, each on a freshly built scope.
 * They cover how density and the sampling tables clamp, how out-of-range levels are refused, and
 * how slider pixels map to the 0 to 4095 level. They also cover lamp states derived from the
 * acquisition status, deflection and probe text, grid colour scaling, millivolt labels, and the
 * settings lock that setters wait on. Several tests set one property and read another, so they fix
 * how setters interact, such as the sampling rate and time base raising each other.
 */
#include "FakeValueLabel.h"
#include "VirtualScopeVornRM.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

// Density clamps rather than refusing: 0 and −3 land on 1 and 12 lands on 9, so the accepted range
// is 1 to 9, with 7 as the initial value.
TEST(ScopeSettings, DensityIsHeldToItsSteps) {
    TVirtualScopeVornRM scope;
    EXPECT_EQ(scope.DensityChannelA(), 7);
    scope.SetDensityChannelA(0);
    EXPECT_EQ(scope.DensityChannelA(), 1);
    scope.SetDensityChannelA(12);
    EXPECT_EQ(scope.DensityChannelA(), 9);
    scope.SetDensityChannelB(-3);
    EXPECT_EQ(scope.DensityChannelB(), 1);
}

// Here 0, 4096 and −1 are all ignored and the initial 1433 stays, while 4095 is taken, so a direct
// level must lie from 1 to 4095.
TEST(ScopeSettings, VerticalLevelRefusesValuesOutsideItsRange) {
    TVirtualScopeVornRM scope;
    EXPECT_EQ(scope.VerticalLevelChannelB(), 1433);
    scope.SetVerticalLevelChannelB(0);
    scope.SetVerticalLevelChannelB(4096);
    scope.SetVerticalLevelChannelB(-1);
    EXPECT_EQ(scope.VerticalLevelChannelB(), 1433);
    scope.SetVerticalLevelChannelB(4095);
    EXPECT_EQ(scope.VerticalLevelChannelB(), 4095);
}

// The scaled level is the level times the slider height over 4096 in integer arithmetic: 2094 ×
// 217 = 454398, and 454398 / 4096 gives 110. Setting a pixel maps 217 to the top level 4095 and 0
// to level 0, while 218 and −1 fall outside the slider and leave the level unchanged.
TEST(ScopeSettings, ScaledLevelMapsSliderPixelsAndIgnoresOthers) {
    TVirtualScopeVornRM scope;
    scope.SetMaxChannelA(217);
    scope.SetVerticalLevelChannelA(2094);
    EXPECT_EQ(scope.ScaledLevelChannelA(), 2094 * 217 / 4096);

    scope.SetScaledLevelChannelA(218);
    scope.SetScaledLevelChannelA(-1);
    EXPECT_EQ(scope.VerticalLevelChannelA(), 2094);
    scope.SetScaledLevelChannelA(217);
    EXPECT_EQ(scope.VerticalLevelChannelA(), 4095);
    scope.SetScaledLevelChannelA(0);
    EXPECT_EQ(scope.VerticalLevelChannelA(), 0);
}

// A height of 0 is stored as 1, so pixel 1 is the top and maps to 4095, and reading back gives
// 4095 × 1 / 4096 = 0.
TEST(ScopeSettings, SliderHeightOfZeroCannotDivideByZero) {
    TVirtualScopeVornRM scope;
    scope.SetMaxChannelB(0);
    EXPECT_EQ(scope.MaxChannelB(), 1);
    scope.SetScaledLevelChannelB(1);
    EXPECT_EQ(scope.VerticalLevelChannelB(), 4095);
    EXPECT_EQ(scope.ScaledLevelChannelB(), 0);
}

// SMP and DSP are indices clamped to 0..15 and 0..16, and the setter being called raises the other
// index until the two sum to at least 3. With DSP 1, SMP 0 lifts DSP to 3; with SMP 2, DSP 0 lifts
// SMP to 3.
TEST(ScopeSettings, SamplingRateAndTimeBaseRaiseEachOtherAndStayInTheirTables) {
    TVirtualScopeVornRM scope;
    scope.SetDSPSetting(1);
    scope.SetSMPSetting(0);
    EXPECT_EQ(scope.DSPSetting(), 3);

    scope.SetSMPSetting(2);
    scope.SetDSPSetting(0);
    EXPECT_EQ(scope.SMPSetting(), 3);

    scope.SetSMPSetting(99);
    EXPECT_EQ(scope.SMPSetting(), 15);
    scope.SetSMPSetting(-4);
    EXPECT_EQ(scope.SMPSetting(), 0);
    EXPECT_GE(scope.DSPSetting(), 3);
    scope.SetDSPSetting(40);
    EXPECT_EQ(scope.DSPSetting(), 16);
    scope.SetDSPSetting(-1);
    EXPECT_EQ(scope.DSPSetting(), 0);
    EXPECT_EQ(scope.SMPSetting(), 3);
}

// Before SetMeasurementStarted(true), a status write leaves the status and both lamps at 0.
// Starting sets the cached status to 0x11. A status of 0 ends the measurement and darkens the
// lamps, and stopping the measurement by hand also clears the status.
TEST(ScopeSettings, AcquisitionStatusCountsOnlyDuringAMeasurement) {
    TVirtualScopeVornRM scope;
    scope.SetRecordFree(false);
    scope.SetARMSourceA(true);
    scope.SetDataAcquisitionStatus(0x21);
    EXPECT_EQ(scope.DataAcquisitionStatus(), 0);
    EXPECT_EQ(scope.TriggerLEDStatus(), 0);
    EXPECT_EQ(scope.ARMLEDStatus(), 0);

    scope.SetMeasurementStarted(true);
    EXPECT_EQ(scope.CachedDataStatus(), 0x11);
    scope.SetDataAcquisitionStatus(0x21);
    EXPECT_EQ(scope.DataAcquisitionStatus(), 0x21);
    EXPECT_EQ(scope.TriggerLEDStatus(), 1);
    EXPECT_EQ(scope.ARMLEDStatus(), 2);

    scope.SetDataAcquisitionStatus(0);  // the device stopped
    EXPECT_FALSE(scope.MeasurementStarted());
    EXPECT_EQ(scope.TriggerLEDStatus(), 0);
    EXPECT_EQ(scope.ARMLEDStatus(), 0);

    scope.SetMeasurementStarted(true);
    scope.SetDataAcquisitionStatus(0x22);
    scope.SetMeasurementStarted(false);
    EXPECT_EQ(scope.DataAcquisitionStatus(), 0);
    EXPECT_EQ(scope.TriggerLEDStatus(), 0);
}

// The lamps show what holds samples back, not the status halves as they are.
TEST(ScopeSettings, LampsShowOnlyWhatHoldsSamplesBack) {
    TVirtualScopeVornRM scope;
    scope.SetRecordFree(false);
    scope.SetMeasurementStarted(true);
    // No arm source: the driver's arm half waits for the trigger.
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 1);
    EXPECT_EQ(scope.ARMLEDStatus(), 2);

    // With an arm window the trigger half follows it once the trigger fired.
    scope.SetARMSourceA(true);
    scope.SetDataAcquisitionStatus(0x22);
    // Writing 0x22 first marks the trigger as fired, so the same 0x11 now lights the lamps as 2
    // and 1 instead of 1 and 2.
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 2);
    EXPECT_EQ(scope.ARMLEDStatus(), 1);
    scope.ForgetTriggerFired();  // a driver loaded again searches anew
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 1);

    // Each measurement waits for its own trigger.
    scope.SetDataAcquisitionStatus(0x22);
    scope.SetMeasurementStarted(false);
    scope.SetMeasurementStarted(true);
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 1);

    // The window switched off after the trigger: the driver searches anew.
    scope.SetDataAcquisitionStatus(0x22);
    scope.SetARMSourceA(false);
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 1);
    EXPECT_EQ(scope.ARMLEDStatus(), 2);

    // Free recording waits for no trigger.
    scope.SetRecordFree(true);
    scope.SetARMSourceB(true);
    scope.SetDataAcquisitionStatus(0x11);
    EXPECT_EQ(scope.TriggerLEDStatus(), 2);
    EXPECT_EQ(scope.ARMLEDStatus(), 1);
}

// After SetSourceProbeB(0) the deflection for B reads 1, while density 9 with probe 3 gives
// 500000. ProbeText overwrites the passed string with a right-aligned ratio whose padding depends
// on the probe, and for channel B with probe 0 it leaves the string as it was.
TEST(ScopeSettings, DeflectionAndProbeText) {
    TVirtualScopeVornRM scope;
    scope.SetSourceProbeB(3);
    scope.SetDensityChannelB(9);
    EXPECT_EQ(scope.Deflection(TVirtualScopeVornRM::kChannelB), 500000);
    scope.SetSourceProbeB(0);
    EXPECT_EQ(scope.Deflection(TVirtualScopeVornRM::kChannelB), 1);
    // Any channel but B means A.
    scope.SetDensityChannelA(4);
    EXPECT_EQ(scope.Deflection(7), 100);

    std::string text = "kept";
    scope.SetSourceProbeA(2);
    scope.ProbeText(TVirtualScopeVornRM::kChannelA, text);
    EXPECT_EQ(text, "  1:10");
    scope.SetSourceProbeA(1);
    scope.ProbeText(TVirtualScopeVornRM::kChannelA, text);
    EXPECT_EQ(text, "    1:1");
    scope.ProbeText(TVirtualScopeVornRM::kChannelB, text);  // probe 0
    EXPECT_EQ(text, "    1:1");
}

// RealGridColor scales the three low bytes of the grid colour by the brightness percentage and
// rounds each to nearest, with ties to even. The initial state is white at brightness 72.
TEST(ScopeSettings, GridColourFollowsColourAndBrightness) {
    TVirtualScopeVornRM scope;
    // White at 72 %: 255 × 0.72 = 183.6 → 184 in every byte.
    EXPECT_EQ(scope.RealGridColor(), 0xB8B8B8u);
    scope.SetColorGrid(0xFF0000FF);  // the top byte is dropped
    scope.SetGridBrightness(50);
    EXPECT_EQ(scope.RealGridColor(), 0x000080u);  // 127.5 → 128 (to even)
    scope.SetGridBrightness(1000);                 // held to 100 %: no carry into the next byte
    EXPECT_EQ(scope.GridBrightness(), 100);
    EXPECT_EQ(scope.RealGridColor(), 0x0000FFu);
    // Blue 1 × 0.5 → 0, green 3 × 0.5 → 2, red 5 × 0.5 → 2.
    EXPECT_EQ(TVirtualScopeVornRM::ScaleColor(0x010305, 0.5), 0x000202u);
    // A factor of 3 holds every byte at 255 instead of letting it overflow into its neighbour.
    EXPECT_EQ(TVirtualScopeVornRM::ScaleColor(0xFFFFFF, 3.0), 0xFFFFFFu);
}

// SetActualVoltage takes the low byte of a sample word for A and the high byte for B. Each label
// gets (byte − zero) × mV per division / 32, rounded to nearest: 0x6681 splits into 129 for A and
// 102 for B. A marker word leaves ActualVoltage at 0.
TEST(ScopeSettings, ActualVoltageShowsMillivoltsOfSampleWordsOnly) {
    TVirtualScopeVornRM scope;
    FakeValueLabel a(11), b(22);
    scope.SetActualVoltageA(&a);
    scope.SetActualVoltageB(&b);
    scope.SetZeroChannelA(128);
    scope.SetZeroChannelB(100);
    scope.SetDensityChannelA(4);  // 100 mV/div
    scope.SetDensityChannelB(1);  // 10 mV/div

    scope.SetActualVoltage(0x0002);  // a marker: labels set again to what they show
    EXPECT_EQ(scope.ActualVoltage(), 0);
    EXPECT_EQ(a.mainValue(), 11);
    EXPECT_EQ(b.mainValue(), 22);

    // A: (129 − 128) × 100 / 32 = 3.125 → 3; B: (102 − 100) × 10 / 32 = 0.625 → 1.
    scope.SetActualVoltage(0x6681);
    EXPECT_EQ(scope.ActualVoltage(), 0x6681);
    EXPECT_EQ(a.mainValue(), 3);
    EXPECT_EQ(b.mainValue(), 1);
    // B: (116 − 100) × 10 / 32 = 5 exactly; A: (0 − 128) × 100 / 32 = −400.
    scope.SetActualVoltage(0x7400);
    EXPECT_EQ(a.mainValue(), -400);
    EXPECT_EQ(b.mainValue(), 5);
}

// While the test thread holds SettingsLock, a setter on another thread is still pending after 50
// ms and the probe reads its initial 1. It completes only after unlock, and then the new value 4
// shows.
TEST(ScopeSettings, LockedSettersWaitForASettingsPush) {
    TVirtualScopeVornRM scope;
    std::unique_lock push(scope.SettingsLock());
    auto setter = std::async(std::launch::async, [&] { scope.SetSourceProbeA(4); });
    EXPECT_EQ(setter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(scope.SourceProbeA(), 1);
    push.unlock();
    setter.get();
    EXPECT_EQ(scope.SourceProbeA(), 4);
}

} // namespace
