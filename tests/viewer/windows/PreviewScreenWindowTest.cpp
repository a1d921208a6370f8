/*
 * Drives the viewer's main window off screen through WindowRig. Each test starts the window in a
 * temporary current folder, acts on it through the form's widgets or the engine, waits for the
 * worker and the broadcasts to settle, and stops it, which writes Preview.ini. Recordings are
 * built with RollModeStream before the start. A test opens one by typing a name into the data-file
 * edit, pressing Return and clicking Open, then waits for NewDataReady and a "Ready" progress text
 * before it reads any picture. The tests cover first-start defaults, layout arithmetic, size kept
 * over restarts, drawing, failed opens, screen-reader names, progress texts and the exit question.
 */
#include "WindowRig.h"

#include "AccessibleNames.h"

#include "DataSource.h"
#include "OnOffButton.h"
#include "OpenControlVornRMPrv.h"
#include "PreviewScreenPelkRM.h"
#include "RollModeStream.h"
#include "UnitValueLabel.h"
#include "ViewBarVornPrv.h"

#include "ui_PreviewScreenRM.h"

#include <QAccessible>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace rm::viewer::test {
namespace {

// Writes one measurement holding the given number of samples. ASSERT_TRUE inside a void helper
// only returns from the helper on failure, so the calling test carries on unless it checks for a
// fatal failure itself.
void writeRecording(const std::string& path, int64_t samples) {
    RollModeStream stream;
    stream.StartMeasurement({});
    stream.Samples(samples);
    stream.StopMeasurement();
    ASSERT_TRUE(stream.WriteFile(path));
}

// With no settings file present, the only box expected is the missing-file note. stop() then
// writes a Preview.ini of 24 lines, the same count SettingsTest checks with CRLF endings.
TEST(PreviewScreenWindow, AFirstStartAsksForNothingButShowsTheMissingFileOnce) {
    WindowRig rig;
    rig.start();
    TPreviewScreenRM& window = *rig.window;
    EXPECT_EQ(rig.messages.texts(), (std::vector<std::string>{"File Preview.ini is missing"}));
    EXPECT_EQ(window.windowTitle(), "Norvak Roll mode viewer");
    EXPECT_EQ(window.size(), QSize(800, 592));  // the stored 0 x 0 held to the minimum
    Ui::TPreviewScreenRM& f = window.Form();
    EXPECT_FALSE(f.Print1->isEnabled());
    EXPECT_TRUE(f.ActivateGrid->isChecked());
    EXPECT_EQ(f.ChannelsPanel->title(), " Display ");
    EXPECT_EQ(f.BufferingPanel->title(), " Progress ");
    EXPECT_EQ(f.OpenFilePanel->title(), " Load ");
    EXPECT_EQ(f.VoltagesPanel->title(), " Cursors ");
    EXPECT_EQ(f.SweepPanel->title(), " DSP/SMP ");
    EXPECT_EQ(f.ZoomPanel->title(), "Zoom");
    EXPECT_EQ(f.FileSizeLabel->text(), "Size:");
    EXPECT_EQ(f.SaveFileBrowseButton->toolTip(), "Browse for data file");
    EXPECT_EQ(f.ChannelButtonD->toolTip(), "Activates/deactivates given channel");
    EXPECT_EQ(f.SweepAverage->toolTip(), "Selects Max/Min/Avg agregation mode");
    EXPECT_EQ(f.QuickView->toolTip(), "Screen buffer shift in file");
    EXPECT_EQ(f.ProgressLabel->MyString(), "Ready");
    EXPECT_EQ(f.SaveRecordLength->ControlType(), 3);
    rig.stop();
    // The file is read as bytes, so each CRLF line ending adds exactly one '\n' to the count.
    std::ifstream ini(rig.folder.file("Preview.ini"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
}

TEST(PreviewScreenWindow, TheLayoutStacksDisplayAndBarsAndCentresTheBottomRow) {
    WindowRig rig;
    rig.start();
    TPreviewScreenRM& window = *rig.window;
    Ui::TPreviewScreenRM& f = window.Form();
    // The window is resized and settled so the layout has run before any geometry is read.
    window.resize(1000, 700);
    settle();
    const int clientWidth = f.centralwidget->width();
    const int clientHeight = f.centralwidget->height();
    // geometry().bottom() is the last row inside the display, so a time bar at bottom()+2 leaves
    // exactly one empty row between the two. The display itself starts one row below the cursor
    // panel.
    EXPECT_EQ(f.PreviewScreenVornRM->geometry().top(), f.VoltagesPanel->height() + 1);
    EXPECT_EQ(f.PreviewScreenVornRM->width(), clientWidth);
    EXPECT_EQ(f.TimeBar->y(), f.PreviewScreenVornRM->geometry().bottom() + 2);
    EXPECT_EQ(f.BufferView->height(), 50);
    // The quick view ends on the row just above the bottom panels, which start at the client
    // height minus their own height.
    EXPECT_EQ(f.QuickView->geometry().bottom() + 1, clientHeight - f.ChannelsPanel->height());
    EXPECT_EQ(f.VoltagesPanel->x(), (clientWidth - f.VoltagesPanel->width()) / 2);
    const int rowWidth = f.OpenFilePanel->width() + f.ChannelsPanel->width() + f.SweepPanel->width() +
                         f.ZoomPanel->width() + f.BufferingPanel->width();
    // The five bottom panels sit edge to edge, each x being the previous right()+1, and the row as
    // a whole is centred. For example, a client 1000 wide and a row 900 wide put the first panel
    // at x 50.
    EXPECT_EQ(f.OpenFilePanel->x(), (clientWidth - rowWidth) / 2);
    EXPECT_EQ(f.ChannelsPanel->x(), f.OpenFilePanel->geometry().right() + 1);
    EXPECT_EQ(f.SweepPanel->x(), f.ChannelsPanel->geometry().right() + 1);
    EXPECT_EQ(f.ZoomPanel->x(), f.SweepPanel->geometry().right() + 1);
    EXPECT_EQ(f.BufferingPanel->x(), f.ZoomPanel->geometry().right() + 1);
    EXPECT_EQ(f.BufferingPanel->y(), clientHeight - f.ChannelsPanel->height());
    // The engine receives the client width as its screen width and uses one point per pixel
    // column. MainWindowWidth instead holds the outer window width of 1000.
    EXPECT_EQ(window.PreviewEngine().MainScreenWidth, static_cast<uint32_t>(clientWidth));
    EXPECT_EQ(window.PreviewEngine().ActualPointsCount(), static_cast<uint32_t>(clientWidth));
    EXPECT_EQ(window.PreviewEngine().MainWindowWidth, 1000u);
    EXPECT_EQ(window.MainDisplay().Picture().size(), f.PreviewScreenVornRM->size());

    // Smaller than the controls need: the display keeps 255 rows.
    window.setMinimumSize(0, 0);
    // The minimum size is lifted first so that the 300-pixel height is actually applied, yet the
    // display still keeps 255 rows.
    window.resize(800, 300);
    settle();
    EXPECT_EQ(f.PreviewScreenVornRM->height(), 255);
    rig.stop();
}

// A size that fits the screen is saved at stop and must come back on each of three later starts.
// The engine is then given a size 300 pixels beyond the screen each way and re-initialised.
TEST(PreviewScreenWindow, ThreeStartsKeepTheWindowSizeAndATooLargeOneKeepsItsTitleBarOnTheScreen) {
    WindowRig rig;
    // The size is clamped to the available area so it can really be applied on a small screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize chosen(std::min(screen.width(), 820), std::min(screen.height(), 655));
    rig.start();
    rig.window->resize(chosen);
    settle();
    rig.stop();
    for (int run = 0; run < 3; ++run) {
        rig.start();
        EXPECT_EQ(rig.window->size(), chosen) << run;
        rig.stop();
    }
    rig.start();
    rig.window->PreviewEngine().MainWindowWidth = static_cast<uint32_t>(screen.width() + 300);
    rig.window->PreviewEngine().MainWindowHeight = static_cast<uint32_t>(screen.height() + 300);
    // The test relies on this notification reapplying the engine's stored window size, as happens
    // at a start.
    rig.window->PreviewEngine().Notify(enInitialize, kGroupAll);
    settle();
    // The off-screen platform's screen is narrower than the window's minimum
    // with its frame: the frame starts at the screen's top-left corner, and
    // the height is held to the screen, frame included.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = rig.window->frameGeometry();
    // This guards the case the later checks assume: the frame must be wider than the screen for
    // those placement rules to hold.
    ASSERT_GT(frame.width(), area.width());
    EXPECT_EQ(rig.window->width(), rig.window->minimumWidth());
    EXPECT_EQ(frame.topLeft(), area.topLeft());
    EXPECT_EQ(frame.bottom(), area.bottom());
    rig.stop();
}

// The 300,000-sample file is named without its extension. Return alone sets the title and the
// record length, while Print stays disabled until Open has loaded data.
TEST(PreviewScreenWindow, OpeningAFileTitlesTheWindowAndDrawsItsViews) {
    WindowRig rig;
    writeRecording(rig.folder.file("run1.rmd"), 300000);
    rig.start();
    TPreviewScreenRM& window = *rig.window;
    Ui::TPreviewScreenRM& f = window.Form();
    f.SaveFileEdit->setText("run1");
    QTest::keyClick(f.SaveFileEdit, Qt::Key_Return);
    EXPECT_EQ(window.windowTitle(), "Norvak Roll mode viewer       run1.rmd");
    EXPECT_GT(f.SaveRecordLength->MainValue(), 600000);
    EXPECT_FALSE(f.Print1->isEnabled());
    QTest::mouseClick(f.OpenButton, Qt::LeftButton);
    // Open hands the loading to a worker. NewDataReady together with "Ready" marks the load as
    // finished, and waitUntilAtRest waits until every broadcast has been taken, so the pictures
    // are final.
    ASSERT_TRUE(processEventsUntil([&] { return window.PreviewEngine().NewDataReady && f.ProgressLabel->MyString() == "Ready"; }));
    rig.waitUntilAtRest();
    EXPECT_TRUE(f.Print1->isEnabled());
    EXPECT_EQ(f.Gauge1->value(), 100);
    // Green and yellow traces on black.
    const QImage& picture = window.MainDisplay().Picture();
    // Only exact channel colours are counted. More than half the picture's width of each means
    // both traces were drawn.
    int green = 0, yellow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            green += picture.pixel(x, y) == qRgb(0, 128, 0);
            yellow += picture.pixel(x, y) == qRgb(255, 255, 0);
        }
    EXPECT_GT(green, picture.width() / 2);
    EXPECT_GT(yellow, picture.width() / 2);

    // Show grid: off, then on again.
    const QImage withGrid = picture.copy();
    // Each trigger toggles the engine flag and the check mark together. The second trigger must
    // restore the picture pixel for pixel, so turning the grid off and on leaves no trace.
    f.ActivateGrid->trigger();
    settle();
    EXPECT_FALSE(window.PreviewEngine().GridActive);
    EXPECT_FALSE(f.ActivateGrid->isChecked());
    EXPECT_NE(window.MainDisplay().Picture(), withGrid);
    f.ActivateGrid->trigger();
    settle();
    EXPECT_EQ(window.MainDisplay().Picture(), withGrid);
    rig.stop();
}

// Columns of a picture that show a trace in channel A's or B's colour.
int traceColumns(const QImage& picture) {
    // A column counts once however many of its pixels match, so the result lies between 0 and the
    // picture's width.
    int columns = 0;
    for (int x = 0; x < picture.width(); ++x) {
        bool trace = false;
        for (int y = 0; y < picture.height(); ++y)
            trace = trace || picture.pixel(x, y) == qRgb(0, 128, 0) || picture.pixel(x, y) == qRgb(255, 255, 0);
        columns += trace;
    }
    return columns;
}

// After a good load has filled every view and set some cursor voltage, opening a missing file must
// return the title, display, time bar, both view bars and all six voltages to their state before
// any file was opened.
TEST(PreviewScreenWindow, AFailedOpenShowsNoFileAsAtStart) {
    WindowRig rig;
    writeRecording(rig.folder.file("run1.rmd"), 2'000'000);  // the quick bar's handle covers a part
    rig.start();
    TPreviewScreenRM& window = *rig.window;
    Ui::TPreviewScreenRM& f = window.Form();
    const QString title = window.windowTitle();
    // Copies are taken before any file is opened; the failed open must come back exactly to these.
    const QImage display = window.MainDisplay().Picture().copy();
    const QImage time = f.TimeBar->Picture().copy();
    f.SaveFileEdit->setText("run1");
    QTest::keyClick(f.SaveFileEdit, Qt::Key_Return);
    QTest::mouseClick(f.OpenButton, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return window.PreviewEngine().NewDataReady && f.ProgressLabel->MyString() == "Ready"; }));
    rig.waitUntilAtRest();
    ASSERT_NE(window.MainDisplay().Picture(), display);
    ASSERT_GT(traceColumns(f.QuickView->Picture()), 0);
    ASSERT_GT(traceColumns(f.BufferView->Picture()), 0);
    const std::vector<TUnitValueLabel*> voltages{f.ChannelAVoltage,    f.ChannelAbsolute1A, f.ChannelAbsolute2A,
                                                 f.ChannelBVoltage,    f.ChannelAbsolute1B, f.ChannelAbsolute2B};
    // Voltages arrive after the load, so the test polls until one is non-zero; otherwise the zero
    // checks further down would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(voltages.begin(), voltages.end(), [](auto* label) { return label->MainValue() != 0; });
    }));

    rig.messages.clear();
    // The name is a full path to a file that does not exist. Return alone checks it, and exactly
    // one box follows.
    f.SaveFileEdit->setText(QString::fromStdString(rig.folder.file("missing.rmd")));
    QTest::keyClick(f.SaveFileEdit, Qt::Key_Return);
    settle();
    EXPECT_EQ(rig.messages.texts(), (std::vector<std::string>{"File does not exist"}));
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.MainDisplay().Picture(), display);
    EXPECT_EQ(f.TimeBar->Picture(), time);
    // Both bars are cast to their common base so a single loop can check them.
    for (TViewBarVornPrv* bar : {static_cast<TViewBarVornPrv*>(f.QuickView), static_cast<TViewBarVornPrv*>(f.BufferView)}) {
        EXPECT_FALSE(bar->ViewReady());
        EXPECT_EQ(traceColumns(bar->Picture()), 0);
    }
    for (const TUnitValueLabel* label : voltages)
        EXPECT_EQ(label->MainValue(), 0) << label->objectName().toStdString();
    rig.stop();
}

