// The recorder's main window, off-screen in demo mode: caption, layout, menu
// commands, the restore request and the ways the window ends.
#include "WindowTestSupport.h"

#include "AccessibleNames.h"

#include "AcquisitionThreadRM.h"
#include "ShapeVorn.h"
#include "SplashScreenVorn.h"
#include "WidgetLinks.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include <algorithm>
#include <cstring>

namespace {

using Code = TScopeNotifyCode;

// In demo mode the caption is the demo banner, six spaces, the name and "X", whatever the ID.
// Otherwise IDs 0 to 5 append the digit ID plus one, so 0 gives 1 and 5 gives 6, and any other ID
// appends nothing.
TEST(CaptionText, NamesDemoModeOrTheModel) {
    EXPECT_EQ(TMainForm::CaptionText(true, 2),
              QString("<-RUNNING IN DEMO MODE->") + QString(6, ' ') + "RadaDazi Kesto" + "X");
    EXPECT_EQ(TMainForm::CaptionText(false, 0), "RadaDazi Kesto1");
    EXPECT_EQ(TMainForm::CaptionText(false, 2), "RadaDazi Kesto3");
    EXPECT_EQ(TMainForm::CaptionText(false, 5), "RadaDazi Kesto6");
    // No model digit for an ID outside the table.
    EXPECT_EQ(TMainForm::CaptionText(false, 6), "RadaDazi Kesto");
    EXPECT_EQ(TMainForm::CaptionText(false, 7), "RadaDazi Kesto");
    EXPECT_EQ(TMainForm::CaptionText(false, -1), "RadaDazi Kesto");
}

// The title is the design's "Roll Mode" until Startup replaces it with the demo caption for ID 0.
TEST_F(WindowTest, CaptionFollowsTheDriverAndIsSetOnlyWhenItChanges) {
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(form->windowTitle(), "Roll Mode");
    // A folder with no driver in it makes Startup run in demo mode, as the caption check after it
    // shows.
    form->Driver().SetLibraryFolder(noDriverFolder());
    QSignalSpy titles(form.get(), &QWidget::windowTitleChanged);
    form->Scope().Startup();
    EXPECT_EQ(form->windowTitle(), TMainForm::CaptionText(true, 0));
    // The changes made by the start-up are the baseline.
    const int changes = titles.count();
    EXPECT_GE(changes, 1);
    // Two broadcasts that leave the computed caption as it was must not emit windowTitleChanged
    // again, so the count stays at the baseline.
    form->Scope().Notify(Code::snSettingsChanged, 12);
    form->Scope().Notify(Code::snSettingsChanged, 12);
    EXPECT_EQ(titles.count(), changes);
}

TEST_F(WindowTest, DeviceIdIsReadFromTheDeviceRecord) {
    form = std::make_unique<TMainForm>();
    const int32_t id = 4;
    // DeviceId reads a 32-bit integer at byte offset 236 of the device record. memcpy writes it in
    // host byte order and needs no alignment at that offset.
    std::memcpy(form->Scope().DeviceInfo().data() + 236, &id, sizeof id);
    EXPECT_EQ(form->DeviceId(), 4);
}

TEST_F(WindowTest, HintsMenuCaptionsAndTextsComeFromTheTable) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    // The comparisons are exact, so the two trailing spaces of "Display  " and the '&' mnemonic of
    // "E&xit" must match.
    EXPECT_EQ(u.TriggerAUnderOverButton->toolTip(), "Under/Over select");
    EXPECT_EQ(u.ContRecordButtonVorn1->toolTip(), "Mode continuos");
    EXPECT_EQ(u.SaveRecordLength->toolTip(), "Size of measurement record on disk");
    EXPECT_EQ(u.DisplayButtonVorn->text(), "Display  ");
    EXPECT_EQ(u.InactiveDispLabel->text(), "Display off");
    EXPECT_EQ(u.FileSizeLabel->text(), "Size:");
    EXPECT_EQ(u.VerticalShifts->title(), "Vertical");
    EXPECT_EQ(u.Exit1->text(), "E&xit");
    EXPECT_EQ(u.ThreadpriorityBoosted1->text(), "High priority");
}

