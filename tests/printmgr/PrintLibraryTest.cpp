// The print-manager library as the viewer meets it: loaded from the program
// folder, driven through its export, calling back a test callback.
#include "PrintDialogSeam.h"
#include "PrintManagerApi.h"
#include "PrivateCupsServer.h"
#include "SharedLibrary.h"
#include "TempFolder.h"
#include "printmgr/PrintManagerStrings.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

using namespace printmgr;

namespace {

// One QGuiApplication for the whole test process, made on first use and never deleted; argc and
// argv are static because Qt requires them to stay valid while the application exists.
QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "printmgr_tests";
    static char* argv[] = {name, nullptr};
    static auto* application = new QGuiApplication(argc, argv);
    return *application;
}

// One request the library sent to testCallback, compared whole in the expectations.
struct Call {
    int32_t request;
    int32_t objectId;
    bool operator==(const Call&) const = default;
};

// What the test callback saw, and what it answers.
struct Recorder {
    // calls holds every request the library sends to testCallback, in order.
    std::vector<Call> calls;
    std::vector<Call> reentered;  // requests sent back from inside callback 3
    std::vector<std::string> messages;
    QSize pictureSize;
    bool painterActive = false;
    // Texts answered per object id 0 to 5; only objects 2 and 3 have text.
    std::string texts[6] = {"", "", "A = 1V 1A = 2V 2A = 3V\r\nB = N/A 1B = N/A 2B = N/A",
                            "Date: 09.12.26 10:30\r\n", "", ""};
    // The library's request function, set by printOnce so that testCallback can call back into it.
    ApplicationRequestFunction library = nullptr;
    double widthDivisor = 0;
    int32_t widthCount = 0;
    std::function<void()> onDefaultLayout;  // between the dialog and the job
};
// Global because testCallback is a plain function pointer; the fixture points it at its own
// Recorder for the test's lifetime.
Recorder* recorder = nullptr;

// Records every request, then answers those the library needs: text lengths and copies, the
// default layout, user messages and drawing the picture. It always returns 0.
intptr_t testCallback(int32_t request, int32_t objectId, intptr_t value, void* data)
{
    Recorder& r = *recorder;
    r.calls.push_back({request, objectId});
    switch (request) {
    case TextLength:
        *static_cast<int32_t*>(data) = static_cast<int32_t>(r.texts[objectId].size());
        break;
    case TextCopy: {
        const std::string& text = r.texts[objectId];
        // value is the buffer's size, so at most value - 1 bytes are copied and the NUL always
        // fits: a 21-byte text and a 10-byte buffer copy 9.
        const size_t n = std::min(text.size(), static_cast<size_t>(value) - 1);
        std::copy_n(text.data(), n, static_cast<char*>(data));
        static_cast<char*>(data)[n] = '\0';
        break;
    }
    case DefaultLayout: {
        if (r.onDefaultLayout)
            r.onDefaultLayout();
        // Records each request, then forwards it to the library while the library is still inside
        // its own DefaultLayout call.
        auto send = [&](int32_t code, int32_t id, intptr_t v, void* d) {
            r.reentered.push_back({code, id});
            r.library(code, id, v, d);
        };
        int32_t n = 0;
        double d = 1;
        send(PageWidthDivisor, 0, 0, &d);
        send(PageWidthCount, 0, 0, &n);
        r.widthDivisor = d;
        r.widthCount = n;
        // Width in millimetres is count * 10 / divisor, rounded; A4 landscape must give 297.
        const int w = static_cast<int>(std::nearbyint(n * 10 / d));
        n = 0;
        d = 1;
        send(PageHeightDivisor, 0, 0, &d);
        send(PageHeightCount, 0, 0, &n);
        const int h = static_cast<int>(std::nearbyint(n * 10 / d));
        // Object 1 spans the page 20 mm in from the left, right and top, down to 100 mm above the
        // bottom; objects 2 to 5 are 50 mm squares in a row under it. On A4 landscape (w 297, h
        // 210) object 1 is (20, 20)-(277, 110).
        const int rects[5][4] = {{20, 20, w - 20, h - 100}, {20, h - 100, 70, h - 50}, {70, h - 100, 120, h - 50},
                                 {120, h - 100, 170, h - 50}, {170, h - 100, 220, h - 50}};
        for (int id = 1; id <= 5; ++id) {
            const auto& q = rects[id - 1];
            // Four sends for each of the five objects, plus the four page queries, make the 24
            // reentered requests.
            send(ObjectLeft, id, q[0], nullptr);
            send(ObjectTop, id, q[1], nullptr);
            send(ObjectWidth, id, q[2] - q[0], nullptr);
            send(ObjectHeight, id, q[3] - q[1], nullptr);
        }
        break;
    }
    case UserMessage:
        r.messages.emplace_back(static_cast<const char*>(data));
        break;
    case DrawPicture: {
        auto* region = static_cast<PrintRegion*>(data);
        auto* painter = static_cast<QPainter*>(region->painter);
        r.pictureSize = QSize(region->width, region->height);
        // The region's width and height are in device pixels, and the painter must already be
        // active; filling it black gives the page some drawing.
        r.painterActive = painter && painter->isActive();
        if (r.painterActive)
            painter->fillRect(0, 0, region->width, region->height, Qt::black);
        break;
    }
    default:
        break;
    }
    return 0;
}


