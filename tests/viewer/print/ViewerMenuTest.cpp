// The viewer's Print, Color settings, Help and About commands on the main
// window's form, with the dialogs answered by the test.
#include "AboutForm.h"
#include "MessageBoxes.h"
#include "PrintDialogSeam.h"
#include "PreviewEngine.h"
#include "PreviewMenuCommands.h"
#include "PreviewScreenPelkRM.h"
#include "PrivateCupsServer.h"
#include "SetColorForm.h"
#include "ShellSeams.h"
#include "WidgetTestApp.h"
#include "ui_PreviewScreenRM.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rm::viewer {
namespace {

class Redraws : public IEngineListener {
public:
    // Keeps only the group of each redraw code; the colour test expects exactly one, from the
    // colour dialog's group.
    void EngineNotify(int code, int group) override
    {
        if (code == enRedraw)
            groups.push_back(group);
    }
    std::vector<int> groups;
};

class ViewerMenuTest : public WidgetTest {
protected:
    ViewerMenuTest()
    {
        // The old folder is saved and the temporary folder made current, so relative files such as
        // PelkView.pdf land there; the destructor switches back.
        folder_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        form_.setupUi(&window_);
        engine_.RegisterListener(kGroupAll, &redraws_);
        engine_.Startup();
    }
    ~ViewerMenuTest() override
    {
        engine_.Shutdown();
        QDir::setCurrent(folder_);
    }

    QString folder_;
    QTemporaryDir dir_;
    // Declared after dir_, so the temporary folder already exists when its path is used for this
    // socket.
    CupsServerScope noPrinters_{QDir(dir_.path()).filePath("no-cups.sock").toStdString()};
    ScriptedShell shell_;
    ScriptedMessages messages_;
    ScriptedPrintDialog printDialog_;
    QMainWindow window_;
    Ui::TPreviewScreenRM form_;
    TPreviewEnginePelkRM engine_;
    Redraws redraws_;
};

TEST_F(ViewerMenuTest, ColourSettingsCancelledChangeNothingAndOKRecolours)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    const TColor before = engine_.ColorChannelA;
    // The runner stands in for showing the dialog modally: returning false acts as Cancel, and
    // true acts as OK after the four colours are set.
    commands.SetDialogRunner([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Color settings");
        return false;
    });
    form_.ColorSettings1->trigger();
    EXPECT_EQ(engine_.ColorChannelA, before);
    EXPECT_TRUE(redraws_.groups.empty());

    commands.SetDialogRunner([](QDialog& dialog) {
        static_cast<TSetColorForm&>(dialog).SetColors({0x0000FF, 0x00FF00, 0xFF0000, 0x112233});
        return true;
    });
    form_.ColorSettings1->trigger();
    EXPECT_EQ(engine_.ColorChannelA, 0x0000FFu);
    EXPECT_EQ(engine_.ColorChannelB, 0x00FF00u);
    EXPECT_EQ(engine_.GridColor, 0xFF0000u);
    EXPECT_EQ(engine_.BackgroundColor, 0x112233u);
    // A single redraw in kGroupColorDialog shows that the colours are applied with one
    // notification.
    EXPECT_EQ(redraws_.groups, std::vector<int>{kGroupColorDialog});
}

TEST_F(ViewerMenuTest, AboutShowsTheVersionAndHelpOpensTheHelpPage)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    QString version;
    commands.SetDialogRunner([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About");
        // The version is read from the label found by object name, while the dialog is still alive
        // inside the runner.
        version = dialog.findChild<QLabel*>("DeviceObtainedVersionLabel")->text();
        return true;
    });
    form_.About1->trigger();
    EXPECT_EQ(version, "1.00");

    form_.IndexMenuItem->trigger();
    form_.norvakwebmenuitem->trigger();
    form_.supportmenuitem->trigger();
    const auto urls = shell_.openedUrls();
    ASSERT_EQ(urls.size(), 3u);
    // The help page is resolved against the current folder, which the fixture set to the temporary
    // one.
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(QDir(dir_.path()).filePath("Help/help.htm")));
    EXPECT_EQ(urls[1].host(), "www.example.com");
    EXPECT_EQ(urls[2].scheme(), "mailto");
}

TEST_F(ViewerMenuTest, PrintAsksWhereThePageGoesThenWritesItThroughThePrintLibrary)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    // Nothing happens until the engine reports a file opened.
    form_.Print1->trigger();  // no file open: nothing
    EXPECT_TRUE(printDialog_.proposals().empty());

    engine_.NewFileOpened = true;
    form_.Print1->trigger();  // the dialog cancelled: nothing written
    ASSERT_EQ(printDialog_.proposals().size(), 1u);
    // The proposed file sits in the current folder, and a cancel leaves that folder empty.
    EXPECT_EQ(printDialog_.proposals()[0], QDir(dir_.path()).filePath("PelkView.pdf"));
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());

    form_.ChannelAVoltage->setMyString("1.5V");
    // The cursor text begins with channel A's voltage string, which is what the printed page
    // carries.
    EXPECT_EQ(commands.CursorInfoText().substr(0, 9), "A = 1.5V ");
    // A default answer accepts the proposed name; the result must begin with the PDF signature and
    // come with a .lay file beside it.
    printDialog_.queueAnswer(ScriptedPrintDialog::Answer{});
    form_.Print1->trigger();
    EXPECT_TRUE(messages_.texts().empty());
    std::ifstream pdf("PelkView.pdf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(pdf), {}};
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
    EXPECT_TRUE(QFile::exists("PelkView.lay"));
}