// Every panel in place for a client size, none overlapping another.
void expectLayout(TMainForm& window, int width, int height) {
    window.resize(width, height);
    // The new size may only arrive once events run. The extra processEvents lets the resize
    // handling place the panels before they are measured.
    ASSERT_TRUE(processEventsUntil([&] { return window.size() == QSize(width, height); }));
    QApplication::processEvents();
    Ui::MainForm& u = window.Controls();
    // Panels are measured against ClientArea, the parent they are placed in, not against the
    // window.
    const int clientWidth = u.ClientArea->width();
    const int clientHeight = u.ClientArea->height();
    // QRect::right() is x + width - 1. Adding one gives the first column past the widget, where a
    // neighbour must begin.
    const auto right = [](QWidget* w) { return w->geometry().right() + 1; };
    const auto bottom = [](QWidget* w) { return w->geometry().bottom() + 1; };

    // The bottom row centred, side by side, at the bottom of the client area.
    QWidget* const row[] = {u.SavePanel, u.TimeBasePanel, u.RecordPanel, u.TriggerPanel, u.ARMPanel};
    // The five panels are centred as one row. With a client width of 800 and a row width of 700,
    // SavePanel starts at 50. Integer division rounds down, and the row must fit without a
    // negative start.
    int rowWidth = 0;
    for (QWidget* panel : row)
        rowWidth += panel->width();
    EXPECT_EQ(u.SavePanel->x(), (clientWidth - rowWidth) / 2);
    EXPECT_GE(u.SavePanel->x(), 0);
    EXPECT_EQ(bottom(u.SavePanel), clientHeight);
    // Each later panel starts at the column after its left neighbour, on the same top line.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(row[i]->x(), right(row[i - 1]));
        EXPECT_EQ(row[i]->y(), u.SavePanel->y());
    }
    // SweepPanel ends exactly where the bottom row begins.
    EXPECT_EQ(bottom(u.SweepPanel), u.SavePanel->y());

    // Top row and right column.
    EXPECT_EQ(u.InfoPanelA->x(), right(u.Channels));
    // InfoPanelB keeps a 4-pixel gap after InfoPanelA and has the same width. Source ends flush
    // with the client's right edge.
    EXPECT_EQ(u.InfoPanelB->x(), right(u.InfoPanelA) + 4);
    EXPECT_EQ(u.InfoPanelB->width(), u.InfoPanelA->width());
    EXPECT_LE(right(u.InfoPanelB), u.Source->x());
    EXPECT_EQ(right(u.Source), clientWidth);
    EXPECT_EQ(bottom(u.Density), u.TimeBasePanel->y());
    // The information panel's controls stay inside it.
    for (QWidget* control : u.InfoPanelA->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(u.InfoPanelA)) {
            // Only controls that would show are checked; a hidden one may lie anywhere.
            EXPECT_GE(control->x(), 0) << control->objectName().toStdString();
        }

    // The displays between Mode and Source, from the top row to the bottom row.
    for (QWidget* display : {static_cast<QWidget*>(u.RollScreenShiftVornRM1),
                             static_cast<QWidget*>(u.RollScreenEKGVornRM1)}) {
        // Both displays fill the same rectangle: one pixel after Mode to one pixel before Source,
        // and from the bottom of the top row to the top of the bottom row.
        EXPECT_EQ(display->x(), u.Mode->width() + 1);
        EXPECT_EQ(right(display), u.Source->x() - 1);
        EXPECT_EQ(display->y(), u.InfoPanelA->height());
        EXPECT_EQ(bottom(display), u.TimeBasePanel->y());
    }

    // The up-buttons just below the title; the sliders fill the rest of the
    // vertical panel; their bars are 15 pixels shorter.
    const int titleBottom = u.VerticalShifts->contentsRect().top();
    // The group box's contents start below its title, so a value above 10 shows that the title
    // took room.
    EXPECT_GT(titleBottom, 10);
    for (QWidget* up : {u.SlideUpButtonA, u.SlideUpButtonB})
        EXPECT_EQ(up->y(), titleBottom);
    for (TVerticalSlideVorn* slide : {u.VerticalSlideA, u.VerticalSlideB}) {
        // The slide takes what the title and the two buttons leave. A 300-pixel panel with
        // 20-pixel buttons and an 18-pixel title gives a slide of 242 and a bar of 227.
        EXPECT_EQ(slide->height(),
                  u.VerticalShifts->height() - u.SlideDownButtonA->height() - u.SlideUpButtonA->height() - titleBottom);
        EXPECT_EQ(slide->BarHeight(), slide->height() - 15);
    }
    EXPECT_EQ(bottom(u.SlideDownButtonA), u.VerticalShifts->height());
    // The scope's channel maxima must equal the bar heights, so every relayout has to pass the new
    // heights on.
    EXPECT_EQ(window.Scope().MaxChannelA(), u.VerticalSlideA->BarHeight());
    EXPECT_EQ(window.Scope().MaxChannelB(), u.VerticalSlideB->BarHeight());

    // No two panels of the client area overlap (the two displays share a place).
    std::vector<QWidget*> panels;
    // The EKG display shares the shift display's place and is left out, as is InactiveDispLabel.
    // Every remaining direct child must lie inside the client area and overlap no other, checked
    // pair by pair.
    for (QWidget* child : u.ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != u.RollScreenEKGVornRM1 && child != u.InactiveDispLabel)
            panels.push_back(child);
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_TRUE(u.ClientArea->rect().contains(panels[i]->geometry())) << panels[i]->objectName().toStdString();
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(panels[i]->geometry().intersects(panels[j]->geometry()))
                << panels[i]->objectName().toStdString() << " / " << panels[j]->objectName().toStdString();
    }
}

