// The cursor dialog, the cursor-times window and the voltage-cursor panel on
// an indexed recording at 1000 samples per second.
#include "AccessibleNames.h"
#include "CursorDialog.h"
#include "CursorTimesForm.h"
#include "IndexedTestFile.h"
#include "MessageBoxes.h"
#include "OnOffButton.h"
#include "ShellSeams.h"
#include "UnitValueLabel.h"
#include "WinColor.h"
#include "VoltagesControlVornRMPrv.h"
#include "WidgetTestApp.h"
#include "ui_CursorDialog.h"
#include "ui_CursorTimesForm.h"

#include <QAccessible>
#include <QTest>

namespace rm::viewer {
namespace {

// 10,000 samples at 1 kS/s with an overrun mark after sample 5000.
RollModeStream& recording()
{
    // Built once, on first use, and shared by every fixture in the file, each of which indexes
    // this same stream.
    static RollModeStream stream = [] {
        RollModeStream s;
        RollModeStream::Settings settings;
        settings.samplesPerSecond = 1000;
        s.StartMeasurement(settings);
        s.Samples(5000);
        s.Marker(1);
        s.Samples(5000);
        s.StopMeasurement();
        return s;
    }();
    return stream;
}

class CursorWindowsTest : public WidgetTest {
protected:
    // Runs after the members are built, so the cursor table already exists. Every form and dialog
    // a test makes later sees the flag set.
    CursorWindowsTest() { file.engine.NewFileOpened = true; }

    // Cursors are numbered in the order added, so the first is Cursor(0). Each takes the table's
    // next colour, and the type is waveform unless one is given.
    void add(int64_t sample, const std::string& name, uint8_t type = ctWaveform)
    {
        TGeneralCursorObject c;
        c.CursorType = type;
        c.SamplePosition = sample;
        c.CursorName = name;
        c.CursorColor = cursors.NextCursorColor();
        cursors.AddCursorObject(c);
    }
    std::string cell(TCursorTimesForm& form, int column, int row)
    {
        return form.Cell(column, row)->text().toStdString();
    }

