// A stand-in for the device driver library: records every DeviceFunction call
// and answers from FakeDriverState.
#include "FakeDriverState.h"
#include "QuorvRMDrv.h"

#include <algorithm>
#include <cstring>

namespace {
// One shared state for the process; being zero-initialised, every InitializeDevice answers 0 until
// a test sets initResultCount.
FakeDriverState gState{};
}

extern "C" {

FakeDriverState* FakeDriverStateOf() { return &gState; }

int32_t InitializeDevice(TDeviceInfo* info) {
    // Post-increment indexes from 0: with initResultCount 2, calls answer initResults[0], then
    // initResults[1], then 0 from then on.
    const int32_t call = gState.initCalls++;
    const int32_t result = call < gState.initResultCount ? gState.initResults[call] : 0;
    // Only these two results fill the caller's info; any other answer leaves it untouched.
    if (result == InitOk || result == InitBrokenCalibration) {
        std::memset(info, 0, sizeof *info);
        info->RangeCount = 9;
        info->DeviceID = gState.deviceId;
    }
    return result;
}

int32_t DeviceFunction(int32_t code, uint16_t* samples, intptr_t, uint8_t* bytes, intptr_t, intptr_t value,
                       int32_t* result) {
    // Logging stops at 512 entries, but later calls are still answered.
    if (gState.callCount < static_cast<int32_t>(sizeof gState.calls / sizeof gState.calls[0]))
        gState.calls[gState.callCount++] = {code, value};
    switch (code) {
    // The value argument carries the caller's flag address; tests store 1 through it to simulate a
    // USB failure.
    case USBFailedAddress: gState.usbFailed = reinterpret_cast<uint8_t*>(value); break;
    case DeviceDriverVersion: bytes[0] = 1; bytes[1] = 1; break;
    case USBDriverVersion: bytes[0] = gState.usbVersion[0]; bytes[1] = gState.usbVersion[1]; break;
    case DensityChannelA:
    case DensityChannelB: *result = gState.offsetAnswer; break;
    case VerticalLevelChannelA:
    case VerticalLevelChannelB:
        // A negative zeroAnswer leaves *result untouched.
        if (gState.zeroAnswer >= 0)
            *result = gState.zeroAnswer;
        break;
    case SampleData:
        for (int32_t i = 0; i < gState.blockWords; ++i)
            samples[i] = 0x8181;
        *result = gState.blockWords;
        if (gState.blockStatusCount > 0)
            return gState.blockStatuses[std::min(gState.blockReads++, gState.blockStatusCount - 1)];
        return gState.blockStatus;
    case DeviceSerialNumber: *result = gState.serialNumber; break;
    default: break;
    }
    return 0;
}

int32_t DeInitializeDevice() { return 1; }

} // extern "C"