TEST_F(WindowTest, LayoutAtTheMinimumAndAtALargeSize) {
    TMainForm& window = startedDemoWindow();
    window.show();
    // The sizes are checked in turn, so the last one also proves that shrinking after 1280 x 1024
    // lays the panels out again.
    expectLayout(window, 800, 600);
    expectLayout(window, 1280, 1024);
    expectLayout(window, 824, 600);
}

TEST_F(WindowTest, HiddenWindowIsLaidOutBeforeTheStartUp) {
    form = std::make_unique<TMainForm>();
    Ui::MainForm& u = form->Controls();
    // Before any show or Startup, the constructor has already laid out the client area at its
    // initial width and sized the bars.
    EXPECT_EQ(u.ClientArea->width(), TMainForm::kInitialWidth);
    EXPECT_GT(u.VerticalSlideA->BarHeight(), 150);
    EXPECT_EQ(u.VerticalSlideA->BarHeight(), u.VerticalSlideA->height() - 15);
    form->Driver().SetLibraryFolder(noDriverFolder());
    form->Scope().Startup();
    // The slide heights reach the scope with the start-up broadcasts.
    EXPECT_EQ(form->Scope().MaxChannelA(), u.VerticalSlideA->BarHeight());
}

TEST_F(WindowTest, RestoreDefaultsAsksFirst) {
    startedDemoWindow();
    recordNotices();
    // Each queued answer replies to the next message box. A Cancel must stop the restore before
    // anything is broadcast.
    messages.queueAnswer(rm::MsgResult::Cancel);
    form->Controls().Restoredefaults1->trigger();
    EXPECT_TRUE(notices.empty());
    messages.queueAnswer(rm::MsgResult::Ok);
    form->Controls().Restoredefaults1->trigger();
    ASSERT_EQ(notices.size(), 2u);
    // On Ok the order is fixed: the restore notice first, then the settings change, both with
    // group 13.
    EXPECT_EQ(notices[0], std::make_pair(Code::snRestoreDefaults, 13));
    EXPECT_EQ(notices[1], std::make_pair(Code::snSettingsChanged, 13));
    EXPECT_EQ(messages.texts().back(), "Current settings will be lost. Continue?");
}

