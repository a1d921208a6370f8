/*
 * Maps the scope model's settings onto key/value text files through one fixed table, in which each
 * entry pairs a key name with a function that writes the scope getter's value and one that
 * converts the text and calls the scope setter. Four templates build those entries, one per kind
 * of value. Loading, saving and restoring defaults all walk the same table, so its order is the
 * order of the written lines. Notification codes from the scope's bus choose the operation. A
 * per-object set of too-large file names holds back repeated warnings and any later save over
 * those files.
 */
#include "SettingsVornRM.h"

#include "MessageBoxes.h"
#include "SettingsTextFile.h"
#include "VirtualScopeVornRM.h"
#include "recorder/RecorderStrings.h"

#include <cstdint>
#include <string_view>

namespace {

using Scope = TVirtualScopeVornRM;

// One key of the file: how its value is written and read, and the text of
// its "Restore defaults" value (none: left as it is).
struct SettingKey {
    const char* name;
    // The key name comes in as `key`, so the same function shape serves every entry.
    void (*write)(const Scope& scope, const char* key, rm::SettingsTextWriter& writer);
    // False when the value does not convert or is refused: the line is skipped.
    bool (*read)(Scope& scope, std::string_view value);
    // Read through `read` like a file value, so restored defaults meet the same conversion and
    // range rules.
    const char* defaultValue;
};

// `Get` and `Set` are member-function pointers of the scope, fixed at compile time, so the lambdas
// capture nothing and convert to the plain function pointers of SettingKey.
template <auto Get, auto Set>
SettingKey boolean(const char* name, const char* defaultValue) {
    return {name,
            [](const Scope& scope, const char* key, rm::SettingsTextWriter& writer) {
                writer.addBoolean(key, (scope.*Get)());
            },
            [](Scope& scope, std::string_view value) {
                (scope.*Set)(rm::settingsBoolean(value));
                // Always reports success, so the loader never skips a boolean line, whatever text
                // it holds.
                return true;
            },
            defaultValue};
}

// Integers, colours and the unsigned measurement length alike: written and
// read as signed 32-bit decimal (3000000000 is kept as -1294967296).
template <auto Get, auto Set>
SettingKey integer(const char* name, const char* defaultValue) {
    return {name,
            [](const Scope& scope, const char* key, rm::SettingsTextWriter& writer) {
                writer.addInteger(key, static_cast<int32_t>((scope.*Get)()));
            },
            [](Scope& scope, std::string_view value) {
                // The number is cast back to the getter's return type; when that is an unsigned
                // 32-bit type, -1294967296 becomes 3000000000 again.
                const auto number = rm::settingsInteger(value);
                if (!number)
                    return false;
                using Value = decltype((scope.*Get)());
                (scope.*Set)(static_cast<Value>(*number));
                return true;
            },
            defaultValue};
}

// A probe outside 1..4 would reach the driver and every recording's voltages.
template <auto Get, auto Set>
SettingKey probe(const char* name, const char* defaultValue) {
    // Keeps integer's name, write and default, and swaps only the reader for one that checks the
    // range.
    SettingKey key = integer<Get, Set>(name, defaultValue);
    key.read = [](Scope& scope, std::string_view value) {
        const auto number = rm::settingsInteger(value);
        // The bounds are inclusive: 1 and 4 are taken, while 0 or 5 returns false and the setter
        // is not called.
        if (!number || *number < 1 || *number > 4)
            return false;
        (scope.*Set)(*number);
        return true;
    };
    return key;
}

template <auto Get, auto Set>
SettingKey real(const char* name, const char* defaultValue) {
    return {name,
            [](const Scope& scope, const char* key, rm::SettingsTextWriter& writer) {
                writer.addReal(key, (scope.*Get)());
            },
            [](Scope& scope, std::string_view value) {
                const auto number = rm::settingsReal(value);
                if (!number)
                    return false;
                (scope.*Set)(*number);
                return true;
            },
            defaultValue};
}

// The 60 key lines in file order; the window size is in the file twice.
const SettingKey kKeys[] = {
    integer<&Scope::MainWindowHeight, &Scope::SetMainWindowHeight>("MainWindowHeight", "0"),
    integer<&Scope::MainWindowWidth, &Scope::SetMainWindowWidth>("MainWindowWidth", "0"),
    boolean<&Scope::StatusChannelA, &Scope::SetStatusChannelA>("StatusChannelA", "true"),
    boolean<&Scope::StatusChannelB, &Scope::SetStatusChannelB>("StatusChannelB", "true"),
    integer<&Scope::ColorChannelA, &Scope::SetColorChannelA>("ColorChannelA", "4259584"),
    integer<&Scope::ColorChannelB, &Scope::SetColorChannelB>("ColorChannelB", "65535"),
    integer<&Scope::ColorGrid, &Scope::SetColorGrid>("ColorGrid", "16777215"),
    integer<&Scope::BackgroundColor, &Scope::SetBackgroundColor>("BackgroundColor", "0"),
    boolean<&Scope::MakeMaximum, &Scope::SetMakeMaximum>("MakeMaximum", "true"),
    boolean<&Scope::MakeMinimum, &Scope::SetMakeMinimum>("MakeMinimum", "true"),
    boolean<&Scope::MakeAvg, &Scope::SetMakeAvg>("MakeAvg", "false"),
    boolean<&Scope::SingleMode, &Scope::SetSingleMode>("SingleMode", "false"),
    integer<&Scope::DensityChannelA, &Scope::SetDensityChannelA>("DensityChannelA", "8"),
    integer<&Scope::DensityChannelB, &Scope::SetDensityChannelB>("DensityChannelB", "8"),
    integer<&Scope::MaxChannelA, &Scope::SetMaxChannelA>("MaxChannelA", "217"),
    integer<&Scope::MaxChannelB, &Scope::SetMaxChannelB>("MaxChannelB", "217"),
    integer<&Scope::VerticalLevelChannelA, &Scope::SetVerticalLevelChannelA>("VerticalLevelChannelA", "2094"),
    integer<&Scope::VerticalLevelChannelB, &Scope::SetVerticalLevelChannelB>("VerticalLevelChannelB", "2079"),
    boolean<&Scope::SourceACDC_A, &Scope::SetSourceACDC_A>("SourceACDC_A", "true"),
    boolean<&Scope::SourceACDC_B, &Scope::SetSourceACDC_B>("SourceACDC_B", "true"),
    probe<&Scope::SourceProbeA, &Scope::SetSourceProbeA>("SourceProbeA", "1"),
    probe<&Scope::SourceProbeB, &Scope::SetSourceProbeB>("SourceProbeB", "1"),
    boolean<&Scope::ModeLine, &Scope::SetModeLine>("ModeLine", "true"),
    boolean<&Scope::ModeBF, &Scope::SetModeBF>("ModeBF", "false"),
    boolean<&Scope::ModeEKG, &Scope::SetModeEKG>("ModeEKG", "true"),
    boolean<&Scope::DisplayActive, &Scope::SetDisplayActive>("DisplayActive", "true"),
    integer<&Scope::GridBrightness, &Scope::SetGridBrightness>("GridBrightness", "72"),
    boolean<&Scope::Grid, &Scope::SetGrid>("Grid", "true"),
    boolean<&Scope::MainScreenMaximized, &Scope::SetMainScreenMaximized>("MainScreenMaximized", "false"),
    integer<&Scope::MainWindowWidth, &Scope::SetMainWindowWidth>("MainWindowWidth", "0"),
    integer<&Scope::MainWindowHeight, &Scope::SetMainWindowHeight>("MainWindowHeight", "0"),
    boolean<&Scope::ShowRirizHelp, &Scope::SetShowRirizHelp>("ShowRirizHelp", "true"),
    boolean<&Scope::TriggerSourceA, &Scope::SetTriggerSourceA>("TriggerSourceA", "false"),
    boolean<&Scope::TriggerSourceB, &Scope::SetTriggerSourceB>("TriggerSourceB", "false"),
    real<&Scope::TriggerLevelA, &Scope::SetTriggerLevelA>("TriggerLevelA", "0"),
    real<&Scope::TriggerLevelB, &Scope::SetTriggerLevelB>("TriggerLevelB", "0"),
    boolean<&Scope::TriggerUnderA, &Scope::SetTriggerUnderA>("TriggerUnderA", "false"),
    boolean<&Scope::TriggerUnderB, &Scope::SetTriggerUnderB>("TriggerUnderB", "true"),
    boolean<&Scope::TriggerRelation, &Scope::SetTriggerRelation>("TriggerRelation", nullptr),
    integer<&Scope::SMPSetting, &Scope::SetSMPSetting>("SMPSetting", "2"),
    integer<&Scope::DSPSetting, &Scope::SetDSPSetting>("DSPSetting", "3"),
    boolean<&Scope::BoostThread, &Scope::SetBoostThread>("BoostThread", "true"),
    integer<&Scope::MeasurementLength, &Scope::SetMeasurementLength>("MeasurementLength", "2000"),
    boolean<&Scope::RecordTriggered, &Scope::SetRecordTriggered>("RecordTriggered", "false"),
    boolean<&Scope::RecordFree, &Scope::SetRecordFree>("RecordFree", "true"),
    boolean<&Scope::MeasurementDefined, &Scope::SetMeasurementDefined>("MeasurementDefined", "false"),
    boolean<&Scope::ARMSourceA, &Scope::SetARMSourceA>("ARMSourceA", "false"),
    boolean<&Scope::ARMSourceB, &Scope::SetARMSourceB>("ARMSourceB", "false"),
    boolean<&Scope::ARMSourceExternal, &Scope::SetARMSourceExternal>("ARMSourceExternal", "false"),
    boolean<&Scope::ARMUnderA, &Scope::SetARMUnderA>("ARMUnderA", "false"),
    boolean<&Scope::ARMUnderB, &Scope::SetARMUnderB>("ARMUnderB", "false"),
    boolean<&Scope::ARMUnderExternal, &Scope::SetARMUnderExternal>("ARMUnderExternal", "true"),
    real<&Scope::ARMLevelA, &Scope::SetARMLevelA>("ARMLevelA", "0"),
    real<&Scope::ARMLevelB, &Scope::SetARMLevelB>("ARMLevelB", "0"),
    integer<&Scope::PeriodA, &Scope::SetPeriodA>("PeriodA", "1000"),
    integer<&Scope::PeriodB, &Scope::SetPeriodB>("PeriodB", "2000"),
    integer<&Scope::AmplitudeA, &Scope::SetAmplitudeA>("AmplitudeA", "3000"),
    integer<&Scope::AmplitudeB, &Scope::SetAmplitudeB>("AmplitudeB", "2000"),
    integer<&Scope::NoiseA, &Scope::SetNoiseA>("NoiseA", "0"),
    integer<&Scope::NoiseB, &Scope::SetNoiseB>("NoiseB", "0"),
};

// A linear search that returns the first entry with the name. The window-size keys appear twice,
// but both entries have the same getter and setter, so a load sets the same value either way, and
// a save writes both lines with one value.
const SettingKey* findKey(const std::string& name) {
    for (const auto& key : kKeys)
        if (name == key.name)
            return &key;
    return nullptr;
}

// An empty caption, a single OK button and the error icon.
void showError(const std::string& text) {
    rm::showMessage(text, {}, rm::MsgButtons::Ok, rm::MsgIcon::Error);
}

} // namespace

