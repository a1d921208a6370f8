/*
 * Main viewer window. It owns the engine and the objects built around it, wires them together in
 * constructor order and lays out the controls by hand. The constructor creates the engine with a
 * poster that queues work to this window, then the settings, buffer, file wrappers, index and data
 * source, then the components and texts. FormCreate registers the window as the engine's listener
 * last. EngineNotify applies the stored size, updates the title and unregisters on shutdown.
 * FormResize runs on each resize of the central widget, writes the sizes into the engine and sends
 * enFormResized. shutdownOnce lets a close and the destructor share one engine shutdown.
 */
#include "PreviewScreenRM.h"

#include "DataSource.h"
#include "IndexFileWrapper.h"
#include "LargeFileWrapper.h"
#include "MainBuffer.h"
#include "MessageBoxes.h"
#include "OpenControlVornRMPrv.h"
#include "PreviewScreenPelkRM.h"
#include "SettingsVornRMPrv.h"
#include "WindowOnScreen.h"
#include "WindowProgressDisplay.h"
#include "viewer/ViewerStrings.h"

#include "ui_PreviewScreenRM.h"

#include <QCloseEvent>
#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace rm::viewer {

namespace {

constexpr int kBarHeight = 50;

QString text(const char* entry) { return QString::fromUtf8(entry); }

} // namespace

TPreviewScreenRM::TPreviewScreenRM(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TPreviewScreenRM>()) {
    ui_->setupUi(this);
    engine_ = std::make_unique<TPreviewEnginePelkRM>();
    // Worker broadcasts reach the window's components on this thread; a call
    // still queued when the window goes is dropped with it.
    engine_->SetUiPoster([this](std::function<void()> work) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    });
    progress_ = std::make_unique<TWindowProgressDisplay>(ui_->ProgressLabel, ui_->Gauge1);

    // The viewer's registration order: settings, main buffer, file access,
    // index, data source, display, the attached components, the window.
    settings_ = std::make_unique<TSettingsVornRMPrv>();
    settings_->SetPreviewEngine(engine_.get());
    mainBuffer_ = std::make_unique<TMainBufferComponentVornPrv>(*engine_);
    largeFile_ = std::make_unique<TLargeFileWrapper>();
    indexFile_ = std::make_unique<TIndexFileWrapperVornRMPrv>(*engine_);
    dataSource_ = std::make_unique<TDataSourcePelkRMPrv>(*engine_, *mainBuffer_, *largeFile_, *indexFile_,
                                                         progress_.get());
    ui_->PreviewScreenVornRM->SetDataModule(dataSource_.get());
    ui_->PreviewScreenVornRM->SetPreviewEngine(engine_.get());
    // A plain QObject that the destructor resets before anything else.
    components_ = std::make_unique<QObject>();
    CreateComponents();
    FormCreate();
}

TPreviewScreenRM::~TPreviewScreenRM() {
    // The engine is shut down here unless closeEvent has done so already, while every component
    // still exists.
    shutdownOnce();
    // The components that work on the controls go first, then the controls,
    // then the engine objects (members, in the reverse order of building);
    // the window's own children (the bars' timers) go with the window.
    components_.reset();
    // takeCentralWidget gives the controls back to the caller, so deleting them here destroys them
    // before the engine members.
    delete takeCentralWidget();
}

TPreviewScreenPelkRM& TPreviewScreenRM::MainDisplay() { return *ui_->PreviewScreenVornRM; }