TEST_F(WindowTest, SettingsMenusBroadcast) {
    startedDemoWindow();
    recordNotices();
    form->Controls().Loadsettings1->trigger();
    form->Controls().Savesettings1->trigger();
    // Loading adds a settings-changed notice after the load; saving sends only its own notice.
    EXPECT_EQ(notices, (std::vector<std::pair<Code, int>>{
                           {Code::snLoadUserSettings, 13}, {Code::snSettingsChanged, 13}, {Code::snSaveUserSettings, 13}}));
}

TEST_F(WindowTest, ToolTipHelpAndHighPriorityInvertOnce) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    const bool hints = window.Scope().ShowRirizHelp();
    const bool boost = window.Scope().BoostThread();
    EXPECT_EQ(u.ToolTipHelp1->isChecked(), hints);
    EXPECT_EQ(u.ThreadpriorityBoosted1->isChecked(), boost);

    // Each trigger flips the scope value, the check mark and the hint display exactly once. A
    // handler that toggled twice would leave the old value and fail the next checks.
    u.ToolTipHelp1->trigger();
    EXPECT_EQ(window.Scope().ShowRirizHelp(), !hints);
    EXPECT_EQ(u.ToolTipHelp1->isChecked(), !hints);
    EXPECT_EQ(window.Hints().HintsShown(), !hints);

    u.ThreadpriorityBoosted1->trigger();
    EXPECT_EQ(window.Scope().BoostThread(), !boost);
    EXPECT_EQ(u.ThreadpriorityBoosted1->isChecked(), !boost);

    // A second trigger of each item brings every value back to where it started.
    u.ToolTipHelp1->trigger();
    u.ThreadpriorityBoosted1->trigger();
    EXPECT_EQ(window.Scope().ShowRirizHelp(), hints);
    EXPECT_EQ(u.ToolTipHelp1->isChecked(), hints);
    EXPECT_EQ(window.Scope().BoostThread(), boost);
    EXPECT_EQ(u.ThreadpriorityBoosted1->isChecked(), boost);
}

TEST_F(WindowTest, ShellCommandsOfTheMenus) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    u.Viewer1->trigger();
    u.Index1->trigger();
    u.NorvakWeb1->trigger();
    u.Support1->trigger();
    // The shell records each request instead of acting on it. Only the viewer starts a program;
    // the other three entries open URLs: the local help page in the current folder, a web host and
    // a mailto address.
    EXPECT_EQ(shell.startedPrograms(), (std::vector<QString>{"./PreviewVornRM"}));
    const auto urls = shell.openedUrls();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(QDir::current().filePath("Help/help.htm")));
    EXPECT_EQ(urls[1].host(), "www.example.com");
    EXPECT_EQ(urls[2].scheme(), "mailto");
    EXPECT_TRUE(urls[2].path().endsWith("@example.com"));
}

// With no program on the machine for them, the Help entries say so, naming
// the help page, the web page and the mail address.
TEST_F(WindowTest, HelpEntriesSayWhenNothingOpensThem) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    // The start-up's messages are dropped, so the three failure texts are at indices 0 to 2.
    messages.clear();
    // Every URL open fails from here on.
    shell.setOpensUrls(false);
    u.Index1->trigger();
    u.NorvakWeb1->trigger();
    u.Support1->trigger();
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 3u);
    // rfind(prefix, 0) == 0 tests that the text starts with the prefix; more text may follow it.
    EXPECT_EQ(texts[0].rfind(QDir::current().filePath("Help/help.htm").toStdString() + " could not be opened", 0), 0u);
    EXPECT_EQ(texts[1].rfind("https://www.example.com/ could not be opened", 0), 0u);
    EXPECT_EQ(texts[2].rfind("support@example.com could not be opened", 0), 0u);
}