// The bus callback holds `this`, so the registration has to end before the object does.
TSettingsVornRM::~TSettingsVornRM() { SetVirtualScope(nullptr); }

// The old registration is removed before the new one is made, so the object is never on two buses
// at once.
void TSettingsVornRM::SetVirtualScope(TVirtualScopeVornRM* scope) {
    if (scope_)
        scope_->UnregisterListener(this);
    scope_ = scope;
    if (scope_)
        scope_->RegisterListener(kControlGroup, this,
                                 [this](TScopeNotifyCode code, int&) { ScopeNotify(code); });
}

void TSettingsVornRM::ScopeNotify(TScopeNotifyCode code) {
    switch (code) {
    case TScopeNotifyCode::snLoadAutoSettings:
        LoadFromFile(kAutoFileName);
        break;
    case TScopeNotifyCode::snSaveUserSettings:
        SaveToFile(kUserFileName);
        break;
    case TScopeNotifyCode::snLoadUserSettings:
        LoadFromFile(kUserFileName);
        break;
    // The defaults are saved at once, so the auto file holds them at the next start-up.
    case TScopeNotifyCode::snRestoreDefaults:
        RestoreDefaults();
        SaveToFile(kAutoFileName);
        break;
    // The save comes before leaving the bus, while `scope_` still points at the model it reads.
    case TScopeNotifyCode::snShutdown:
        SaveToFile(kAutoFileName);
        SetVirtualScope(nullptr);
        break;
    // All other codes are ignored, including those this object never handles.
    default:
        break;
    }
}