TEST_F(ViewerMenuTest, APrintThatCannotBeWrittenIsToldOnceAndReportedAsFailed)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    // The relative name is resolved against the current folder, and the single message names the
    // full path.
    printDialog_.queueAnswer(ScriptedPrintDialog::Answer{QStringLiteral("no/such/folder.pdf")});
    EXPECT_FALSE(TPrintBridge(commands).Print());
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts()[0].find(QDir(dir_.path()).filePath("no/such/folder.pdf").toStdString()),
              std::string::npos)
        << messages_.texts()[0];
}

// Should anything open the pipe `path` for writing, a reader set free after
// a generous while lets the test fail instead of hanging for good.
class PipeReleaser {
public:
    // If the destructor has not set finished_ within 20 seconds, the thread opens the pipe for
    // reading without blocking. Under FIFO rules this frees any writer stuck opening it, so the
    // test fails instead of hanging.
    explicit PipeReleaser(const QString& path)
        : thread_([this, name = QFile::encodeName(path)] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; }))
                  reader_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          })
    {
    }
    // finished_ is set under the lock so the waiting predicate sees it, and join comes before
    // close because the thread may still write reader_.
    ~PipeReleaser()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
        if (reader_ >= 0)
            ::close(reader_);
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    int reader_ = -1;
    // Declared last, so the mutex, condition and flags are built before the thread starts using
    // them.
    std::thread thread_;
};

// The toolkit's own print dialog, driven through its widgets: a pipe typed
// into its file field is refused at once, naming it, and the dialog stays
// open for another file; nothing opens the pipe.
TEST_F(ViewerMenuTest, APipeTypedIntoThePrintDialogsFileFieldIsRefusedAndTheDialogStaysOpen)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    // Clears the scripted dialog, so the dialog the driver finds below is a real QPrintDialog.
    setPrintDialog(nullptr);
    const QString pipe = QDir(dir_.path()).filePath("typed.pdf");
    const QString chosen = QDir(dir_.path()).filePath("chosen.pdf");
    // The pipe must be created first, or the refusal under test could not happen.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    PipeReleaser releaser(pipe);

    // Types a name into the file field and asks to print, as posted events:
    // the timer goes on ticking while the dialog or a message box runs.
    const auto printInto = [](QPrintDialog& dialog, const QString& file) {
        dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
        QPushButton* print = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QMetaObject::invokeMethod(print, &QPushButton::click, Qt::QueuedConnection);
    };
    // step 0 types the pipe, step 1 waits for the refusal message, then records whether the dialog
    // is still visible and types the chosen file. After 30 seconds the dialog is rejected so Print
    // returns.
    int step = 0;
    bool openAfterRefusal = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (modal && !dialog) {
            modal->close();  // a box of the toolkit's own, after the pipe was opened after all
        } else if (dialog && elapsed.elapsed() > 30000) {
            dialog->reject();
        } else if (dialog && step == 0) {
            printInto(*dialog, pipe);
            step = 1;
        } else if (dialog && step == 1 && !messages_.texts().empty()) {
            openAfterRefusal = dialog->isVisible();
            printInto(*dialog, chosen);
            step = 2;
        }
    });
    driver.start();
    // Print runs the modal dialog while the timer drives it, and returns true once the chosen file
    // is written.
    EXPECT_TRUE(TPrintBridge(commands).Print());
    driver.stop();

    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts()[0].find("\"" + pipe.toStdString() + "\""), std::string::npos) << messages_.texts()[0];
    EXPECT_NE(messages_.texts()[0].find("not a regular file"), std::string::npos) << messages_.texts()[0];
    EXPECT_TRUE(openAfterRefusal);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
    // The pipe is still a FIFO, so the print never replaced it with a regular file.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    std::ifstream pdf(chosen.toStdString(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(pdf), {}};
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
}

// With no program on the machine for them, the Help entries say so, naming
// the help page, the web page and the mail address.
TEST_F(ViewerMenuTest, HelpEntriesSayWhenNothingOpensThem)
{
    TPreviewMenuCommands commands(form_, engine_, *form_.PreviewScreenVornRM);
    messages_.clear();
    // With the shell refusing every URL, each entry must raise its own message, three in all.
    shell_.setOpensUrls(false);
    form_.IndexMenuItem->trigger();
    form_.norvakwebmenuitem->trigger();
    form_.supportmenuitem->trigger();
    const auto texts = messages_.texts();
    ASSERT_EQ(texts.size(), 3u);
    const std::string page = QDir(dir_.path()).filePath("Help/help.htm").toStdString();
    // rfind with position 0 matches only at the start, so each message must begin with the target
    // followed by "could not be opened".
    EXPECT_EQ(texts[0].rfind(page + " could not be opened", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("https://www.example.com/ could not be opened", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2].rfind("support@example.com could not be opened", 0), 0u) << texts[2];
}

} // namespace
} // namespace rm::viewer
