/*
 * Tests the settings reader and writer against a live engine in a temporary current folder. The
 * fixture registers the engine with the settings object before Startup, so Startup loads
 * Preview.ini (reporting it missing here) and Shutdown writes it back. Files are built and read as
 * raw bytes, with CRLF lines after a two-line header, and scripted boxes collect every message
 * shown. The cases cover round trips, range limits, bad or very long lines, a file over the size
 * bound, key lines without the header, the user-settings notifications, and names that cannot be
 * read or replaced.
 */
#include "../ViewerUiTest.h"

#include "ExclusiveFile.h"
#include "MessageBoxes.h"
#include "SettingsVornRMPrv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rm::viewer::test {
namespace {

// Returns the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next load.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Two CRLF lines, a text line and 61 dashes. Tests put this header in front of the files they
// build, matching what the writer puts at the top.
const std::string kHeader =
    "Inproper modification of this file may lead to SW malfunction\r\n" + std::string(61, '-') + "\r\n";

class SettingsTest : public ::testing::Test {
protected:
    // The engine is registered before Startup, since Startup's load is what reports the missing
    // file in the first test.
    SettingsTest() {
        settings.SetPreviewEngine(&engine);
        engine.Startup();
    }
    ~SettingsTest() override { engine.Shutdown(); }

    // These members are declared before engine and settings, so they are destroyed after them. The
    // destructor's Shutdown therefore still writes into the temporary folder, and its boxes are
    // still scripted.
    ScriptedMessages messages;
    TempCurrentFolder folder;
    TPreviewEnginePelkRM engine;
    TSettingsVornRMPrv settings;
};

// The constructor's Startup has already shown the note. Shutdown writes the 2 header lines plus 22
// setting lines, 24 CRLF lines in all, and unregisters the settings object.
TEST_F(SettingsTest, AMissingFileIsReportedOnceAndWrittenAtShutdownWith24Lines) {
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"File Preview.ini is missing"}));
    EXPECT_TRUE(engine.GridActive);
    engine.Shutdown();
    const std::string text = readAll("Preview.ini");
    // rfind with position 0 only matches at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    size_t lines = 0;
    // The search resumes two characters past each match, so every CRLF pair is counted once.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 24u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("\r\nGridColor: 8421504\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nColorChannelB: 65535\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nVoltageCursorsActive: true\r\n"), std::string::npos);
    EXPECT_TRUE(settings.PreviewEngine() == nullptr);  // unregistered
}

TEST_F(SettingsTest, EverySettingComesBackAndTheHeaderProposesSdata) {
    engine.IgnoreOverrun = true;
    engine.GridActive = false;
    engine.GridColor = 0x123456;
    engine.ColorChannelA = 0xFF;
    engine.SetSamplesPerPoint(64);
    engine.ChannelB = false;
    engine.ChannelD = true;
    engine.SingleMode = true;
    engine.MakeMaximum = true;
    engine.MainScreenWidth = 1000;
    engine.MainWindowHeight = 700;
    engine.Maximized = true;
    engine.VoltageCursorsActive = false;
    // The saved values are then read by a second engine and settings pair, so nothing can come
    // from shared state.
    ASSERT_TRUE(settings.SaveToFile("Preview.ini"));

    TPreviewEnginePelkRM other;
    TSettingsVornRMPrv reader;
    reader.SetPreviewEngine(&other);
    ASSERT_TRUE(reader.LoadFromFile("Preview.ini"));
    EXPECT_TRUE(other.IgnoreOverrun);
    EXPECT_FALSE(other.GridActive);
    EXPECT_EQ(other.GridColor, 0x123456u);
    EXPECT_EQ(other.ColorChannelA, 0xFFu);
    EXPECT_EQ(other.SamplesPerPoint(), 64u);
    EXPECT_FALSE(other.ChannelB);
    EXPECT_TRUE(other.ChannelD);
    EXPECT_TRUE(other.SingleMode);
    EXPECT_TRUE(other.MakeMaximum);
    EXPECT_EQ(other.MainScreenWidth, 1000u);
    EXPECT_EQ(other.MainWindowHeight, 700u);
    EXPECT_TRUE(other.Maximized);
    EXPECT_FALSE(other.VoltageCursorsActive);
    EXPECT_EQ(other.OpenFileName(), "sdata.rmd");
    EXPECT_EQ(other.IndexFileName(), "sdata.ind");
}