class PrintLibraryTest : public ::testing::Test {
protected:
    // The application must exist before the dialog seam, and the recorder global is set before any
    // print can call back.
    PrintLibraryTest()
    {
        app();
        noPrinters_.emplace((folder_ / "no-cups.sock").string());
        recorder = &recorder_;
        dialog_.emplace();
    }
    ~PrintLibraryTest() override
    {
        // Cleared because recorder_ is destroyed with the fixture.
        recorder = nullptr;
    }

    // One print as the viewer runs it: load, describe, print, unload.
    void printOnce()
    {
        // Loaded from original_, the folder that was current before TempCurrentFolder switched,
        // while relative names like PelkView.lay resolve in the temporary folder.
        rm::SharedLibrary library;
        ASSERT_TRUE(library.open((original_ / "libprintdll.so").string())) << library.lastError();
        auto request = reinterpret_cast<ApplicationRequestFunction>(library.symbol(kExportName));
        ASSERT_NE(request, nullptr);
        recorder_.library = request;
        // The viewer's order: begin, name the layout file and its section key, register the
        // callback, define the five objects, print, then end.
        request(BeginPrint, 0, 0, nullptr);
        request(LayoutFileName, 0, 0, const_cast<char*>("PelkView.lay"));
        request(LayoutKey, 0, 0, const_cast<char*>("Pelk_VIEW"));
        request(RegisterCallback, 0, 0, reinterpret_cast<void*>(&testCallback));
        const char* names[] = {"Main screen", "Cursor info", "Date and time", "Free text 1", "Free text 2"};
        const int kinds[] = {0, 1, 1, 2, 2};
        // Objects 4 and 5 start with flag 0, and no test sees them asked for text; object 1 is
        // drawn through DrawPicture, and objects 2 and 3 are asked for text.
        const int flags[] = {1, 1, 1, 0, 0};
        for (int id = 1; id <= 5; ++id) {
            request(DefineObject, id, 0, nullptr);
            request(ObjectName, id, 0, const_cast<char*>(names[id - 1]));
            request(ObjectKind, id, kinds[id - 1], nullptr);
            request(ObjectLeft, id, 0, nullptr);
            request(ObjectTop, id, 0, nullptr);
            // These placements are replaced by the stored or default layout; no expected picture
            // size matches them.
            request(ObjectWidth, id, 10000, nullptr);
            request(ObjectHeight, id, 5000, nullptr);
            request(ObjectFlag, id, flags[id - 1], nullptr);
        }
        uint8_t printed = 0;
        // printed receives 1 when the page was printed and 0 otherwise.
        request(Print, 0, 0, &printed);
        request(AfterPrint, 0, 0, nullptr);
        request(EndPrint, 0, 0, nullptr);
        // EndPrint is sent a second time before the library is closed.
        request(EndPrint, 0, 0, nullptr);
        library.close();
        // printed_ is set only after the library is unloaded.
        printed_ = printed;
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The print dialog prints into `file` ("" = the file it proposes).
    void accept(const QString& file = {}) { dialog_->queueAnswer(rm::ScriptedPrintDialog::Answer{file, 300}); }
    void acceptPage(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
    {
        rm::ScriptedPrintDialog::Answer answer;
        answer.paper = paper;
        answer.orientation = orientation;
        dialog_->queueAnswer(answer);
    }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The text requests for one object, in order: one length and one copy per print.
    std::vector<Call> textCalls(int objectId) const
    {
        std::vector<Call> calls;
        for (const auto& c : recorder_.calls)
            if (c.objectId == objectId && (c.request == TextLength || c.request == TextCopy))
                calls.push_back(c);
        return calls;
    }

    Recorder recorder_;
    std::optional<rm::ScriptedPrintDialog> dialog_;
    uint8_t printed_ = 0;
    TempCurrentFolder current_;
    // Declared after current_, so it is initialised after current_ has switched folders, and
    // previous() is the folder from before the switch.
    const std::filesystem::path original_ = current_.previous();  // the program folder
    const std::filesystem::path folder_ = current_.path();
    std::optional<CupsServerScope> noPrinters_;  // a server that is not there
};

TEST_F(PrintLibraryTest, FirstPrintAsksForTheDefaultLayoutThenDrawsAndStoresIt)
{
    accept();
    printOnce();
    EXPECT_EQ(printed_, 1);
    // The proposed output is the layout's name with .pdf, beside it in the current folder.
    EXPECT_EQ(dialog_->proposals(), std::vector<QString>{QString::fromStdString((folder_ / "PelkView.pdf").string())});
    EXPECT_TRUE(recorder_.messages.empty());

    // The first print asks once for the default layout, then draws object 1 and reads the texts of
    // objects 2 and 3; the free texts are off.
    const std::vector<Call> expected = {{DefaultLayout, 0}, {DrawPicture, 1}, {TextLength, 2},
                                        {TextCopy, 2},      {TextLength, 3},  {TextCopy, 3}};
    EXPECT_EQ(recorder_.calls, expected);
    // The page answers come from the page itself: A4 landscape is 297 x 210 mm.
    ASSERT_EQ(recorder_.reentered.size(), 24u);
    EXPECT_EQ(std::nearbyint(recorder_.widthCount * 10 / recorder_.widthDivisor), 297);
    // The picture object is (20, 20)-(277, 110) mm at 300 dots per inch.
    EXPECT_TRUE(recorder_.painterActive);
    // 257 mm at 300 dpi is 257 * 300 / 25.4, about 3035.4 pixels; 90 mm gives about 1063.0.
    EXPECT_NEAR(recorder_.pictureSize.width(), 257 * 300 / 25.4, 1.0);
    EXPECT_NEAR(recorder_.pictureSize.height(), 90 * 300 / 25.4, 1.0);

    const std::string pdf = read("PelkView.pdf");
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    const std::string layout = read("PelkView.lay");
    EXPECT_EQ(layout.substr(0, 13), "[Pelk_VIEW]\r\n");
    // Each object line holds id, flag, left, top, width and height in millimetres: 1 1 20 20 257
    // 90 for the picture.
    EXPECT_NE(layout.find("object=1 1 20 20 257 90\r\n"), std::string::npos);
}

TEST_F(PrintLibraryTest, LaterPrintsUseTheStoredLayoutAndItsSwitches)
{
    // One answer is queued for each of the three prints in this test.
    for (int print = 0; print < 3; ++print)
        accept();
    printOnce();
    recorder_.calls.clear();
    printOnce();
    // The second print reads the stored layout, so DefaultLayout is not requested again.
    EXPECT_EQ(recorder_.calls.front(), (Call{DrawPicture, 1})) << "no default layout asked again";
    EXPECT_EQ(textCalls(3).size(), 2u);

    // A hand-edited layout that switches the date off.
    std::string layout = read("PelkView.lay");
    const auto at = layout.find("object=3 1");
    ASSERT_NE(at, std::string::npos);
    // at + 9 is the flag digit after the 9 characters of "object=3 ".
    layout[at + 9] = '0';
    std::ofstream("PelkView.lay", std::ios::binary) << layout;
    recorder_.calls.clear();
    printOnce();
    // Flag 0 on object 3 stops its text requests, while object 2 is still asked.
    EXPECT_TRUE(textCalls(3).empty());
    EXPECT_EQ(textCalls(2).size(), 2u);
    EXPECT_NE(read("PelkView.lay").find("object=3 0"), std::string::npos) << "the switch is kept";
}

TEST_F(PrintLibraryTest, ACancelledDialogPrintsAndWritesNothing)
{
    // A cancelled dialog: no callback at all, and the folder stays empty, with no PDF and no
    // layout.
    dialog_->queueAnswer(std::nullopt);
    printOnce();
    EXPECT_EQ(printed_, 0);
    EXPECT_EQ(dialog_->proposals().size(), 1u);
    EXPECT_TRUE(recorder_.calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(PrintLibraryTest, WithoutAQApplicationTheDialogIsNotShownAndThatIsToldOnce)
{
    // Without the dialog seam, the library sends NoPrintDialog once through UserMessage and prints
    // nothing.
    dialog_.reset();
    printOnce();
    EXPECT_EQ(printed_, 0);
    EXPECT_EQ(recorder_.messages, std::vector<std::string>{PrintManagerStrings::NoPrintDialog});
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// With no printer and beside one alike: a file chosen is printed into,
// whatever its name, never onto the printer.
TEST_F(PrintLibraryTest, AnOutputThatCannotBeWrittenIsToldOnceAndKeepsWhatWasThere)
{
    std::filesystem::create_directory("folder.pdf");
    write("old.pdf", "old");
    std::filesystem::permissions("old.pdf", std::filesystem::perms::owner_read);
    const auto printIntoEach = [&](const std::string& where) {
        // A folder, a read-only file, a path in a missing folder and the layout file itself: each
        // print gives one message naming the full path.
        for (const char* file : {"folder.pdf", "old.pdf", "no/such/folder.pdf", "PelkView.lay"}) {
            recorder_.messages.clear();
            accept(QString::fromUtf8(file));
            printOnce();
            EXPECT_EQ(printed_, 0) << file << where;
            ASSERT_EQ(recorder_.messages.size(), 1u) << file << where;
            EXPECT_NE(recorder_.messages[0].find((folder_ / file).string()), std::string::npos)
                << recorder_.messages[0];
        }
        EXPECT_TRUE(std::filesystem::is_directory("folder.pdf"));
        EXPECT_EQ(read("old.pdf"), "old");
        // The layout's absence also shows that printing into PelkView.lay was refused before
        // anything was written.
        EXPECT_FALSE(std::filesystem::exists("PelkView.lay")) << "a failed print stores no layout" << where;
    };
    printIntoEach(" (no printer)");

    if (!std::filesystem::exists("/usr/sbin/cupsd"))
        GTEST_SKIP() << "cupsd is not installed (Debian's cups-daemon): no queue to have beside";
    // A private print server with a queue that accepts jobs, so the dialog has a printer to offer;
    // the chosen file must still be the target.
    PrivateCupsServer server(folder_ / "cups", {{"Accepter", true}});
    if (!server.problem.empty())
        GTEST_SKIP() << server.problem;
    printIntoEach(" (beside a printer)");
}

// A file that may not be printed into is told and never written, and the
// dialog still shows, proposing a free name beside it, so that the printers
// and other files stay within reach.
TEST_F(PrintLibraryTest, AProposedOutputThatMayNotBePrintedIntoIsToldAndAFreeNameProposedInstead)
{
    // refused is the proposed name that cannot be used, reason the text its message must carry,
    // and free the numbered name proposed and printed into instead.
    const auto printsBeside = [&](const std::string& refused, const char* reason, const std::string& free) {
        recorder_.messages.clear();
        accept();
        printOnce();
        EXPECT_EQ(printed_, 1) << refused;
        ASSERT_EQ(recorder_.messages.size(), 1u) << refused;
        EXPECT_NE(recorder_.messages[0].find("\"" + (folder_ / refused).string() + "\""), std::string::npos)
            << recorder_.messages[0];
        EXPECT_NE(recorder_.messages[0].find(reason), std::string::npos) << recorder_.messages[0];
        ASSERT_FALSE(dialog_->proposals().empty()) << "the dialog shows";
        EXPECT_EQ(dialog_->proposals().back(), QString::fromStdString((folder_ / free).string()));
        EXPECT_EQ(read(free).substr(0, 4), "%PDF") << free;
    };
    ASSERT_EQ(mkfifo("PelkView.pdf", 0644), 0);
    // A pipe at the proposed name is told as NotRegularFile, and PelkView-2.pdf is proposed
    // instead.
    printsBeside("PelkView.pdf", PrintManagerStrings::NotRegularFile, "PelkView-2.pdf");
    EXPECT_TRUE(std::filesystem::is_fifo("PelkView.pdf"));

    std::filesystem::remove("PelkView.pdf");
    write("PelkView.pdf", "old");
    std::filesystem::permissions("PelkView.pdf", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
    // PelkView-2.pdf exists by now, so the next free name is PelkView-3.pdf.
    printsBeside("PelkView.pdf", PrintManagerStrings::FileReadOnly, "PelkView-3.pdf");
    EXPECT_EQ(read("PelkView.pdf"), "old");

    // A loop of links named as the output, and the layout naming itself.
    std::filesystem::create_symlink("loop.pdf", "loop.pdf");
    write("PelkView.lay", "[Pelk_VIEW]\r\noutput=loop.pdf\r\n");
    // The message for a loop of links carries the system's ELOOP text.
    printsBeside("loop.pdf", std::strerror(ELOOP), "loop-2.pdf");
    EXPECT_TRUE(std::filesystem::is_symlink("loop.pdf"));
    write("PelkView.lay", "[Pelk_VIEW]\r\noutput=PelkView.lay\r\n");
    // An output naming the layout file is refused; numbering continues from PelkView, giving
    // PelkView-4.pdf.
    printsBeside("PelkView.lay", PrintManagerStrings::IsLayoutFile, "PelkView-4.pdf");
    // The layout still begins with its section and output lines, with the object lines written
    // after them.
    EXPECT_EQ(read("PelkView.lay").rfind("[Pelk_VIEW]\r\noutput=PelkView.lay\r\nobject=1 ", 0), 0u);
}

TEST_F(PrintLibraryTest, LinesNotUnderstoodAreToldAndTheRestOfTheFileStillPlacesItsObjects)
{
    // Objects 2 and 3 are placed a kilometre off and beyond any number;
    // object 4's second line repeats it.
    const std::string layout = "; my notes\r\n[Other_KEY]\r\noutput=other.pdf\r\nobject=7 1 1 2 3 4\r\n"
                               "[Pelk_VIEW]\r\nobject=1 1 100 30 150 50\r\nobject=2 1 1000000 0 50 50\r\n"
                               "object=3 1 0 0 99999999999 50\r\nobject=4 0 1 1 1 1\r\nobject=4 1 1 1 1 1\r\n"
                               "bogus line\r\n";
    write("PelkView.lay", layout);
    accept();
    printOnce();
    EXPECT_EQ(printed_, 1);
    // Objects 2, 3 and 5 have no usable line, so the default layout is asked for once to place
    // them.
    EXPECT_EQ(std::count(recorder_.calls.begin(), recorder_.calls.end(), Call{DefaultLayout, 0}), 1)
        << "the default places objects 2, 3 and 5";
    EXPECT_EQ(textCalls(2).size(), 2u);
    // Object 1's line, 1 1 100 30 150 50, makes the picture 150 by 50 mm.
    EXPECT_NEAR(recorder_.pictureSize.width(), 150 * 300 / 25.4, 1.0);
    EXPECT_NEAR(recorder_.pictureSize.height(), 50 * 300 / 25.4, 1.0);
    // Every line not understood goes into one message; the other section's lines are not quoted.
    ASSERT_EQ(recorder_.messages.size(), 1u);
    for (const char* line : {"object=2 1 1000000 0 50 50", "object=3 1 0 0 99999999999 50", "object=4 1 1 1 1 1",
                             "bogus line"})
        EXPECT_NE(recorder_.messages[0].find(line), std::string::npos) << line;
    // Because some lines were not understood, the file stays byte for byte as written.
    EXPECT_EQ(read("PelkView.lay"), layout) << "a file not understood whole is never rewritten";
}

// A section name mistyped, a second section of the layout, objects the
// viewer does not have and an output no file can be written to are told like
// any line that does not parse, and such a file is never rewritten.
TEST_F(PrintLibraryTest, ATypingErrorInTheLayoutIsToldAndTheFileIsNeverRewritten)
{
    const std::string placed = "\r\nobject=1 1 20 20 100 50\r\n";
    // Each case pairs a layout with the lines its single message must quote; control bytes are
    // quoted as \xNN.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"[Pelk_VIEV]" + placed, {"[Pelk_VIEV]"}},
        {"[Pelk VIEW]" + placed, {"[Pelk VIEW]"}},
        {"[PelkVIEW]" + placed, {"[PelkVIEW]"}},
        {"[Pelk_VIEW;]" + placed, {"[Pelk_VIEW;]"}},
        {"[[Pelk_VIEW]]" + placed, {"[[Pelk_VIEW]]"}},
        {std::string("[Pelk_\0VIEW]", 12) + placed, {"[Pelk_\\x00VIEW]"}},
        {"[Other_KEY]" + placed, {"[Other_KEY]"}},
        {"[Pelk_VIEW]" + placed + "[Pelk_VIEW]\r\nobject=2 1 20 20 100 50\r\n", {"a second section [Pelk_VIEW]"}},
        {"[Pelk_VIEW]\r\nobject=99 1 1 1 1 1\r\nobject=6 1 1 1 1 1\r\nobject=2147483647 1 1 1 1 1\r\n",
         {"object=99 1 1 1 1 1", "object=6 1 1 1 1 1", "object=2147483647 1 1 1 1 1"}},
        {"[Pelk_VIEW]\r\noutput=bad\x01name.pdf\r\n", {"output=bad\\x01name.pdf"}},
        {"[Pelk_VIEW]\r\noutput=no/such/folder.pdf\r\n", {"output=no/such/folder.pdf"}},
    };
    for (const auto& [layout, told] : cases) {
        write("PelkView.lay", layout);
        recorder_.messages.clear();
        accept();
        printOnce();
        EXPECT_EQ(printed_, 1) << layout;
        ASSERT_EQ(recorder_.messages.size(), 1u) << layout;
        for (const std::string& line : told)
            EXPECT_NE(recorder_.messages[0].find(line), std::string::npos) << recorder_.messages[0];
        EXPECT_EQ(read("PelkView.lay"), layout) << "never rewritten";
        ASSERT_FALSE(dialog_->proposals().empty());
        // Errors in the layout leave the proposal at the default PelkView.pdf.
        EXPECT_EQ(dialog_->proposals().back(), QString::fromStdString((folder_ / "PelkView.pdf").string()));
    }
}

TEST_F(PrintLibraryTest, ALayoutThatIsNoRegularFileIsToldAndLeftAlone)
{
    // A folder in the layout's place: the default layout is used, NotRegularFile is told and the
    // folder is left alone.
    std::filesystem::create_directory("PelkView.lay");
    accept();
    printOnce();
    EXPECT_EQ(printed_, 1) << "printed with the default layout";
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_NE(recorder_.messages[0].find(PrintManagerStrings::NotRegularFile), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("PelkView.lay"));
}

TEST_F(PrintLibraryTest, AWholeLayoutLackingObjectsIsCompletedOnlyWhenTheUserMayWriteIt)
{
    const std::string layout = "; my notes\r\n[Pelk_VIEW]\r\noutput=named.pdf\r\nobject=1 1 20 20 100 50\r\n"
                               "[Other_KEY]\r\nobject=7 1 1 2 3 4\r\n";
    write("PelkView.lay", layout);
    // Owner-read only: the missing objects are placed for this print, but the file is not
    // rewritten.
    std::filesystem::permissions("PelkView.lay", std::filesystem::perms::owner_read);
    accept();
    printOnce();
    EXPECT_EQ(printed_, 1);
    EXPECT_EQ(read("PelkView.lay"), layout) << "a read-only layout is never rewritten";
    EXPECT_NEAR(recorder_.pictureSize.width(), 100 * 300 / 25.4, 1.0);

    std::filesystem::permissions("PelkView.lay", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    accept();
    printOnce();
    const std::string completed = read("PelkView.lay");
    const std::string before = "; my notes\r\n[Pelk_VIEW]\r\noutput=named.pdf\r\nobject=1 1 20 20 100 50\r\n";
    const std::string after = "[Other_KEY]\r\nobject=7 1 1 2 3 4\r\n";
    ASSERT_GT(completed.size(), layout.size());
    // The missing object lines go straight after object 1 inside the Pelk_VIEW section, starting
    // with "object=2 1 20 "; the lines before them and the following section are kept.
    EXPECT_EQ(completed.substr(0, before.size() + 14), before + "object=2 1 20 ") << completed;
    EXPECT_NE(completed.find("object=5 1 170 "), std::string::npos);
    EXPECT_EQ(completed.substr(completed.size() - after.size()), after);
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(PrintLibraryTest, ALayoutNamesItsOwnOutputFile)
{
    accept();
    printOnce();
    std::string layout = read("PelkView.lay");
    // Inserted straight after the section line, that is, after the first CR LF.
    layout.insert(layout.find("\r\n") + 2, "output=named.pdf\r\n");
    std::ofstream("PelkView.lay", std::ios::binary) << layout;
    accept();
    printOnce();
    ASSERT_EQ(dialog_->proposals().size(), 2u);
    // The second print proposes named.pdf, taken from the layout, in the current folder.
    EXPECT_EQ(dialog_->proposals()[1], QString::fromStdString((folder_ / "named.pdf").string()));
    EXPECT_EQ(read("named.pdf").substr(0, 4), "%PDF");
}

TEST_F(PrintLibraryTest, RepeatedLoadPrintUnloadCyclesInOneProcess)
{
    // Each cycle loads, prints and unloads the library again, and every cycle must still print and
    // read object 2's text.
    for (int cycle = 0; cycle < 3; ++cycle) {
        accept();
        recorder_.calls.clear();
        printOnce();
        EXPECT_EQ(printed_, 1) << "cycle " << cycle;
        EXPECT_EQ(textCalls(2).size(), 2u);
    }
}

TEST_F(PrintLibraryTest, ASectionLineIsReadAsMeantAndNeverAddedTwice)
{
    // A blank after the section line, a byte-order mark before it, lines
    // ended by CR alone, another case: each still places the picture.
    for (const std::string& layout :
         {std::string("[Pelk_VIEW] \r\nobject=1 1 20 20 100 50\r\n"),
          std::string("\xEF\xBB\xBF[Pelk_VIEW]\r\nobject=1 1 20 20 100 50\r\n"),
          std::string("[Pelk_VIEW]\robject=1 1 20 20 100 50\r"), std::string(" [pelk_view]\nobject=1 1 20 20 100 50")}) {
        write("PelkView.lay", layout);
        recorder_.messages.clear();
        accept();
        printOnce();
        EXPECT_TRUE(recorder_.messages.empty()) << layout;
        EXPECT_NEAR(recorder_.pictureSize.width(), 100 * 300 / 25.4, 1.0) << layout;
        const std::string after = read("PelkView.lay");
        // The second find searches past the first VIEW]; npos means the section line was not
        // written twice. The iew] search covers the lowercase section.
        EXPECT_EQ(after.find("VIEW]", after.find("VIEW]") + 1), std::string::npos) << after;
        EXPECT_EQ(after.find("iew]", after.find("iew]") + 1), std::string::npos) << after;
        // The layout was completed: object 5 was added at 170 mm.
        EXPECT_NE(after.find("object=5 1 170"), std::string::npos) << after;
    }

    // What still does not parse is told, and the file is left as it is.
    const std::string broken = "[Pelk_VIEW\r\nobject=1 1 20 20 100 50\r\n";
    write("PelkView.lay", broken);
    recorder_.messages.clear();
    accept();
    printOnce();
    ASSERT_EQ(recorder_.messages.size(), 1u);
    // Lines in the message are separated by \n, whatever line ends the file used.
    EXPECT_NE(recorder_.messages[0].find("[Pelk_VIEW\nobject=1 1 20 20 100 50"), std::string::npos)
        << recorder_.messages[0];
    EXPECT_EQ(read("PelkView.lay"), broken);
}

TEST_F(PrintLibraryTest, TheMessageOfLinesNotUnderstoodShowsTenEscapedAndCountsTheRest)
{
    // The first bad line holds a 0x01 and a NUL; 4,999 more follow, 5,000 in all.
    std::string layout = std::string("[Pelk_VIEW]\r\nbad\x01line") + '\0' + "after the NUL\r\n";
    for (int line = 0; line < 4999; ++line)
        layout += "bad line " + std::to_string(line) + "\r\n";
    write("PelkView.lay", layout);
    accept();
    printOnce();
    EXPECT_EQ(printed_, 1);
    ASSERT_EQ(recorder_.messages.size(), 1u);
    const std::string& message = recorder_.messages[0];
    EXPECT_NE(message.find("bad\\x01line\\x00after the NUL\n"), std::string::npos) << message;
    EXPECT_NE(message.find("bad line 8\nand 4990 more"), std::string::npos) << message;
    EXPECT_EQ(message.find("bad line 9"), std::string::npos) << message;
}

// Each page gets the default layout made for it, and a layout stored on
// another page is fitted to the one chosen; every line written reads back.
TEST_F(PrintLibraryTest, SmallPagesAndBothOrientationsGetALayoutThatFitsAndReadsBack)
{
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        std::filesystem::remove("PelkView.lay");
        for (int print = 0; print < 2; ++print) {
            recorder_.messages.clear();
            recorder_.pictureSize = {};
            // A6 is 105 by 148 mm, so the default layout must fit a small page while keeping the
            // picture over 20 mm high.
            acceptPage(QPageSize::A6, orientation);
            printOnce();
            EXPECT_EQ(printed_, 1);
            // Each orientation's second print reads back the layout its first print stored, with
            // no message.
            EXPECT_TRUE(recorder_.messages.empty()) << recorder_.messages.front();
            EXPECT_GT(recorder_.pictureSize.height(), 20 * 300 / 25.4) << orientation;
        }
    }

    // Stored on A4 portrait, printed on A4 landscape: shrunk, said once.
    std::filesystem::remove("PelkView.lay");
    acceptPage(QPageSize::A4, QPageLayout::Portrait);
    printOnce();
    const std::string portrait = read("PelkView.lay");
    // On A4 portrait (h 297) the row of squares starts at h - 100 = 197.
    EXPECT_NE(portrait.find("object=2 1 20 197 50 50\r\n"), std::string::npos) << portrait;
    recorder_.messages.clear();
    acceptPage(QPageSize::A4, QPageLayout::Landscape);
    printOnce();
    EXPECT_EQ(printed_, 1);
    ASSERT_EQ(recorder_.messages.size(), 1u);
    // The one message names the page it was fitted to.
    EXPECT_NE(recorder_.messages[0].find("297 x 210 mm"), std::string::npos) << recorder_.messages[0];
    // (20, 20, 190, 197) times 210 / 247, the bottom of the texts.
    EXPECT_NEAR(recorder_.pictureSize.height(), 150 * 300 / 25.4, 1.0);
    // The fitting applies to this print only; the stored portrait layout is unchanged.
    EXPECT_EQ(read("PelkView.lay"), portrait) << "the user's layout is kept";
}

// The page goes whole or not at all: a disk that fills up while the PDF is
// written keeps the old file, and the reason is told.
TEST_F(PrintLibraryTest, AFullDiskKeepsTheOldPdfAndSaysWhy)
{
    std::filesystem::create_directory("full");
    // Needs the right to mount; where that is missing, the test is skipped.
    if (::mount("tmpfs", "full", "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        // MNT_DETACH detaches the mount even if something still uses it.
        ~Unmount() { ::umount2("full", MNT_DETACH); }
    } unmount;
    write("full/PelkView.pdf", "old");
    {
        std::ofstream filler("full/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Fills the 64 KiB filesystem in 4 KiB blocks until a write or a flush fails.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    accept(QStringLiteral("full/PelkView.pdf"));
    printOnce();
    EXPECT_EQ(printed_, 0);
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_NE(recorder_.messages[0].find((folder_ / "full/PelkView.pdf").string()), std::string::npos);
    EXPECT_NE(recorder_.messages[0].find("No space left on device"), std::string::npos) << recorder_.messages[0];
    EXPECT_EQ(read("full/PelkView.pdf"), "old");
    // Only PelkView.pdf and filler remain: no partial file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("full"), {}), 2) << "nothing left beside it";
}

TEST_F(PrintLibraryTest, AWriteCutShortKeepsTheOldPdfAndSaysWhy)
{
    write("PelkView.pdf", "old");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // SIGXFSZ is ignored so that the write past the limit fails with EFBIG instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // 1024 bytes is less than the PDF needs, so its writing is cut short.
    const rlimit small{1024, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    accept();
    printOnce();
    // Restored straight after the print, before any expectation.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(printed_, 0);
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_NE(recorder_.messages[0].find(std::strerror(EFBIG)), std::string::npos) << recorder_.messages[0];
    EXPECT_EQ(read("PelkView.pdf"), "old");
}

// Each failure in the print system's own words: a queue that rejects jobs,
// and one removed between the dialog and the job.
TEST_F(PrintLibraryTest, APrinterThatRejectsTheJobOrIsGoneIsToldByNameAndThePrintFails)
{
    if (!std::filesystem::exists("/usr/sbin/cupsd"))
        GTEST_SKIP() << "cupsd is not installed (Debian's cups-daemon): no queue to reject the job";
    // Refuser does not accept jobs; Vanish accepts them but is removed from inside DefaultLayout,
    // after the dialog has chosen it.
    PrivateCupsServer server(folder_ / "cups", {{"Refuser", false}, {"Vanish", true}});
    if (!server.problem.empty())
        GTEST_SKIP() << server.problem;
    const auto printOn = [&](const char* queue, const char* reason) {
        rm::ScriptedPrintDialog::Answer onPrinter;
        onPrinter.printer = QString::fromUtf8(queue);
        dialog_->queueAnswer(onPrinter);
        recorder_.messages.clear();
        printOnce();
        EXPECT_EQ(printed_, 0) << queue;
        ASSERT_EQ(recorder_.messages.size(), 1u) << queue;
        // The message quotes the queue name and carries the print system's own reason.
        EXPECT_NE(recorder_.messages[0].find("\"" + std::string(queue) + "\""), std::string::npos)
            << recorder_.messages[0];
        EXPECT_NE(recorder_.messages[0].find(reason), std::string::npos) << recorder_.messages[0];
    };
    printOn("Refuser", "not accepting jobs");
    recorder_.onDefaultLayout = [&] { EXPECT_TRUE(server.remove("Vanish")); };
    printOn("Vanish", "The printer or class does not exist.");
    // Neither failed print stored a layout.
    EXPECT_FALSE(std::filesystem::exists("PelkView.lay")) << "a failed print stores no layout";
}

} // namespace