TEST_F(WindowTest, ExitAsksAndClosesOnYesOnly) {
    TMainForm& window = startedDemoWindow();
    window.show();
    // A No leaves the window shown and the shutdown unrun.
    messages.queueAnswer(rm::MsgResult::No);
    window.Controls().Exit1->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ShutdownRuns(), 0);
    // Only a Yes hides the window and runs the shutdown, once.
    messages.queueAnswer(rm::MsgResult::Yes);
    window.Controls().Exit1->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.ShutdownRuns(), 1);
    EXPECT_EQ(messages.texts().back(), "Exit program?");
}

TEST_F(WindowTest, RestoreRequestUnminimisesAShownWindowOnly) {
    form = std::make_unique<TMainForm>();
    // A request during the start-up must not show the window.
    form->RestoreRequest();  // during the start-up: the window stays hidden
    EXPECT_FALSE(form->isVisible());
    form->Driver().SetLibraryFolder(noDriverFolder());
    form->Scope().Startup();
    form->show();
    form->showMinimized();
    // Minimising goes through the window system, so the state is awaited rather than read at once.
    ASSERT_TRUE(processEventsUntil([&] { return form->isMinimized(); }));
    form->RestoreRequest();
    EXPECT_TRUE(processEventsUntil([&] { return !form->isMinimized(); }));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, ClosingTwiceShutsDownOnceAndStopsTheThreads) {
    TMainForm& window = startedDemoWindow();
    recordNotices();
    window.show();
    EXPECT_NE(window.FlowManager().AcquisitionThread(), nullptr);
    // The second close must find the shutdown done. There must be one run and one shutdown
    // broadcast with group 255.
    window.close();
    window.close();
    EXPECT_EQ(window.ShutdownRuns(), 1);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), std::make_pair(Code::snShutdown, 255)), 1);
    // Shutdown clears both thread pointers and removes every listener from the scope.
    EXPECT_EQ(window.FlowManager().AcquisitionThread(), nullptr);
    EXPECT_EQ(window.FlowManager().ProcessingThread(), nullptr);
    EXPECT_EQ(window.Scope().Listeners().ListenerCount(), 0);
    // Resizing while ending broadcasts nothing.
    notices.clear();
    // A resize that arrives after the shutdown must not broadcast slide heights to a scope that
    // has ended.
    window.FormResize();
    EXPECT_TRUE(notices.empty());
}

TEST_F(WindowTest, DestroyingWithoutACloseShutsDown) {
    startedDemoWindow();
    recordNotices();
    form->show();
    // The destructor alone must run the shutdown, and with it the saving of the settings file.
    form.reset();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), std::make_pair(Code::snShutdown, 255)), 1);
    // The settings were saved by the shutdown.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file("RadaDazi.ini"))));
}

TEST_F(WindowTest, DestroyingAWindowThatNeverStarted) {
    form = std::make_unique<TMainForm>();
    // The destructor must cope with a window whose Startup never ran.
    form.reset();
}

TEST_F(WindowTest, EndingTheProgramInTheDriverQuestion) {
    form = std::make_unique<TMainForm>();
    form->Driver().SetLibraryFolder(noDriverFolder());
    // Every message box answers No, so the driver question ends the program.
    messages.setDefaultAnswer(rm::MsgResult::No);  // "Driver ... not present. Continue?" No
    form->Scope().Startup();
    EXPECT_TRUE(form->TerminationRequested());
    // No quit was queued: nothing ends the application behind the start-up's back.
    QApplication::processEvents();
    form->close();
    // The close after a refused start still runs the shutdown once and leaves no acquisition
    // thread.
    EXPECT_EQ(form->ShutdownRuns(), 1);
    EXPECT_EQ(form->FlowManager().AcquisitionThread(), nullptr);
}

