/*
 * Saves a fixed table of engine properties as key lines of a settings text file, and loads them
 * back. Each SettingKey entry pairs a key with a writer and a reader lambda. WriteSettings walks
 * the table in order to build the entries, and ParseSettings matches each read line against it.
 * The component listens to the engine under its control group, and EngineNotify maps the load,
 * save and shutdown codes to LoadFromFile and SaveToFile on two file names. A file found too large
 * is remembered in tooLargeFiles_, reported once and left out of every later save.
 */
#include "SettingsVornRMPrv.h"

#include "MessageBoxes.h"
#include "viewer/ViewerStrings.h"

#include <atomic>
#include <functional>

namespace rm::viewer {

namespace {

// One key of the file and the engine property it stands for.
struct SettingKey {
    // The exact key text, written before the value and compared case-sensitively with each line's
    // key on load.
    const char* key;
    std::function<void(const TPreviewEnginePelkRM&, SettingsTextWriter&)> write;
    // False when the value does not convert.
    std::function<bool(TPreviewEnginePelkRM&, const std::string&)> read;
};

// Reaches the atomic flag through a pointer-to-member, so one helper serves every flag. The reader
// always reports success, because settingsBoolean turns any text into a bool.
SettingKey boolean(const char* key, std::atomic<bool> TPreviewEnginePelkRM::*field) {
    return {key, [key, field](const TPreviewEnginePelkRM& e, SettingsTextWriter& w) { w.addBoolean(key, e.*field); },
            [field](TPreviewEnginePelkRM& e, const std::string& v) {
                e.*field = settingsBoolean(v);
                return true;
            }};
}

// Serves signed and unsigned atomic members alike. Both directions pass through int32_t, so an
// unsigned 4294967295 is written as -1, and -1 read back is cast to 4294967295 again.
template <typename T>
SettingKey integer(const char* key, std::atomic<T> TPreviewEnginePelkRM::*field) {
    return {key,
            [key, field](const TPreviewEnginePelkRM& e, SettingsTextWriter& w) {
                // Unsigned values are written through the signed 32-bit form.
                w.addInteger(key, static_cast<int32_t>((e.*field).load()));
            },
            [field](TPreviewEnginePelkRM& e, const std::string& v) {
                const std::optional<int32_t> value = settingsInteger(v);
                // A value that does not convert leaves the member as it was and returns false.
                if (value)
                    e.*field = static_cast<T>(*value);
                return value.has_value();
            }};
}

// A function-local static, built on the first call and shared by WriteSettings and ParseSettings.
// Its order is the order of the written lines. ZoomActive and SamplesPerPoint go through the
// engine's setters, not a member, so a load calls those setters.
const std::vector<SettingKey>& keys() {
    using E = TPreviewEnginePelkRM;
    static const std::vector<SettingKey> table = {
        boolean("IgnoreOverrun", &E::IgnoreOverrun),
        boolean("GridActive", &E::GridActive),
        integer("GridColor", &E::GridColor),
        integer("BackgroundColor", &E::BackgroundColor),
        integer("ColorChannelA", &E::ColorChannelA),
        integer("ColorChannelB", &E::ColorChannelB),
        {"ZoomActive", [](const E& e, SettingsTextWriter& w) { w.addBoolean("ZoomActive", e.ZoomActive()); },
         [](E& e, const std::string& v) {
             e.SetZoomActive(settingsBoolean(v));
             return true;
         }},
        {"SamplesPerPoint",
         [](const E& e, SettingsTextWriter& w) { w.addInteger("SamplesPerPoint", static_cast<int32_t>(e.SamplesPerPoint())); },
         [](E& e, const std::string& v) {
             const std::optional<int32_t> value = settingsInteger(v);
             if (value)
                 e.SetSamplesPerPoint(static_cast<uint32_t>(*value));
             return value.has_value();
         }},
        boolean("ChannelA", &E::ChannelA),
        boolean("ChannelB", &E::ChannelB),
        boolean("ChannelC", &E::ChannelC),
        boolean("ChannelD", &E::ChannelD),
        boolean("SingleMode", &E::SingleMode),
        boolean("MakeAvg", &E::MakeAvg),
        boolean("MakeMinimum", &E::MakeMinimum),
        boolean("MakeMaximum", &E::MakeMaximum),
        integer("MainScreenWidth", &E::MainScreenWidth),
        integer("MainScreenHeight", &E::MainScreenHeight),
        integer("MainWindowWidth", &E::MainWindowWidth),
        integer("MainWindowHeight", &E::MainWindowHeight),
        boolean("Maximized", &E::Maximized),
        boolean("VoltageCursorsActive", &E::VoltageCursorsActive),
    };
    return table;
}

// Every settings error uses one error box with only an OK button.
void error(const std::string& text) { showMessage(text, {}, MsgButtons::Ok, MsgIcon::Error); }

} // namespace

TSettingsVornRMPrv::TSettingsVornRMPrv(int controlGroup) : controlGroup_(controlGroup) {}

// Unregistering here keeps the engine from notifying a destroyed listener.
TSettingsVornRMPrv::~TSettingsVornRMPrv() { leaveEngine(); }

void TSettingsVornRMPrv::SetPreviewEngine(TPreviewEnginePelkRM* engine) {
    // Leaving first keeps the component registered with at most one engine. Passing null only
    // detaches it.
    leaveEngine();
    engine_ = engine;
    if (engine_)
        engine_->RegisterListener(controlGroup_, this);
}

void TSettingsVornRMPrv::leaveEngine() {
    if (engine_)
        engine_->UnregisterListener(controlGroup_, this);
    engine_ = nullptr;
}

// The sender group is ignored, so a notification from any group can trigger a load or a save.
void TSettingsVornRMPrv::EngineNotify(int code, int) {
    if (!engine_)
        return;
    switch (code) {
    case enLoadSettings: LoadFromFile(ViewerStrings::SettingsFileName); break;
    // Saves before unregistering, because after leaveEngine engine_ is null and SaveToFile would
    // return false.
    case enShutdown:
        SaveToFile(ViewerStrings::SettingsFileName);
        leaveEngine();
        break;
    case enSaveUserSettings: SaveToFile(ViewerStrings::UserSettingsFileName); break;
    case enLoadUserSettings: LoadFromFile(ViewerStrings::UserSettingsFileName); break;
    default: break;
    }
}

bool TSettingsVornRMPrv::LoadFromFile(const std::string& fileName) {
    if (!engine_)
        return false;
    const SettingsReadResult read = readSettingsFile(fileName);
    // A file that cannot be opened stops the load. The engine keeps its current values.
    if (!read.opened) {
        error(std::string(ViewerStrings::SettingsFileMissingBefore) + fileName +
              ViewerStrings::SettingsFileMissingAfter);
        return false;
    }
    // Lines read before a read error or before the size bound are still applied, so such a file
    // loads in part.
    ParseSettings(*engine_, read.lines);
    if (read.readError)
        error(ViewerStrings::SettingsReadError);
    if (read.tooLarge)
        tellTooLarge(fileName);
    // A file that is too large still counts as loaded. Only a read error makes the result false.
    return !read.readError;
}

bool TSettingsVornRMPrv::SaveToFile(const std::string& fileName) {
    // A file already reported as too large is never overwritten: the save returns false with no
    // box.
    if (!engine_ || tooLargeFiles_.contains(fileName))
        return false;
    switch (writeSettingsFile(fileName, WriteSettings(*engine_))) {
    case SettingsWriteResult::Written: return true;
    case SettingsWriteResult::CannotCreate: error(ViewerStrings::SettingsCannotCreate + fileName); break;
    case SettingsWriteResult::WriteFailed: error(ViewerStrings::SettingsWriteFailed); break;
    case SettingsWriteResult::TooLarge: tellTooLarge(fileName); break;
    }
    return false;
}

void TSettingsVornRMPrv::tellTooLarge(const std::string& fileName) {
    // The set's insert reports true only the first time a name is added, so each file gets one box
    // for the life of this component, whether the load or a save meets it first.
    if (tooLargeFiles_.insert(fileName).second)
        error(std::string(ViewerStrings::SettingsFileMissingBefore) + fileName +
              ViewerStrings::SettingsFileTooLargeAfter);
}

std::vector<SettingsEntry> TSettingsVornRMPrv::WriteSettings(const TPreviewEnginePelkRM& engine) {
    SettingsTextWriter writer;
    for (const SettingKey& key : keys())
        key.write(engine, writer);
    return writer.entries();
}

void TSettingsVornRMPrv::ParseSettings(TPreviewEnginePelkRM& engine, const std::vector<SettingsLine>& lines) {
    for (const SettingsLine& line : lines) {
        bool matched = false;
        for (const SettingKey& entry : keys()) {
            // A line without a colon never matches, even when its key text equals an entry. The
            // first matching entry wins, and its reader's false result is ignored.
            if (line.hasColon && line.key == entry.key) {
                entry.read(engine, line.value);
                matched = true;
                break;
            }
        }
        // Any line left unmatched, such as a header line, sets the proposed data file name.
        if (!matched)
            engine.SetOpenFileName(ViewerStrings::ProposedDataFileName);
    }
}

} // namespace rm::viewer
