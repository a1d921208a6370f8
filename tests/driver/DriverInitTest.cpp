/*
 * Checks the driver's device start-up against the simulated instrument: the record handed back,
 * byte for byte, the words sent to the front end, the calibration read into the driver state, and
 * the result of each failure scenario. Most tests use the DriverTest fixture's initialize, call,
 * resultOf and state, and choose a simulator scenario before initialising. Afterwards they read
 * the simulator's word logs and call counts. The binding tests build their own TDriver around a
 * resolver that wraps the real shared-library resolver, so they can hide the library or any one
 * function and record the order of lookups.
 */
#include "DriverFixture.h"

#include <chrono>
#include <vector>

namespace {

// The record as the instrument's maker documents it, byte for byte.
std::vector<uint8_t> goldenRecord(int32_t modelValue, int32_t deviceId) {
    // Little-endian layout: a count of 9, then 9 rows of a 4-byte key and two channels of four
    // 16-bit values each, which is 4 + 9 × 20 = 184 bytes. That is zero-padded to 224, and four
    // 32-bit values follow, 240 bytes in all.
    std::vector<uint8_t> bytes;
    const auto put32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    const int keys[9] = {10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    const uint16_t param0[9] = {18, 18, 2, 20, 20, 4, 28, 28, 12};
    put32(9);
    for (int r = 0; r < 9; ++r) {
        put32(keys[r]);
        for (int channel = 0; channel < 2; ++channel) {
            put16(param0[r]);
            put16(0);
            put16(0);
            // The last value of each channel is 1818 for the keys 10, 100 and 1000, and 3636 for
            // the other six.
            put16((keys[r] == 10 || keys[r] == 100 || keys[r] == 1000) ? 1818 : 3636);
        }
    }
    // Bytes 184 to 223 stay zero; the four trailing fields start at byte 224.
    bytes.resize(224, 0);
    put32(500);
    put32(50);
    // Only these last two fields change between tests: 8192 goes with identifier 3 (and with the
    // default identifier 1), and 4096 with identifier 4.
    put32(modelValue);
    put32(deviceId);
    return bytes;
}

// Copies the object's raw bytes, padding included, so comparing with goldenRecord also checks the
// record's size and the position of each field.
std::vector<uint8_t> recordBytes(const TDeviceInfo& info) {
    const auto* p = reinterpret_cast<const uint8_t*>(&info);
    return std::vector<uint8_t>(p, p + sizeof info);
}

} // namespace

TEST_F(DriverTest, FillsTheRecordAndProgramsTheFrontEnd) {
    UlmexSimSetDeviceId(3);
    ASSERT_EQ(initialize(), InitOk);
    EXPECT_EQ(recordBytes(info), goldenRecord(8192, 3));
    EXPECT_TRUE(state().Ready);

    const uint32_t frontEnd[] = {0x1BAFF, 0x2007F, 0x3DB7F, 0xA007F, 0xBDB7F, 0xD7FFF, 0xE47FF, 0xFDB7F};
    // 8 words on log 8 and 3 on log 10; these 11 start-up words are what the stuck-serial scenario
    // further down lets through.
    ASSERT_EQ(UlmexSimSerialWordCount(8), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(UlmexSimSerialWord(8, i), frontEnd[i]);
    ASSERT_EQ(UlmexSimSerialWordCount(10), 3);
    EXPECT_EQ(UlmexSimSerialWord(10, 0), 0xF01u);
    EXPECT_EQ(UlmexSimSerialWord(10, 1), 0xFF120u);
    EXPECT_EQ(UlmexSimSerialWord(10, 2), 0x44E202u);
    // Calibration and FPGA configuration each run exactly once, with no retry.
    EXPECT_EQ(UlmexSimCallCount("USBCalibrateAD"), 1);
    EXPECT_EQ(UlmexSimCallCount("USBConfigureFPGA"), 1);
    // The first violation text is printed only when the count is not zero.
    EXPECT_EQ(UlmexSimViolationCount(), 0) << UlmexSimViolation(0);

    EXPECT_EQ(state().Register2, 0x24);
    EXPECT_EQ(state().RecordFree, 1);
    EXPECT_EQ(state().LastStatus, 0x11);
    // The calibration was read with every element in its place.
    EXPECT_EQ(state().Ranges[4].UR[0], 600 + 150 * 4);
    // The simulator builds each element from its range index, so a swapped or shifted element
    // would show: range 4 gives 600 + 150 × 4 = 1200 in UR[0] and 1207 in UR[1].
    EXPECT_EQ(state().Ranges[4].UR[1], 600 + 150 * 4 + 7);
    EXPECT_EQ(state().Ranges[7].URD[1], 905 + 170 * 7 + 11);
    // Offsets are found through calibrationIndex so the test uses the same slot the driver filled;
    // the values are floating point, hence EXPECT_NEAR.
    EXPECT_NEAR(state().Offsets.SH2048[qrv::calibrationIndex(1, 1, 5)], 120 + 5 + 0.25 + 0.5, 1e-3);
    EXPECT_NEAR(state().Offsets.SHRPlus[qrv::calibrationIndex(0, 1, 2)], 4.8 + 0.2 + 0.02, 1e-4);
    EXPECT_NEAR(state().Offsets.SHRMinus[qrv::calibrationIndex(1, 0, 8)], 4.5 + 0.96 + 0.03, 1e-4);
}

TEST_F(DriverTest, SecondInitialisationRunsTheWholeSequenceAgain) {
    ASSERT_EQ(initialize(), InitOk);
    // The first record is overwritten with 0xEE, so the second initialisation must write every
    // byte again and cannot rely on the first.
    std::memset(&info, 0xEE, sizeof info);
    UlmexSimSetDeviceId(4);
    ASSERT_EQ(initialize(), InitOk);
    EXPECT_EQ(recordBytes(info), goldenRecord(4096, 4));
    EXPECT_EQ(UlmexSimCallCount("USBInitDevice"), 2);
    // 16 is 8 front-end words from each run, so the front end is programmed again on a repeat
    // initialisation.
    EXPECT_EQ(UlmexSimSerialWordCount(8), 16);
}

TEST_F(DriverTest, UnknownDeviceIdentifierHasNoModelValue) {
    UlmexSimSetScenario(ULMEX_UNKNOWN_DEVICE_ID, 0, 0);
    ASSERT_EQ(initialize(), InitOk);
    // The model value is 0 while the identifier itself is still reported.
    EXPECT_EQ(info.ModelValue, 0);
    EXPECT_EQ(info.DeviceID, 7);
}

// Each failure, with the caller's record left exactly as it was.
struct FailureCase {
    // Simulator scenario to set, the initialisation result expected, and whether the driver counts
    // as ready afterwards.
    int scenario;
    int32_t result;
    bool ready;
};

class DriverFailureTest : public DriverTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DriverFailureTest, LeavesTheRecordUntouched) {
    const FailureCase c = GetParam();
    UlmexSimSetScenario(c.scenario, 0, 0);
    // Every byte is filled with 0x5A, so any write by a failing initialisation would show in the
    // comparison.
    std::memset(&info, 0x5A, sizeof info);
    const std::vector<uint8_t> before = recordBytes(info);
    EXPECT_EQ(initialize(), c.result);
    EXPECT_EQ(recordBytes(info), before);
    // A stuck serial port and a rejected FPGA leave the driver ready, so DeviceDriverVersion
    // answers 0; a missing or unpowered device leaves it not ready, and the call is refused with
    // kDriverNotReady.
    EXPECT_EQ(state().Ready, c.ready);
    EXPECT_EQ(call(DeviceDriverVersion), c.ready ? 0 : kDriverNotReady);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DriverFailureTest,
                         ::testing::Values(FailureCase{ULMEX_NOT_PRESENT, InitDeviceNotPresent, false},
                                           FailureCase{ULMEX_NOT_POWERED, InitNotPowered, false},
                                           FailureCase{ULMEX_SERIAL_STUCK, InitDeviceFailed, true},
                                           FailureCase{ULMEX_FPGA_REJECTED, InitDeviceFailed, true}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                             // Test names must be plain identifiers, so each case is named by its
                             // scenario number.
                             return "Scenario" + std::to_string(p.param.scenario);
                         });

TEST_F(DriverTest, NotPoweredIsReportedOnlyAfterPowerUpAndHalfASecond) {
    UlmexSimSetScenario(ULMEX_NOT_POWERED, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(initialize(), InitNotPowered);
    // steady_clock cannot jump with wall-clock changes, so this measures the real wait of at least
    // 500 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Power is switched on once and its state read once: there is no polling loop.
    EXPECT_EQ(UlmexSimCallCount("USBEnableExternalPower"), 1);
    EXPECT_EQ(UlmexSimCallCount("USBGetPowerState"), 1);
}

// Broken calibration data: the device is used uncalibrated, with the nominal
// range DAC values and offset tables. It is ready, the record names it, 0 V
// sits near the middle code at mid-scale offset, the vertical position moves
// it, and DC inputs read near their voltages.
class BrokenCalibrationTest : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(BrokenCalibrationTest, DeviceMeasuresUncalibratedNearTheInputs) {
    UlmexSimSetScenario(GetParam(), 0, 0);
    // With the virtual clock, advancing 0.1 s produces an exact number of samples.
    UlmexSimUseVirtualClock(1);
    const double inputMv[2] = {1000, -2000};
    for (int c = 0; c < 2; ++c)
        UlmexSimSetSignal(c, inputMv[c], 0, 0);
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(initialize(), InitBrokenCalibration);
    // Even with broken calibration the whole record is written; with no identifier set it carries
    // identifier 1 and model value 8192.
    EXPECT_EQ(recordBytes(info), goldenRecord(8192, 1));
    EXPECT_TRUE(state().Ready);
    EXPECT_EQ(UlmexSimSerialWordCount(10), 3); // the front end was programmed

    int32_t zero[2] = {};
    for (int c = 0; c < 2; ++c) {
        call(SourceACDC_A + c, 1);
        call(DensityChannelA + c, 1000); // 1 V/div
        // Uncalibrated, the level maps linearly: 2048 gives the middle code 128, and 500 more
        // moves it 100 codes up, to 228.
        EXPECT_EQ(resultOf(VerticalLevelChannelA + c, 2548), 228);
        zero[c] = resultOf(VerticalLevelChannelA + c, 2048);
        EXPECT_EQ(zero[c], 128);
    }
    EXPECT_EQ(call(SMPSetting, 15 - 4), 0); // 1000 samples per second
    EXPECT_EQ(call(MeasurementStarted, 1), 0);
    std::vector<uint16_t> block(kSampleBlockWords);
    int32_t count = -1;
    // 0.1 s at 1000 samples per second is 100 words, and dropping the first leaves 99.
    UlmexSimAdvanceClock(0.1);
    EXPECT_EQ(call(SampleData, 0, &count, block.data()), 0x22);
    ASSERT_EQ(count, 99); // the first word after the start is dropped
    // As the data file reads them: 32 codes per division, within 4 codes.
    for (int i = 0; i < count; ++i) {
        // The low byte of each word is channel A and the high byte channel B.
        const int codes[2] = {block[i] & 0xFF, block[i] >> 8};
        // For example, 1000 mV at 1 V/div is one division, 32 codes above the zero of 128, so code
        // 160; -2000 mV is 64 codes below, so code 64. The 125 mV tolerance is 4 codes.
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR((codes[c] - zero[c]) * 1000.0 / 32, inputMv[c], 125.0) << "channel " << c << " word " << i;
    }
    EXPECT_EQ(UlmexSimViolationCount(), 0) << UlmexSimViolation(0);
}

TEST_F(DriverTest, BrokenPageUsesTheDefaultRangeDacs) {
    // Starting calibrated shows that the defaults replace values read earlier instead of keeping
    // them.
    ASSERT_EQ(initialize(), InitOk); // a calibrated connection first
    UlmexSimSetScenario(ULMEX_BROKEN_PAGE, 0, 0);
    ASSERT_EQ(initialize(), InitBrokenCalibration);
    for (const qrv::TRangeRecord& record : state().Ranges) {
        // Every range gets the nominal 299 in both elements of UR and URD.
        EXPECT_EQ(record.UR, (std::array<int32_t, 2>{299, 299}));
        EXPECT_EQ(record.URD, (std::array<int32_t, 2>{299, 299}));
    }
    EXPECT_EQ(state().Offsets.SH2048, qrv::nominalOffsetCalibration().SH2048);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BrokenCalibrationTest,
                         ::testing::Values(ULMEX_BROKEN_PAGE, ULMEX_BROKEN_EXTENSION, ULMEX_EXTENSION_TOO_SMALL),
                         [](const ::testing::TestParamInfo<int>& p) { return "Scenario" + std::to_string(p.param); });

// Without a valid extension block the range DAC values of the page still
// count; the offset tables are the nominal ones.
TEST_F(DriverTest, BrokenExtensionKeepsTheRangeDacsOfThePage) {
    UlmexSimSetScenario(ULMEX_BROKEN_EXTENSION, 0, 0);
    ASSERT_EQ(initialize(), InitBrokenCalibration);
    EXPECT_EQ(UlmexSimSerialWordCount(8), 8);
    // 905 + 170 × 3 = 1415 is the simulator's page value, so it was kept although the extension
    // was rejected.
    EXPECT_EQ(state().Ranges[3].URD[0], 905 + 170 * 3); // the page was read
    EXPECT_EQ(state().Offsets.SHRPlus, qrv::nominalOffsetCalibration().SHRPlus);
    EXPECT_EQ(state().Offsets.SHRMinus, qrv::nominalOffsetCalibration().SHRMinus);
}

TEST_F(DriverTest, SerialPortStuckLaterMarksTheDeviceLost) {
    // 11 = 8 + 3 start-up words, so initialisation succeeds and the port sticks on the first word
    // after it.
    UlmexSimSetScenario(ULMEX_SERIAL_STUCK, 11, 0); // after the start-up words
    initializeOk();
    EXPECT_EQ(deviceLost, 0);
    call(DensityChannelA, 200); // wants to send a range DAC word
    // The word that cannot be sent sets the driver's lost flag.
    EXPECT_EQ(deviceLost, 1);
}

// ---- binding the USB interface library ----

namespace {

// Finds the simulator's functions but can leave one out, and notes the order.
class RecordingResolver : public qrv::UsbLibraryResolver {
public:
    // looked is held by reference, so the caller's vector must outlive the resolver.
    RecordingResolver(bool present, std::string missing, std::vector<std::string>& looked)
        : present_(present), missing_(std::move(missing)), looked_(looked) {}
    // When present_ is false, the real library is never opened.
    bool load() override { return present_ && real_->load(); }
    void* lookup(const char* name) override {
        // The name is recorded before the missing check, so the refused name is the last entry.
        looked_.push_back(name);
        return name == missing_ ? nullptr : real_->lookup(name);
    }
    bool release() override { return real_->release(); }
    // What the next load finds.
    void change(bool present, std::string missing) {
        present_ = present;
        missing_ = std::move(missing);
    }

private:
    // Each resolver owns its own real resolver, which does the actual loading and symbol lookup.
    std::unique_ptr<qrv::UsbLibraryResolver> real_ = qrv::makeSharedLibraryResolver();
    bool present_;
    std::string missing_;
    std::vector<std::string>& looked_;
};

} // namespace

TEST(DriverBinding, AbsentLibraryGivesOneAndDoesNothingElse) {
    UlmexSimReset();
    std::vector<std::string> looked;
    qrv::TDriver driver(std::make_unique<RecordingResolver>(false, "", looked));
    TDeviceInfo info;
    std::memset(&info, 0x33, sizeof info);
    // An absent library stops initialisation before any lookup; byte 100 of the record is still
    // 0x33, and DeInitializeDevice returns 0 because nothing was loaded.
    EXPECT_EQ(driver.InitializeDevice(&info), InitUsbLibraryMissing);
    EXPECT_TRUE(looked.empty());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&info)[100], 0x33);
    EXPECT_EQ(driver.DeInitializeDevice(), 0);
}