    ScriptedMessages messages;
    ScriptedShell shell;
    // Declared before cursors, which is built from its engine and index. Members are built in
    // declaration order, so swapping these lines would hand the table unbuilt objects.
    test::IndexedTestFile file{recording()};
    TCursorObjectTable cursors{file.engine, file.index};
};

TEST_F(CursorWindowsTest, TheTableShowsEveryPairAndExportsTheUsedOnes)
{
    add(1000, "C1");
    add(3000, "C2");
    TCursorTimesForm form(cursors, file.engine);
    EXPECT_EQ(form.windowTitle(), "Time relations");
    EXPECT_EQ(form.Form().ExportToClipboard1->text(), "Export to clipoboard");
    // Cell counts the header row and column as 0, so (2, 1) is C1's row and C2's column: 3000 −
    // 1000 samples at 1000 per second give 2 s. The mirrored cell is negative, the diagonal is
    // empty, and free slots are headed '-'.
    EXPECT_EQ(cell(form, 2, 1), " 2s");
    EXPECT_EQ(cell(form, 1, 2), "- 2s");
    EXPECT_EQ(cell(form, 1, 1), "");
    EXPECT_EQ(cell(form, 3, 0), "-");
    EXPECT_EQ(cell(form, 0, 3), "-");
    EXPECT_EQ(form.Cell(2, 1)->toolTip().toStdString(), " 2s");
    EXPECT_EQ(form.Cell(2, 1)->foreground().color(), QColor(0, 0, 255)) << "exact: blue";

    form.ExportToClipboard1Click();
    // Only pairs of placed cursors are exported, each direction as one line ending in CR LF. A
    // single Ok message confirms it.
    EXPECT_EQ(shell.clipboardText().toStdString(), "C1-C2 =  2s\r\nC2-C1 = - 2s\r\n");
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Times exported to clipboard"});
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::Ok);
}

TEST_F(CursorWindowsTest, ASpanOverAnOverrunIsRedAndMarkedAndANameLikeAFreeSlotIsExported)
{
    // Named like a free slot, yet still placed and exported. The span from 4000 to 6000 covers the
    // mark after sample 5000, so it is inexact, red and exported with a trailing '!'.
    add(4000, "-");
    add(6000, "C2");
    TCursorTimesForm form(cursors, file.engine);
    EXPECT_FALSE(form.ExactFlag(2, 1));
    EXPECT_EQ(form.Cell(2, 1)->foreground().color(), QColor(255, 0, 0));
    form.ExportToClipboard1Click();
    EXPECT_EQ(shell.clipboardText().toStdString(), "--C2 =  2s!\r\nC2-- = - 2s!\r\n");
}

TEST_F(CursorWindowsTest, WithOverrunsIgnoredASpanOverAnOverrunIsExact)
{
    // Set before the form is built: the same span as above now counts as exact, is drawn blue and
    // is exported without '!'.
    file.engine.IgnoreOverrun = true;
    add(4000, "C1");
    add(6000, "C2");
    TCursorTimesForm form(cursors, file.engine);
    EXPECT_TRUE(form.ExactFlag(2, 1));
    EXPECT_EQ(form.Cell(2, 1)->foreground().color(), QColor(0, 0, 255));
    form.ExportToClipboard1Click();
    EXPECT_EQ(shell.clipboardText().toStdString(), "C1-C2 =  2s\r\nC2-C1 = - 2s\r\n");
}

TEST_F(CursorWindowsTest, ClosingHidesAndTheNextOpeningShowsTheCurrentTimes)
{
    TCursorTimesForm* shown = nullptr;
    // The table asks this factory for its window, which the table then holds. The test keeps only
    // a plain pointer to watch it.
    cursors.SetCursorTimesWindowFactory([&] {
        auto form = std::make_unique<TCursorTimesForm>(cursors, file.engine);
        shown = form.get();
        return form;
    });
    add(1000, "C1");
    add(2000, "C2");
    cursors.ShowCursorTimes();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->windowFlags() & Qt::WindowStaysOnTopHint);
    // Closing only hides: the same form comes back on the next ShowCursorTimes, now with C2 moved
    // to 4000, so 4000 − 1000 gives 3 s.
    shown->close();
    EXPECT_FALSE(cursors.CursorTimesDisplayed());
    cursors.Cursor(1).SamplePosition = 4000;
    cursors.ShowCursorTimes();
    EXPECT_EQ(cell(*shown, 2, 1), " 3s");
}

// The cursors' names stood in plain cells: a screen reader read no header.
TEST_F(CursorWindowsTest, TheTableReadsTheCursorNamesAsItsHeaders)
{
    add(1000, "C1");
    add(3000, "C2");
    TCursorTimesForm form(cursors, file.engine);
    form.show();
    // An empty list means every reachable control has a name that no other control shares.
    EXPECT_EQ(accessible_names::namesNotToldApart(form), std::vector<std::string>{});
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form.Form().TimesGrid);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_TRUE(table);
    // The accessible table leaves the header row and column out: ten cursor slots each way, so its
    // cell (0, 1) is the form's Cell(2, 1).
    EXPECT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->columnCount(), 10);
    QAccessibleInterface* cell = table->cellAt(0, 1);  // the C2 column of the C1 row
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), " 2s");
    std::vector<std::string> columnHeaders, rowHeaders;
    // Headers are children of the grid's interface, told apart from cells only by their role. The
    // eight free slots read '-'.
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* child = grid->child(i);
        if (child->role() == QAccessible::ColumnHeader)
            columnHeaders.push_back(child->text(QAccessible::Name).toStdString());
        else if (child->role() == QAccessible::RowHeader)
            rowHeaders.push_back(child->text(QAccessible::Name).toStdString());
    }
    const std::vector<std::string> names = {"C1", "C2", "-", "-", "-", "-", "-", "-", "-", "-"};
    EXPECT_EQ(columnHeaders, names);
    EXPECT_EQ(rowHeaders, names);
}