TEST_F(WindowTest, LampsAreRedCirclesAndDisplayOffIsHiddenAtStart) {
    form = std::make_unique<TMainForm>();
    Ui::MainForm& u = form->Controls();
    for (TShapeVorn* lamp : {u.ArmLED, u.TriggerLED}) {
        EXPECT_TRUE(lamp->Circle());
        EXPECT_EQ(lamp->BrushColor(), QColor(Qt::red));
    }
    EXPECT_FALSE(u.ChannelColorA->Circle());
    // isVisibleTo checks the label's own hidden state, whether or not the client area is shown.
    EXPECT_FALSE(u.InactiveDispLabel->isVisibleTo(u.ClientArea));
}

// While the pointer rests on a live reading it holds its value, in bold.
TEST_F(WindowTest, LiveReadingsHoldTheirValueUnderThePointer) {
    form = std::make_unique<TMainForm>();
    Ui::MainForm& u = form->Controls();
    for (TUnitValueLabel* reading : {u.TimeVoltageA, u.TimeVoltageB}) {
        reading->setMainValue(1500);
        // Lets any update queued for the first value run before the pointer enters.
        QApplication::processEvents();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(reading, &enter);
        // A value set while the pointer rests on the reading must not replace the shown one. 1500
        // reads "1.5V", and 2000 is held back.
        reading->setMainValue(2000);
        EXPECT_TRUE(reading->isHovered()) << reading->objectName().toStdString();
        EXPECT_TRUE(reading->isHeld());
        EXPECT_EQ(reading->MyString(), "1.5V");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(reading, &leave);
        // After Leave new values show again: 2500 reads "2.5V".
        reading->setMainValue(2500);
        EXPECT_EQ(reading->MyString(), "2.5V");
    }
}

QString spokenName(QWidget* widget) {
    // Returns the name a screen reader would read, from the widget's accessible interface.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Controls that show no text are read by what a user would call them, not by
// the title of the group they sit in.
TEST_F(WindowTest, ControlsWithoutTextAreNamedForScreenReaders) {
    form = std::make_unique<TMainForm>();
    Ui::MainForm& u = form->Controls();
    const std::pair<QWidget*, const char*> expected[] = {
        {u.GridBrightness, "Adjust grid brightness"},
        {u.SmpScrollBar, "Set sampling rate"},
        {u.DSPScrollBar, "Set display rate"},
        {u.SaveFileEdit, "Data file"},
        {u.SaveFileBrowseButton, "Browse for data file"},
        {u.LongerTimeEditVornRM1, "Length:"},
        {u.SweepMinimum, "Display minimums"},
        {u.SweepMaximum, "Display maximums"},
        {u.SweepAverage, "Display averages"},
        {u.SlideUpButtonA, "Shift up trace A"},
        {u.SlideUpButtonB, "Shift up trace B"},
        {u.SlideDownButtonA, "Shift down trace A"},
        {u.SlideDownButtonB, "Shift down trace B"},
        {u.VerticalSlideA, "Position of trace A"},
        {u.VerticalSlideB, "Position of trace B"},
        {u.TriggerAVoltageValueEditVorn1, "Trigger threshold channel A"},
        {u.TriggerBVoltageValueEditVorn1, "Trigger threshold channel B"},
        {u.ArmAVoltageValueEditVorn1, "Arm threshold channel A"},
        {u.ArmBVoltageValueEditVorn1, "Arm threshold channel B"},
        {u.TriggerLED, "Trigger: stopped"},
        {u.ArmLED, "Arm: stopped"},
        {u.GNDButtonB, "Ground channel B"},
        {u.DensityUpButtonA, "Increase channel A deflection factor"},
        {u.DensityDownButtonB, "Decrease channel B deflection factor"},
        {u.TriggerAButtonVorn1, "Trigger source A"},
        {u.TriggerBButtonVorn1, "Trigger source B"},
        {u.ArmAButtonVorn1, "Arm source A"},
        {u.ArmBButtonVorn1, "Arm source B"},
        {u.ArmExtButtonVorn1, "Arm source external"},
    };
    // The object name of a failing widget is printed with the mismatch.
    for (const auto& [widget, name] : expected)
        EXPECT_EQ(spokenName(widget).toStdString(), name) << widget->objectName().toStdString();
}

// "DC", "DC", ">", ">", ">", ">" told no one which control was which.
TEST_F(WindowTest, EveryControlIsToldApartByAScreenReader) {
    TMainForm& window = startedDemoWindow();
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.isVisible(); }));
    // The window is shown first, so its controls are judged as they appear. An empty list from
    // namesNotToldApart is the pass, and any entry is printed by the failing check.
    EXPECT_EQ(accessible_names::namesNotToldApart(window), std::vector<std::string>{});
}