void TPreviewScreenRM::FormCreate() {
    Ui::TPreviewScreenRM& f = *ui_;
    setWindowTitle(text(ViewerStrings::MainCaption));
    f.ChannelsPanel->setTitle(text(ViewerStrings::ChannelsPanelCaption));
    f.BufferingPanel->setTitle(text(ViewerStrings::BufferingPanelCaption));
    f.OpenFilePanel->setTitle(text(ViewerStrings::OpenFilePanelCaption));
    f.VoltagesPanel->setTitle(text(ViewerStrings::VoltagesPanelCaption));
    f.SweepPanel->setTitle(text(ViewerStrings::SweepPanelCaption));
    f.ZoomPanel->setTitle(text(ViewerStrings::ZoomPanelCaption));
    f.FileSizeLabel->setText(text(ViewerStrings::FileSizeLabelCaption));
    f.BufferView->setToolTip(text(ViewerStrings::BufferViewHint));
    f.QuickView->setToolTip(text(ViewerStrings::QuickViewHint));
    f.SweepMinus->setToolTip(text(ViewerStrings::SweepMinusHint));
    f.SweepPlus->setToolTip(text(ViewerStrings::SweepPlusHint));
    f.SweepOnOff->setToolTip(text(ViewerStrings::SweepOnOffHint));
    f.SaveFileBrowseButton->setToolTip(text(ViewerStrings::SaveFileBrowseButtonHint));
    f.OpenButton->setToolTip(text(ViewerStrings::OpenButtonHint));
    for (QWidget* button : {f.ChannelButtonA, f.ChannelButtonB, f.ChannelButtonC, f.ChannelButtonD})
        button->setToolTip(text(ViewerStrings::ChannelButtonHint));
    f.SweepSingleButton->setToolTip(text(ViewerStrings::SweepSingleButtonHint));
    f.SweepCalcButton->setToolTip(text(ViewerStrings::SweepCalcButtonHint));
    for (QWidget* button : {f.SweepMaximum, f.SweepMinimum, f.SweepAverage})
        button->setToolTip(text(ViewerStrings::SweepAggregationHint));
    f.OnOffVoltages->setToolTip(text(ViewerStrings::OnOffVoltagesHint));
    NameControls();

    f.File1->setTitle(text(ViewerStrings::MenuFile));
    f.Print1->setText(text(ViewerStrings::MenuPrint));
    f.Exit1->setText(text(ViewerStrings::MenuExit));
    f.Settings1->setTitle(text(ViewerStrings::MenuSettings));
    f.ColorSettings1->setText(text(ViewerStrings::MenuColorSettings));
    f.ActivateGrid->setText(text(ViewerStrings::MenuShowGrid));
    f.Help1->setTitle(text(ViewerStrings::MenuHelp));
    f.IndexMenuItem->setText(text(ViewerStrings::MenuIndex));
    f.norvakwebmenuitem->setText(text(ViewerStrings::MenuNorvakWeb));
    f.supportmenuitem->setText(text(ViewerStrings::MenuSupport));
    f.About1->setText(text(ViewerStrings::MenuAbout));
    f.Print1->setEnabled(false);

    connect(f.Exit1, &QAction::triggered, this, &TPreviewScreenRM::Exit1Click);
    connect(f.ActivateGrid, &QAction::triggered, this, &TPreviewScreenRM::ActivateGridClick);
    // Resizes of the central widget, not of the window, drive the layout, so it follows the client
    // area.
    f.centralwidget->installEventFilter(this);

    engine_->RegisterListener(kGroupMainWindow, this, TListenerThread::UserInterface);
    // Only from here on does EngineNotify act on notifications.
    linked_ = true;
}