TEST(DriverBinding, EveryMissingFunctionGivesSevenBeforeAnyDeviceCall) {
    // Each function in turn is the one left out.
    for (int missing = 0; missing < qrv::kUsbFunctionCount; ++missing) {
        UlmexSimReset();
        std::vector<std::string> looked;
        qrv::TDriver driver(
            std::make_unique<RecordingResolver>(true, qrv::kUsbFunctionNames[missing], looked));
        TDeviceInfo info;
        std::memset(&info, 0x44, sizeof info);
        EXPECT_EQ(driver.InitializeDevice(&info), InitUsbFunctionMissing) << qrv::kUsbFunctionNames[missing];
        // Lookups stop at the first null result: missing + 1 names, in table order.
        ASSERT_EQ(looked.size(), static_cast<size_t>(missing + 1));
        for (int i = 0; i <= missing; ++i)
            EXPECT_EQ(looked[i], qrv::kUsbFunctionNames[i]);
        // No simulator function is called, because binding finishes before the first device call.
        for (const char* name : qrv::kUsbFunctionNames)
            EXPECT_EQ(UlmexSimCallCount(name), 0) << name;
        EXPECT_EQ(reinterpret_cast<uint8_t*>(&info)[0], 0x44);
    }
    const std::vector<std::string> expected = {
        "USBInitDevice", "USBFlushBuffer", "USBConfigureFPGA", "USBSingleRead", "USBSingleWriteWithoutFlush",
        "USBSingleWrite", "USBFIFORead", "USBRollFIFORead", "USBFIFOWrite", "USBWriteToEEPROM",
        "USBReadFromEEPROM", "USBGetDeviceID", "USBSetCallBackFunction", "DeviceReady", "GetDriverVersion",
        "USBCalibrateAD", "USBEnableExternalPower", "USBGetPowerState"};
    // Pins all 18 names and their order, which the loop above relies on to cover each function.
    EXPECT_EQ(std::vector<std::string>(std::begin(qrv::kUsbFunctionNames), std::end(qrv::kUsbFunctionNames)),
              expected);
}