// A caption that repeats is read with what it sets and for which channel, and
// the name follows the state the control shows; the caption stays painted.
TEST_F(WindowTest, NamesOfRepeatedCaptionsFollowTheState) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    const std::pair<QWidget*, const char*> atStart[] = {
        {u.ProbeButtonA, "Probe channel A: 1:1"},
        {u.ACDCButtonA, "Coupling channel A: DC"},
        {u.ACDCButtonB, "Coupling channel B: DC"},
        {u.TriggerAUnderOverButton, "Trigger A above"},
        {u.TriggerBUnderOverButton, "Trigger B above"},
        {u.TriggerRelationButton, "Trigger relation: OR"},
        {u.ArmAUnderOverButton, "Arm A above"},
        {u.ArmBUnderOverButton, "Arm B above"},
        {u.ArmExtUnderOverButton, "Arm external high"},
    };
    for (const auto& [widget, name] : atStart)
        EXPECT_EQ(spokenName(widget).toStdString(), name) << widget->objectName().toStdString();

    // Only channel A's coupling is clicked, so channel B's name must stay "DC". This shows that a
    // click changes the name of its own control only.
    u.ACDCButtonA->click();
    u.ProbeButtonB->click();
    u.TriggerAUnderOverButton->click();
    u.ArmBUnderOverButton->click();
    u.ArmExtUnderOverButton->click();
    u.TriggerAButtonVorn1->click();
    u.TriggerBButtonVorn1->click();
    u.TriggerRelationButton->click();
    const std::pair<QWidget*, const char*> afterClicks[] = {
        {u.ACDCButtonA, "Coupling channel A: AC"},
        {u.ACDCButtonB, "Coupling channel B: DC"},
        {u.ProbeButtonB, "Probe channel B: 1:10"},
        {u.TriggerAUnderOverButton, "Trigger A below"},
        {u.ArmBUnderOverButton, "Arm B below"},
        {u.ArmExtUnderOverButton, "Arm external low"},
        {u.TriggerRelationButton, "Trigger relation: AND"},
    };
    for (const auto& [widget, name] : afterClicks)
        EXPECT_EQ(spokenName(widget).toStdString(), name) << widget->objectName().toStdString();
    // The painted captions, leading spaces included, are compared after the clicks; only the
    // accessible names follow the state.
    EXPECT_EQ(u.ACDCButtonA->text(), "    DC");
    EXPECT_EQ(u.TriggerAUnderOverButton->text(), "<");
}

// The slides were panes whose only number was their hint; the readings of
// both channels read alike ("0mV").
TEST_F(WindowTest, SlidesGiveTheirPositionAsValueAndReadingsNameTheirChannel) {
    TMainForm& window = startedDemoWindow();
    Ui::MainForm& u = window.Controls();
    QAccessibleInterface* slide = QAccessible::queryAccessibleInterface(u.VerticalSlideA);
    ASSERT_EQ(slide->role(), QAccessible::Slider);
    ASSERT_TRUE(slide->valueInterface());
    const int level = window.Scope().VerticalLevelChannelA();
    // The slide's value is 4095 minus the scope level, so a level of 1000 reads 3095. The tooltip
    // shows the same number.
    EXPECT_EQ(slide->valueInterface()->currentValue().toInt(), 4095 - level);
    EXPECT_EQ(slide->valueInterface()->maximumValue().toInt(), 4095);
    EXPECT_EQ(u.VerticalSlideA->toolTip(), QString::number(4095 - level));
    u.SlideDownButtonA->click();
    // The down button raises the scope level by one, so the slide value drops by one.
    EXPECT_EQ(slide->valueInterface()->currentValue().toInt(), 4095 - level - 1);

    u.TimeVoltageA->setMainValue(1500);
    u.TimeVoltageB->setMainValue(1500);
    // The names update through events, so the wait ends when channel B's name carries the new
    // reading. Each reading is named with its own channel.
    ASSERT_TRUE(processEventsUntil([&] { return spokenName(u.TimeVoltageB) == "Voltage channel B: 1.5V"; }));
    EXPECT_EQ(spokenName(u.TimeVoltageA), "Voltage channel A: 1.5V");
    EXPECT_EQ(spokenName(u.DensityA), "Deflection channel A: 1V/d");
    EXPECT_EQ(spokenName(u.TriggerLevelVoltageB), "Trigger level channel B: 2V");
}

