/*
 * Tests the open panel, which wires a name edit, a browse button, an open toggle and a size label
 * to a preview engine, with message boxes and file dialogs scripted by the test. Each test types a
 * name or clicks a button. It then checks the codes the panel sent in its own group, the engine's
 * targeted and index names, and the edit's text, tooltip and colour. It also checks the size shown
 * and any message raised. The fixture starts the engine and empties the code list, so each test
 * sees only the codes it causes.
 */
#include "../ViewerUiTest.h"

#include "DataSource.h"
#include "ExclusiveFile.h"
#include "IndexFileWrapper.h"
#include "LargeFileWrapper.h"
#include "MainBuffer.h"
#include "MessageBoxes.h"
#include "OnOffButton.h"
#include "OpenControlVornRMPrv.h"
#include "ShellSeams.h"
#include "UnitValueLabel.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <vector>

namespace rm::viewer::test {
namespace {

// The codes the open panel sends, in order.
struct SentCodes : IEngineListener {
    // The lock guards codes against a concurrent take() on the test thread, and codes from any
    // other group are dropped so only the open panel's sends are compared.
    void EngineNotify(int code, int group) override {
        std::lock_guard lock(m);
        if (group == kGroupOpenPanel)
            codes.push_back(code);
    }
    // Hands back everything gathered so far and leaves the list empty, so each check covers only
    // what happened since the previous take.
    std::vector<int> take() {
        std::lock_guard lock(m);
        return std::exchange(codes, {});
    }
    std::mutex m;
    std::vector<int> codes;
};

// Writes two-byte words, so the file is 2 × words bytes long; 500 words give the 1000 bytes the
// size label is expected to show.
void writeFile(const std::string& path, size_t words) {
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < words; ++i) {
        const uint16_t word = 0x8080;
        out.write(reinterpret_cast<const char*>(&word), 2);
    }
}

class OpenControlTest : public ::testing::Test {
protected:
    // The widgets are handed to the panel and the listener is registered before Startup, and the
    // last take() throws away whatever startup sent.
    OpenControlTest() {
        postToUiThread(engine);
        panel.SetOpenFileEdit(&edit);
        panel.SetOpenFileBrowse(&browse);
        panel.SetOpenButton(&open);
        panel.SetMyFileSize(&size);
        panel.SetPreviewEngine(&engine);
        engine.RegisterListener(kGroupAll, &sent);
        engine.Startup();
        sent.take();
    }
    // The destructor body runs before any member is destroyed, so the engine is shut down while
    // the listener registered with it still exists.
    ~OpenControlTest() override {
        engine.Shutdown();
        settle();
    }