// What screen readers read, so that no two controls sound alike: the
// channel buttons C and D show no caption (and would be read by their
// group's title), the Max, Min and Avg buttons share one hint, the voltages
// of both channels read alike. The bars are named by their hints.
void TPreviewScreenRM::NameControls() {
    Ui::TPreviewScreenRM& f = *ui_;
    const std::pair<QWidget*, const char*> names[] = {
        {f.SaveFileEdit, ViewerStrings::NameFileEdit},
        {f.ChannelButtonA, ViewerStrings::NameChannelButtonA},
        {f.ChannelButtonB, ViewerStrings::NameChannelButtonB},
        {f.ChannelButtonC, ViewerStrings::NameChannelButtonC},
        {f.ChannelButtonD, ViewerStrings::NameChannelButtonD},
        {f.SweepMaximum, ViewerStrings::NameSweepMaximum},
        {f.SweepMinimum, ViewerStrings::NameSweepMinimum},
        {f.SweepAverage, ViewerStrings::NameSweepAverage},
        {f.BufferView, ViewerStrings::BufferViewHint},
        {f.QuickView, ViewerStrings::QuickViewHint},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(text(name));
    const std::pair<TSafeLabel*, const char*> readings[] = {
        {f.ChannelAVoltage, ViewerStrings::NameVoltageDifferenceA},
        {f.ChannelAbsolute1A, ViewerStrings::NameVoltageCursor1A},
        {f.ChannelAbsolute2A, ViewerStrings::NameVoltageCursor2A},
        {f.ChannelBVoltage, ViewerStrings::NameVoltageDifferenceB},
        {f.ChannelAbsolute1B, ViewerStrings::NameVoltageCursor1B},
        {f.ChannelAbsolute2B, ViewerStrings::NameVoltageCursor2B},
    };
    for (const auto& [label, name] : readings)
        label->setReadingName(text(name));
}

void TPreviewScreenRM::Startup() { engine_->Startup(); }

void TPreviewScreenRM::EngineNotify(int code, int) {
    if (!linked_)
        return;
    // The Print entry follows NewFileOpened on every notification, whatever the code.
    ui_->Print1->setEnabled(engine_->NewFileOpened);
    switch (code) {
    case enInitialize:
        applyStoredSize();
        ui_->ActivateGrid->setChecked(engine_->GridActive);
        break;
    case enShutdown:
        engine_->UnregisterListener(kGroupMainWindow, this);
        // With linked_ false, later notifications no longer touch the window.
        linked_ = false;
        break;
    case enOpenDataFile:
        if (!engine_->FileTargeted)  // the open failed: no file, as at start
            setWindowTitle(text(ViewerStrings::MainCaption));
        break;
    case enFileTargeted:
        setWindowTitle(text(ViewerStrings::MainCaption) + text(ViewerStrings::CaptionBeforeFileName) +
                       QString::fromStdString(engine_->OpenFileName()));
        break;
    default:
        break;
    }
}

void TPreviewScreenRM::applyStoredSize() {
    // The stored size is applied at once. holdWhenFramed_ records that the window has no frame
    // yet, so event() applies the size once more when the frame appears.
    holdToScreen(*this, QSize(static_cast<int>(engine_->MainWindowWidth), static_cast<int>(engine_->MainWindowHeight)));
    holdWhenFramed_ = windowFrame(*this).isNull();
    if (engine_->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool TPreviewScreenRM::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    const QEvent::Type type = event->type();
    // Applied when the window is visible, not maximized and framed after a show, move or resize.
    // Clearing the flag first makes this happen once.
    if (holdWhenFramed_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && isVisible() &&
        !isMaximized() && !windowFrame(*this).isNull()) {
        holdWhenFramed_ = false;
        holdToScreen(*this, size());
    }
    return handled;
}

bool TPreviewScreenRM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->centralwidget && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TPreviewScreenRM::FormResize() {
    // Once shutdown has begun, resizes no longer change the engine's sizes or send enFormResized.
    if (ending_)
        return;
    TPreviewEnginePelkRM& engine = *engine_;
    Ui::TPreviewScreenRM& f = *ui_;
    engine.Maximized = isMaximized();
    // The window size is stored only when the window is not maximized, so the restored size is
    // kept alongside the Maximized flag.
    if (!engine.Maximized) {
        engine.MainWindowWidth = static_cast<uint32_t>(width());
        engine.MainWindowHeight = static_cast<uint32_t>(height());
    }
    const int clientWidth = f.centralwidget->width();
    const int clientHeight = f.centralwidget->height();

    f.VoltagesPanel->move((clientWidth - f.VoltagesPanel->width()) / 2, 0);
    f.QuickView->resize(f.QuickView->width(), kBarHeight);
    f.BufferView->resize(f.BufferView->width(), kBarHeight);
    const int displayTop = f.VoltagesPanel->height() + 1;
    const int displayHeight =
        std::max(255, clientHeight - f.VoltagesPanel->height() - f.BufferView->height() - f.TimeBar->height() -
                          f.ChannelsPanel->height() - f.QuickView->height() - 4);
    f.PreviewScreenVornRM->setGeometry(0, displayTop, clientWidth, displayHeight);
    // The points count follows the client width in pixels.
    engine.SetActualPointsCount(static_cast<uint32_t>(clientWidth));
    engine.MainScreenWidth = static_cast<uint32_t>(clientWidth);
    engine.MainScreenHeight = static_cast<uint32_t>(displayHeight);

    int top = displayTop + displayHeight + 1;
    // The time bar, buffer view and quick view stack under the display with a one-pixel gap after
    // each.
    for (QWidget* bar : std::initializer_list<QWidget*>{f.TimeBar, f.BufferView, f.QuickView}) {
        bar->setGeometry(0, top, clientWidth, bar->height());
        top += bar->height() + 1;
    }

    // The bottom row sits at the channels panel's height from the bottom and is centred as a
    // whole. When it is wider than the client area, left goes negative: (800 - 900) / 2 = -50, so
    // the row is cut on both sides.
    const int rowTop = clientHeight - f.ChannelsPanel->height();
    QWidget* const row[] = {f.OpenFilePanel, f.ChannelsPanel, f.SweepPanel, f.ZoomPanel, f.BufferingPanel};
    int rowWidth = 0;
    for (const QWidget* panel : row)
        rowWidth += panel->width();
    int left = (clientWidth - rowWidth) / 2;
    for (QWidget* panel : row) {
        panel->move(left, rowTop);
        left += panel->width();
    }
    // Sent to every group once the engine holds the new sizes.
    engine.Notify(enFormResized, kGroupAll);
}

void TPreviewScreenRM::closeEvent(QCloseEvent* event) {
    shutdownOnce();
    event->accept();
}

void TPreviewScreenRM::shutdownOnce() {
    // closeEvent and the destructor both call this, and the flag keeps the engine from being shut
    // down twice.
    if (shutDown_)
        return;
    shutDown_ = true;
    ending_ = true;
    engine_->Shutdown();
}

void TPreviewScreenRM::Exit1Click() {
    if (showMessage(ViewerStrings::ExitQuestion, {}, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        close();
}

void TPreviewScreenRM::ActivateGridClick() {
    engine_->GridActive = !engine_->GridActive;
    ui_->ActivateGrid->setChecked(engine_->GridActive);
    // Every group is notified after the flag changes and the menu check is updated to match.
    engine_->Notify(enNormalViewReady, kGroupAll);
}

} // namespace rm::viewer