TEST_F(WindowTest, LampsNameTheStateTheirColourShows) {
    TShapeVorn shape;
    shape.setBrushColor(Qt::red);
    // The three names are chosen by the lamp colour: red, yellow and green in that order.
    ShapeLamp lamp(shape, {"Arm: stopped", "Arm: waiting", "Arm: armed"});
    EXPECT_EQ(spokenName(&shape), "Arm: stopped");
    lamp.SetLampColor(TAcquisitionThreadRM::kLampYellow);
    EXPECT_EQ(spokenName(&shape), "Arm: waiting");
    lamp.SetLampColor(TAcquisitionThreadRM::kLampGreen);
    EXPECT_EQ(spokenName(&shape), "Arm: armed");
    // Green is painted as the darker (0, 0x80, 0), not Qt's pure green.
    EXPECT_EQ(shape.BrushColor(), QColor(0, 0x80, 0));
    lamp.SetLampColor(TAcquisitionThreadRM::kLampRed);
    EXPECT_EQ(spokenName(&shape), "Arm: stopped");
}

// ---- Splash ----------------------------------------------------------------

TEST_F(WindowTest, SplashShowsOurPictureAndTheStatusLine) {
    TSplashScreenVorn splash;
    EXPECT_EQ(splash.size(), QSize(390, 265));
    EXPECT_EQ(splash.windowTitle(), "Tarsel series scope");
    // The splash must not sit above other windows.
    EXPECT_FALSE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The background picture must load and cover the whole 390 by 265 splash.
    ASSERT_FALSE(splash.SplashBackground()->pixmap().isNull());
    EXPECT_EQ(splash.SplashBackground()->pixmap().size(), QSize(390, 265));
    splash.show();
    splash.SetStatus("Device initialization");
    QLabel* status = splash.SplashStatusLabel();
    EXPECT_EQ(status->text(), "Device initialization");
    // The status line spans the splash's full width, in white on the given dark colour.
    EXPECT_EQ(status->width(), 390);
    EXPECT_EQ(status->palette().color(QPalette::Window), QColor(0x28, 0x16, 0x6F));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(WindowTest, CorruptSplashPictureShowsThePlainSplash) {
    QByteArray picture = TSplashScreenVorn::defaultPicture();
    ASSERT_GT(picture.size(), 1000);
    // The picture is cut to a third and a byte in the middle is overwritten, so decoding fails.
    picture.truncate(picture.size() / 3);
    picture[picture.size() / 2] = 'x';
    TSplashScreenVorn cut(picture);
    // A picture that does not decode leaves the pixmap null instead of failing the construction.
    EXPECT_TRUE(cut.SplashBackground()->pixmap().isNull());
    TSplashScreenVorn garbage(QByteArray("not a picture"));
    EXPECT_TRUE(garbage.SplashBackground()->pixmap().isNull());
    garbage.show();
    // The status line still works on a splash without a picture.
    garbage.SetStatus("Application environment initialization");
    EXPECT_EQ(garbage.SplashStatusLabel()->text(), "Application environment initialization");
}

} // namespace