    // Sets the text, then presses Return, the key on which the panel acts on the typed name.
    void enter(const QString& text) {
        edit.setText(text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

    // Members are built in declaration order, so the engine exists before the buffer, index and
    // source that take it, and the panel is built after all the widgets.
    QApplication& app = widgetTestApp();  // before any widget
    ScriptedMessages messages;
    ScriptedShell desktop;
    TempCurrentFolder folder;
    TPreviewEnginePelkRM engine;
    TMainBufferComponentVornPrv buffer{engine};
    TLargeFileWrapper file;
    TIndexFileWrapperVornRMPrv index{engine};
    TDataSourcePelkRMPrv source{engine, buffer, file, index};
    QLineEdit edit;
    QToolButton browse;
    TOnOffButtonVorn open;
    TUnitValueLabel size;
    TOpenControlVornRMPrv panel;
    SentCodes sent;
};

// Only a dot in the last path component counts: "dot.dir/run1" still gains .rmd, while the
// trailing dot in "run1." counts as an extension and is kept.
TEST(EnsureExtension, OnlyAFileNameWithoutAnyDotGetsTheDataExtension) {
    EXPECT_EQ(EnsureExtension("run1"), "run1.rmd");
    EXPECT_EQ(EnsureExtension("run1.dat"), "run1.dat");
    EXPECT_EQ(EnsureExtension("run1."), "run1.");
    EXPECT_EQ(EnsureExtension("dot.dir/run1"), "dot.dir/run1.rmd");
    EXPECT_EQ(EnsureExtension("/data/dot.dir/run1.rmd"), "/data/dot.dir/run1.rmd");
}

TEST_F(OpenControlTest, EnterTargetsTheTypedNameAndShowsItsSize) {
    writeFile(folder.file("run1.rmd"), 500);
    enter("run1");
    // "run1" is completed to run1.rmd and found in the current folder, and the index name is the
    // same stem with .ind.
    EXPECT_EQ(sent.take(), (std::vector<int>{enOpenDataFile, enFileTargeted, enFileNameChanged}));
    EXPECT_EQ(engine.OpenFileName(), "run1.rmd");
    EXPECT_EQ(engine.IndexFileName(), "run1.ind");
    EXPECT_TRUE(engine.FileTargeted);
    EXPECT_EQ(edit.text(), "run1.rmd");
    EXPECT_EQ(edit.toolTip(), "run1.rmd");
    EXPECT_DOUBLE_EQ(size.MainValue(), 1000);
    EXPECT_TRUE(messages.texts().empty());
}

// Moving through the edit marks nothing; typing marks the name until Enter.
TEST_F(OpenControlTest, TypingTurnsTheNameBlueUntilEnter) {
    writeFile(folder.file("run1.rmd"), 10);
    const QColor normal = edit.palette().color(QPalette::Text);
    // Tab, Backtab, Left, End and Shift move the cursor or focus without editing, so the colour
    // must stay normal; R is the first key that changes the text.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_End, Qt::Key_Shift})
        QTest::keyClick(&edit, key);
    EXPECT_EQ(edit.palette().color(QPalette::Text), normal);
    QTest::keyClick(&edit, Qt::Key_R);
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 0, 255));
    enter("run1.rmd");
    EXPECT_EQ(edit.palette().color(QPalette::Text), normal);
}

TEST_F(OpenControlTest, AFileHeldByAnotherProgramIsNotTargeted) {
    writeFile(folder.file("held.rmd"), 10);
    ExclusiveFile holder;
    // The holder's open must succeed first, or the test would not be checking a file held
    // elsewhere.
    ASSERT_EQ(holder.open(folder.file("held.rmd"), ExclusiveFile::Mode::ReadOnly), ExclusiveFile::Result::Ok);
    enter("held.rmd");
    // The name is still reported as changed without enFileTargeted, and the index name, size and
    // edit fall back to "ind", 0 and empty.
    EXPECT_EQ(sent.take(), (std::vector<int>{enOpenDataFile, enFileNameChanged}));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"File is used by another process"}));
    EXPECT_FALSE(engine.FileTargeted);
    EXPECT_EQ(engine.IndexFileName(), "ind");
    EXPECT_DOUBLE_EQ(size.MainValue(), 0);
    EXPECT_EQ(edit.text(), "");
}

TEST_F(OpenControlTest, OpenPreparesATargetedFileAndReleasesTheButton) {
    writeFile(folder.file("run1.rmd"), 5000);
    enter("run1");
    // Drops the codes from enter so only those of the click are compared.
    sent.take();
    QTest::mouseClick(&open, Qt::LeftButton);
    EXPECT_EQ(sent.take(), (std::vector<int>{enPrepareIndex, enRedraw}));
    // The toggle is unchecked again once the panel has acted, and no file dialog is needed because
    // a file is already targeted.
    EXPECT_FALSE(open.isChecked());
    EXPECT_TRUE(desktop.fileDialogs().empty());
    // NewDataReady is an atomic flag, so events are processed until the index preparation sets it.
    EXPECT_TRUE(processEventsUntil([&] { return engine.NewDataReady.load(); }));
}