// The name and the time edit had no name at all.
TEST_F(CursorWindowsTest, TheDialogTellsEveryControlApart)
{
    // A time-synchro cursor, for which the dialog enables the time edit, as the next fixture
    // shows.
    add(3000, "C1", ctTimeSynchro);
    TCursorDialog dialog;
    dialog.SetCursorObject(cursors.Cursor(0));
    dialog.show();
    EXPECT_EQ(accessible_names::namesNotToldApart(dialog), std::vector<std::string>{});
    const auto spoken = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(spoken(dialog.Form().CursorNameEdit), "Cursor name");
    EXPECT_EQ(spoken(dialog.Form().UserTimeEdit), "Time");
    EXPECT_EQ(spoken(dialog.Form().CursorColorShape), "Cursor color");
}

TEST_F(CursorWindowsTest, TheDialogShowsTheCursorAndTakesWhatWasTypedOnOK)
{
    add(2000, "C1");
    add(3000, "C2", ctTimeSynchro);
    // A time-synchro cursor shows this value as its time and 'TimeSynchro' as its name instead of
    // its own C2. A waveform cursor leaves the time edit disabled.
    file.engine.TimeOriginUserValue = 1500;

    TCursorDialog dialog;
    dialog.SetPreviewEngine(&file.engine);
    dialog.SetCursorObject(cursors.Cursor(0));
    EXPECT_EQ(dialog.windowTitle(), "Cursor properties");
    EXPECT_EQ(dialog.Form().CursorTypeValue->text(), "Waveform");
    EXPECT_FALSE(dialog.Form().UserTimeEdit->isEnabled());

    dialog.SetCursorObject(cursors.Cursor(1));
    EXPECT_EQ(dialog.Form().CursorTypeValue->text(), "Time Synchro");
    EXPECT_TRUE(dialog.Form().UserTimeEdit->isEnabled());
    EXPECT_EQ(dialog.UserTimeValue(), 1500);
    EXPECT_EQ(dialog.Form().CursorNameEdit->text(), "TimeSynchro");

    // A name follows every key; a time typed without Enter is taken on OK.
    dialog.Form().CursorNameEdit->clear();
    QTest::keyClicks(dialog.Form().CursorNameEdit, "Start");
    dialog.Form().UserTimeEdit->clear();
    QTest::keyClicks(dialog.Form().UserTimeEdit, "2.5s");
    // The queued colour answers the colour dialog that the press on the shape opens.
    shell.queueColor(QColor(1, 2, 3));
    QTest::mousePress(dialog.Form().CursorColorShape, Qt::LeftButton);
    QTest::mouseClick(dialog.Form().OK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CursorObject().CursorName, "Start");
    // RGB (1, 2, 3) is stored with red in the lowest byte: 0x03 blue, 0x02 green, 0x01 red.
    EXPECT_EQ(dialog.CursorObject().CursorColor, 0x030201u);
    // '2.5s', typed without Enter, is read on OK as 2500, in the same unit as the 1500 set above.
    EXPECT_EQ(dialog.UserTimeValue(), 2500);
    EXPECT_EQ(dialog.CursorObject().SamplePosition, 3000) << "the sample is not the dialog's";
}

TEST_F(CursorWindowsTest, ACancelledColourKeepsTheCursorsColour)
{
    add(2000, "C1");
    TCursorDialog dialog;
    dialog.SetCursorObject(cursors.Cursor(0));
    // With no queued answer the colour dialog is cancelled. It still opened with the cursor's
    // colour, as the last line checks.
    QTest::mousePress(dialog.Form().CursorColorShape, Qt::LeftButton);  // no answer queued: cancelled
    EXPECT_EQ(dialog.CursorObject().CursorColor, cursors.Cursor(0).CursorColor);
    ASSERT_EQ(shell.colorDialogInitials().size(), 1u);
    EXPECT_EQ(toWinColor(shell.colorDialogInitials()[0]), cursors.Cursor(0).CursorColor);
}