// A reload that fails keeps nothing of the library loaded before, and no
// call reaches a function that is not bound.
TEST(DriverBinding, AFailedReloadLeavesTheDeviceUnreachable) {
    UlmexSimReset();
    std::vector<std::string> looked;
    auto owned = std::make_unique<RecordingResolver>(true, "", looked);
    // The reference is taken before ownership moves into the driver, so the test can change what
    // later loads find; it stays valid while driver lives.
    RecordingResolver& resolver = *owned;
    qrv::TDriver driver(std::move(owned));
    TDeviceInfo info;
    ASSERT_EQ(driver.InitializeDevice(&info), InitOk);
    const auto levelResult = [&driver](int32_t& result) {
        // 77 marks a result the driver has not written.
        result = 77;
        return driver.DeviceFunction(VerticalLevelChannelA, nullptr, nullptr, 2000, &result);
    };
    int32_t result = 0;
    ASSERT_EQ(levelResult(result), 0);

    resolver.change(false, "");
    EXPECT_EQ(driver.InitializeDevice(&info), InitUsbLibraryMissing);
    EXPECT_EQ(levelResult(result), kDriverNotReady);
    EXPECT_EQ(result, 77);  // no answer: the caller keeps its zero level
    // 0 means nothing is loaded: the failed reload kept none of the library loaded before it.
    EXPECT_EQ(driver.DeInitializeDevice(), 0); // nothing is loaded any more

    resolver.change(true, "USBGetPowerState");
    EXPECT_EQ(driver.InitializeDevice(&info), InitUsbFunctionMissing);
    EXPECT_EQ(levelResult(result), kDriverNotReady);
    // 1: the library was loaded even though one function was missing, and it is released here.
    EXPECT_EQ(driver.DeInitializeDevice(), 1);

    resolver.change(true, "");
    ASSERT_EQ(driver.InitializeDevice(&info), InitOk);
    EXPECT_EQ(levelResult(result), 0);
    EXPECT_EQ(driver.DeInitializeDevice(), 1);
    // After deinitialisation, calls are refused again and the result is left untouched.
    EXPECT_EQ(levelResult(result), kDriverNotReady);
    EXPECT_EQ(result, 77);
}