TEST_F(OpenControlTest, OpenWithoutATargetAsksForAFileAndACancelSendsNothing) {
    // Nothing is queued, so the scripted dialog gives no name, which counts as a cancel and sends
    // no codes.
    QTest::mouseClick(&open, Qt::LeftButton);
    EXPECT_TRUE(sent.take().empty());
    EXPECT_FALSE(open.isChecked());
    ASSERT_EQ(desktop.fileDialogs().size(), 1u);
    EXPECT_EQ(desktop.fileDialogs()[0].filter, "Roll mode files (*.rmd)");
    EXPECT_EQ(desktop.fileDialogs()[0].defaultSuffix, "rmd");

    writeFile(folder.file("chosen.rmd"), 100);
    desktop.queueFileName(QString::fromStdString(folder.file("chosen.rmd")));
    // With a name queued, one click both targets the chosen file and prepares it, so the two code
    // sequences arrive back to back.
    QTest::mouseClick(&open, Qt::LeftButton);
    EXPECT_EQ(sent.take(), (std::vector<int>{enOpenDataFile, enFileTargeted, enFileNameChanged, enPrepareIndex,
                                             enRedraw}));
}

TEST_F(OpenControlTest, BrowsingKeepsTheCurrentFolderAndANameTypedAloneIsLookedForInTheBrowsedFolderFirst) {
    const std::string sub = folder.file("data.v2");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sub)));
    writeFile(sub + "/run1.rmd", 100);
    writeFile(folder.file("run1.rmd"), 100);  // a namesake in the current folder
    writeFile(sub + "/run2", 100);
    writeFile(folder.file("run2.rmd"), 100);
    const QString before = QDir::currentPath();
    desktop.queueFileName(QString::fromStdString(sub + "/run1.rmd"));
    // The dialog is expected to open on the engine's current name.
    engine.SetOpenFileName("previous.rmd");
    QTest::mouseClick(&browse, Qt::LeftButton);
    ASSERT_EQ(desktop.fileDialogs().size(), 1u);
    EXPECT_EQ(desktop.fileDialogs()[0].fileName, "previous.rmd");
    // The current folder is unchanged after browsing, yet the engine holds the full path while the
    // edit shows only the file name.
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(engine.OpenFileName(), sub + "/run1.rmd");
    EXPECT_EQ(edit.text(), "run1.rmd");

    // Enter on the shown name retargets that file, not one in the current folder.
    enter("run1.rmd");
    EXPECT_EQ(engine.OpenFileName(), sub + "/run1.rmd");
    // data.v2 has no run2.rmd (only run2): the current folder's is taken.
    enter("run2");
    EXPECT_TRUE(engine.FileTargeted);
    EXPECT_EQ(engine.OpenFileName(), "run2.rmd");
    EXPECT_TRUE(messages.texts().empty());

    // Neither folder holds run3.rmd: the message names where it was looked
    // for, and the file targeted stays.
    desktop.queueFileName(QString::fromStdString(sub + "/run1.rmd"));
    // Browsing again retargets sub/run1.rmd before the failing lookup, so the test can check that
    // the failed lookup leaves this target in place.
    QTest::mouseClick(&browse, Qt::LeftButton);
    enter("run3");
    // The browsed folder is listed before the current folder, matching the order of the search.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"File does not exist\nLooked for:\n" + sub +
                                                          "/run3.rmd\n" + folder.file("run3.rmd")}));
    EXPECT_TRUE(engine.FileTargeted);
    EXPECT_EQ(engine.OpenFileName(), sub + "/run1.rmd");
    EXPECT_EQ(edit.text(), "run1.rmd");
}

TEST_F(OpenControlTest, InitialiseUntargetsAndShowsTheEnginesName) {
    writeFile(folder.file("run1.rmd"), 100);
    enter("run1");
    // Initialise clears the target but leaves the edit showing the name it had.
    engine.Notify(enInitialize, kGroupAll);
    EXPECT_FALSE(engine.FileTargeted);
    EXPECT_EQ(edit.text(), "run1.rmd");
}

} // namespace
} // namespace rm::viewer::test