// Without a scope nothing is read and no box is shown.
void TSettingsVornRM::LoadFromFile(const std::string& fileName) {
    if (!scope_)
        return;
    const rm::SettingsReadResult file = rm::readSettingsFile(fileName);
    // A file that cannot be opened leaves the scope and the data-file name unchanged.
    if (!file.opened) {
        showError(RecorderStrings::SettingsFilePrefix + fileName + RecorderStrings::SettingsFileMissingSuffix);
        return;
    }
    // Each value goes through the scope's setter, so its rules apply in file
    // order; a key given twice takes the later value.
    for (const auto& line : file.lines) {
        // A line without a colon is skipped, and so is an unknown key. A false result from `read`
        // is dropped without a message.
        if (!line.hasColon)
            continue;
        if (const SettingKey* key = findKey(line.key))
            key->read(*scope_, line.value);
    }
    // These boxes come after the lines have been applied: a read error or an over-long file still
    // keeps what was read up to that point.
    if (file.readError)
        showError(RecorderStrings::SettingsErrorReading);
    if (file.tooLarge)
        TellTooLarge(fileName);
    // Switching the data file closes and reopens it: once per load, and only
    // when the file held anything.
    if (!file.lines.empty())
        scope_->SetFileName(kDataFileName);
}

void TSettingsVornRM::SaveToFile(const std::string& fileName) {
    // A file already found too large is skipped without a box, because TellTooLarge announced it
    // when it was first found.
    if (!scope_ || tooLargeFiles_.contains(fileName))
        return;
    rm::SettingsTextWriter writer;
    // Each entry adds its own line to the writer, in table order, and nothing reaches the disk
    // until every line is gathered.
    for (const auto& key : kKeys)
        key.write(*scope_, key.name, writer);
    // Exactly one outcome is reported. A too-large result adds the name to the set, so later saves
    // skip the file.
    switch (rm::writeSettingsFile(fileName, writer.entries())) {
    case rm::SettingsWriteResult::Written:
        break;
    case rm::SettingsWriteResult::CannotCreate:
        showError(RecorderStrings::CannotCreateFile + fileName);
        break;
    case rm::SettingsWriteResult::WriteFailed:
        showError(RecorderStrings::WriteToFileFailed);
        break;
    case rm::SettingsWriteResult::TooLarge:
        TellTooLarge(fileName);
        break;
    }
}

void TSettingsVornRM::TellTooLarge(const std::string& fileName) {
    // `insert` returns true in `.second` only for a name not yet in the set, so each file gets at
    // most one box for the life of this object.
    if (tooLargeFiles_.insert(fileName).second)
        showError(RecorderStrings::SettingsFilePrefix + fileName + RecorderStrings::SettingsFileTooLargeSuffix);
}

void TSettingsVornRM::RestoreDefaults() {
    if (!scope_)
        return;
    // A null default marks a key that Restore defaults leaves alone. The defaults are applied in
    // table order through the setters, just as a file load applies its lines.
    for (const auto& key : kKeys)
        if (key.defaultValue)
            key.read(*scope_, key.defaultValue);
}