TEST(PreviewScreenWindow, ClosingTheMainWindowClosesTheTimeRelationsWindow) {
    WindowRig rig;
    rig.start();
    // Showing the cursor times opens a second top-level window, so two are visible before the
    // close.
    rig.window->DataSource().Cursors().ShowCursorTimes();
    settle();
    const auto shownWindows = [] {
        int shown = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible();
        return shown;
    };
    ASSERT_EQ(shownWindows(), 2);
    rig.window->close();
    settle();
    EXPECT_EQ(shownWindows(), 0);  // so the program ends
    rig.stop();
}

// The channel buttons C and D were read by their group's title (" Display "),
// Max, Min and Avg told apart only by their caption, the voltages alike.
TEST(PreviewScreenWindow, EveryControlIsToldApartByAScreenReader) {
    WindowRig rig;
    rig.start();
    TPreviewScreenRM& window = *rig.window;
    // An empty list means no two controls share an accessible name.
    EXPECT_EQ(accessible_names::namesNotToldApart(window), std::vector<std::string>{});
    Ui::TPreviewScreenRM& f = window.Form();
    const auto spoken = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(spoken(f.ChannelButtonC), "Channel C");
    EXPECT_EQ(spoken(f.ChannelButtonD), "Channel D");
    EXPECT_EQ(spoken(f.SweepMaximum), "Max: display maximums");
    EXPECT_EQ(spoken(f.SweepAverage), "Avg: display averages");
    EXPECT_EQ(spoken(f.SaveFileEdit), "Data file");
    f.ChannelAbsolute1B->setMainValue(250);
    // The label's spoken name may only follow after events are processed, so it is polled rather
    // than read at once.
    EXPECT_TRUE(processEventsUntil([&] { return spoken(f.ChannelAbsolute1B) == "Cursor 1 voltage channel B: 250mV"; }));
    EXPECT_EQ(spoken(f.ChannelAVoltage), "Voltage difference channel A: 0mV");
    rig.stop();
}