// With zoom off, the file holds 1 samples-per-point instead of the 16 set earlier, on the line
// directly after ZoomActive.
TEST_F(SettingsTest, ZoomOffIsSavedWithOneSamplePerPoint) {
    engine.SetSamplesPerPoint(16);
    engine.SetZoomActive(false);
    ASSERT_TRUE(settings.SaveToFile("Preview.ini"));
    const std::string text = readAll("Preview.ini");
    EXPECT_NE(text.find("\r\nZoomActive: false\r\nSamplesPerPoint: 1\r\n"), std::string::npos);
}

// A value of 0 is raised to 1 and 200000 is lowered to 131072 (2 to the 17th).
TEST_F(SettingsTest, SamplesPerPointIsHeldToItsRangeAndABadLineIsSkippedWithTheFileClosed) {
    writeAll("a.ini", kHeader + "SamplesPerPoint: 0\r\n");
    ASSERT_TRUE(settings.LoadFromFile("a.ini"));
    EXPECT_EQ(engine.SamplesPerPoint(), 1u);
    writeAll("a.ini", kHeader + "SamplesPerPoint: 200000\r\n");
    ASSERT_TRUE(settings.LoadFromFile("a.ini"));
    EXPECT_EQ(engine.SamplesPerPoint(), 131072u);

    // A value that fails to parse leaves its field as it was (7), and the lines after it still
    // load.
    writeAll("a.ini", kHeader + "GridColor: 12x\r\nMainWindowWidth: 900\r\nColorChannelA: 255\r\n");
    engine.GridColor = 7;
    ASSERT_TRUE(settings.LoadFromFile("a.ini"));
    EXPECT_EQ(engine.GridColor, 7u);
    EXPECT_EQ(engine.MainWindowWidth, 900u);
    EXPECT_EQ(engine.ColorChannelA, 255u);
    // The exclusive open succeeds only if the loader closed the file, including after skipping a
    // bad line.
    ExclusiveFile again;  // nothing holds the file any more
    EXPECT_EQ(again.open(folder.file("a.ini"), ExclusiveFile::Mode::ReadOnly), ExclusiveFile::Result::Ok);
}

// A 100 KB line near the top loses none of the values after it, neither at
// the load nor in the file written at shutdown.
TEST_F(SettingsTest, ALongLineNearTheTopLosesNoLaterValue) {
    // The 100 KiB line of 'x' has no key. It sits between the first setting and the four checked
    // ones.
    writeAll("Preview.ini", kHeader + "GridActive: true\r\n" + std::string(100 * 1024, 'x') + "\r\n" +
                                "ChannelB: false\r\nMakeAvg: false\r\nMainWindowWidth: 1111\r\n"
                                "MainWindowHeight: 777\r\n");
    messages.clear();
    ASSERT_TRUE(settings.LoadFromFile("Preview.ini"));
    EXPECT_FALSE(engine.ChannelB);
    EXPECT_FALSE(engine.MakeAvg);
    EXPECT_EQ(engine.MainWindowWidth, 1111u);
    EXPECT_EQ(engine.MainWindowHeight, 777u);
    engine.Shutdown();
    const std::string text = readAll("Preview.ini");
    for (const char* line : {"\r\nChannelB: false\r\n", "\r\nMakeAvg: false\r\n", "\r\nMainWindowWidth: 1111\r\n",
                             "\r\nMainWindowHeight: 777\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The long line is not reported as an error or as an oversized file.
    EXPECT_TRUE(messages.texts().empty());
}

// A file over the bound is read up to it and told once, at the load; the
// shutdown leaves it as it is.
TEST_F(SettingsTest, AFileOverTheBoundIsToldOnceAndNeverWrittenOver) {
    // The filler pushes the file past kSettingsFileBound, while the one real line before it is
    // still read.
    const std::string big = kHeader + "ChannelB: false\r\n" + std::string(kSettingsFileBound, 'x');
    writeAll("Preview.ini", big);
    messages.clear();
    // Two loads produce a single box, as the expected list shows.
    settings.LoadFromFile("Preview.ini");
    settings.LoadFromFile("Preview.ini");
    EXPECT_FALSE(engine.ChannelB);
    engine.Shutdown();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"File Preview.ini is larger than 8 MB: settings are read "
                                                          "from its first 8 MB only and never saved over it"}));
    // The file's bytes are unchanged after Shutdown.
    EXPECT_TRUE(readAll("Preview.ini") == big);
}