class VoltagePanelTest : public WidgetTest {
protected:
    VoltagePanelTest()
    {
        // Started here and shut down in the destructor's body, before any member goes. The panel
        // is wired to its button, six labels and the engine before the first notice.
        engine.Startup();
        panel.SetActivateButton(&button);
        TUnitValueLabel* all[] = {&aDiff, &a1, &a2, &bDiff, &b1, &b2};
        for (auto* label : all)
            label->setControlType(2);
        panel.SetChannelAVoltage(&aDiff);
        panel.SetChannelAbsolute1A(&a1);
        panel.SetChannelAbsolute2A(&a2);
        panel.SetChannelBVoltage(&bDiff);
        panel.SetChannelAbsolute1B(&b1);
        panel.SetChannelAbsolute2B(&b2);
        panel.SetPreviewEngine(&engine);
    }
    ~VoltagePanelTest() override { engine.Shutdown(); }

    void notify(int code)
    {
        // Events are processed after each broadcast, so work posted to the event loop reaches the
        // panel before the checks.
        engine.Notify(code, kGroupAll);
        QApplication::processEvents();
    }

    TPreviewEnginePelkRM engine;
    TVoltagesControlVornRMPrv panel;
    TOnOffButtonVorn button;
    TUnitValueLabel aDiff, a1, a2, bDiff, b1, b2;
};

TEST_F(VoltagePanelTest, FollowsTheCrossesAndTheChannels)
{
    notify(enInitialize);
    EXPECT_FALSE(button.isEnabled()) << "no file yet";

    engine.NewFileOpened = true;
    engine.VoltageCursorsActive = true;
    engine.ChannelB = false;
    engine.VoltageCursor1ChannelA = 1500;
    engine.VoltageCursor2ChannelA = 500;
    engine.VoltageCursor1ChannelB = 200;
    notify(enVoltageCursorMoved);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(button.isChecked());
    // 1500 − 500 on channel A gives the difference 1000. With channel B off, its labels are
    // invalid despite its cursor value of 200.
    EXPECT_EQ(aDiff.MainValue(), 1000);
    EXPECT_EQ(a1.MainValue(), 1500);
    EXPECT_FALSE(a2.ValueInValid());
    for (auto* label : {&bDiff, &b1, &b2})
        EXPECT_TRUE(label->ValueInValid()) << "channel B off";

    // Off: the values stay, every label is invalid and the differences disabled.
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(engine.VoltageCursorsActive);
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(aDiff.MainValue(), 1000);
    EXPECT_FALSE(aDiff.isEnabled());
    for (auto* label : {&aDiff, &a1, &a2, &bDiff, &b1, &b2})
        EXPECT_TRUE(label->ValueInValid());
}

TEST_F(VoltagePanelTest, AClickFromAnotherSenderOnlyBroadcasts)
{
    struct Count : IEngineListener {
        void EngineNotify(int code, int) override { toggles += code == enVoltageCursorsToggled; }
        int toggles = 0;
    } count;
    engine.RegisterListener(kGroupAll, &count);
    engine.VoltageCursorsActive = true;
    QObject other;
    // A sender other than the panel's button leaves VoltageCursorsActive as it was and sends
    // exactly one toggle notice.
    panel.ButtonClick(&other);
    EXPECT_TRUE(engine.VoltageCursorsActive);
    EXPECT_EQ(count.toggles, 1);
    // The listener is local to this test, so it leaves the engine before it is destroyed. The
    // engine, a fixture member, outlives it.
    engine.UnregisterListener(kGroupAll, &count);
}

} // namespace
} // namespace rm::viewer