TEST(PreviewScreenWindow, EveryProgressTextIsReadableWhole) {
    WindowRig rig;
    RollModeStream stream;
    stream.SamplesPerSecond(1000);
    stream.Samples(2000);
    // The run of good samples on both sides of the bad block lets the load go on past it and
    // report one skipped block in its Ready text.
    stream.Raw({0, 2});  // a block length that fits nothing
    stream.Samples(2000);
    ASSERT_TRUE(stream.WriteFile(rig.folder.file("bad.rmd")));
    rig.start();
    Ui::TPreviewScreenRM& f = rig.window->Form();
    // The label's right edge must lie at least two pixels inside the panel's width.
    EXPECT_LE(f.ProgressLabel->geometry().right(), f.BufferingPanel->width() - 2);

    // Texts longer than the label, set by the worker, are its hint whole.
    f.SaveFileEdit->setText("bad");
    QTest::keyClick(f.SaveFileEdit, Qt::Key_Return);
    QTest::mouseClick(f.OpenButton, Qt::LeftButton);
    const QString damaged = "Ready (data file damaged: 1 damaged parameter blocks skipped)";
    // The worker sets the text, so the tooltip is polled; once it matches, the label's own string
    // must hold the same whole text.
    EXPECT_TRUE(processEventsUntil([&] { return f.ProgressLabel->toolTip() == damaged; }));
    EXPECT_EQ(f.ProgressLabel->MyString(), damaged);

    // The note goes with the file.
    f.SaveFileEdit->setText(QString::fromStdString(rig.folder.file("missing.rmd")));
    // Opening a missing file clears the damage note from both the label and its tooltip.
    QTest::keyClick(f.SaveFileEdit, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.ProgressLabel->MyString(), "Ready");
    EXPECT_EQ(f.ProgressLabel->toolTip(), "Ready");
    rig.stop();
}

TEST(PreviewScreenWindow, ExitAsksAndNoKeepsTheViewerRunning) {
    WindowRig rig;
    rig.start();
    rig.messages.clear();
    // The answer is queued before the action, so the scripted box returns No without waiting for
    // input.
    rig.messages.queueAnswer(MsgResult::No);
    rig.window->Form().Exit1->trigger();
    settle();
    EXPECT_EQ(rig.messages.texts(), (std::vector<std::string>{"Exit program?"}));
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_FALSE(rig.window->PreviewEngine().ShuttingDown());
    // Answering Yes hides the window and puts the engine into shutdown.
    rig.messages.queueAnswer(MsgResult::Yes);
    rig.window->Form().Exit1->trigger();
    settle();
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_TRUE(rig.window->PreviewEngine().ShuttingDown());
    // The rig is torn down by hand rather than through stop(), because the window is already
    // closed. The counter is reset before the window whose engine it listens to.
    rig.delivered.reset();
    rig.window.reset();
}

} // namespace
} // namespace rm::viewer::test