TEST_F(SettingsTest, KeyLinesWithoutTheHeaderLeaveTheDataFileName) {
    engine.SetOpenFileName("keep.rmd");
    std::ostringstream lines;
    // The lines use the same key/value pairs the writer produces, but without kHeader, so the
    // loader keeps keep.rmd instead of the sdata names a header brings.
    for (const SettingsEntry& entry : TSettingsVornRMPrv::WriteSettings(engine))
        lines << entry.key << ": " << entry.value << "\r\n";
    writeAll("a.ini", lines.str());
    ASSERT_TRUE(settings.LoadFromFile("a.ini"));
    EXPECT_EQ(engine.OpenFileName(), "keep.rmd");
}

TEST_F(SettingsTest, CodesFiveAndSixUseTheUserSettingsFile) {
    messages.clear();
    engine.MainScreenHeight = 333;
    // enSaveUserSettings writes PreviewSettings.dat and enLoadUserSettings reads it back,
    // restoring 333 over 1 without any box.
    engine.Notify(enSaveUserSettings, kGroupAll);
    EXPECT_NE(readAll("PreviewSettings.dat").find("\r\nMainScreenHeight: 333\r\n"), std::string::npos);
    engine.MainScreenHeight = 1;
    engine.Notify(enLoadUserSettings, kGroupAll);
    EXPECT_EQ(engine.MainScreenHeight, 333u);
    EXPECT_TRUE(messages.texts().empty());
}

// A named pipe as "Preview.ini" is a read error at once (its open would wait
// for good); a read-only file or a folder in its place is not replaced at
// shutdown, with the file's name in the box.
TEST_F(SettingsTest, APipeAReadOnlyFileOrAFolderInPlaceOfTheSettingsFile) {
    // mkfifo comes from sys/stat.h. The load must fail at once with one box instead of blocking on
    // the pipe.
    ASSERT_EQ(mkfifo("Preview.ini", 0644), 0);
    messages.clear();
    EXPECT_FALSE(settings.LoadFromFile("Preview.ini"));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error reading file"}));

    std::filesystem::remove("Preview.ini");
    writeAll("Preview.ini", kHeader);
    // Preview.ini becomes read-only, and a folder takes the user file's name, so neither file can
    // be written.
    std::filesystem::permissions("Preview.ini", std::filesystem::perms(0444));
    std::filesystem::create_directory("PreviewSettings.dat");
    messages.clear();
    engine.Notify(enSaveUserSettings, kGroupAll);
    engine.Shutdown();
    // The boxes come in call order: the user-settings save first, then Shutdown's write.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Cannot create file PreviewSettings.dat",
                                                          "Cannot create file Preview.ini"}));
    EXPECT_EQ(readAll("Preview.ini"), kHeader);
    // Write permission is restored so the temporary folder can be removed afterwards.
    std::filesystem::permissions("Preview.ini", std::filesystem::perms(0644));
}

} // namespace
} // namespace rm::viewer::test
