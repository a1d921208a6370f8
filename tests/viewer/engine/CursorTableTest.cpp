/*
 * Tests the cursor table against a real engine and index wrapper. It checks how the table names
 * and colours new cursors and keeps at most one time-synchro cursor, copying it into the engine's
 * time origin. It checks how cursors sort around a sample, how a cursor is found near a position
 * at the engine's zoom, how time differences are formatted from a saved index, and how a
 * cursor-times window is made through a factory. The fixture's helper asks the table for a colour
 * before the cursor is added, so each cursor carries the colour offered at that moment.
 */
#include "CursorTable.h"
#include "IndexBuilder.h"
#include "LargeFileWrapper.h"
#include "MessageBoxes.h"
#include "ProgressDisplay.h"
#include "RollModeStream.h"
#include "ViewerTestFiles.h"

#include <gtest/gtest.h>

namespace rm::viewer {
namespace {

// A cursor-times window that only records being shown and counts refreshes into an int owned by
// the test, so the count is shared by every window the factory makes.
struct Window : ICursorTimesWindow {
    explicit Window(int* refreshes) : refreshes_(refreshes) {}
    void Show() override { shown = true; }
    void RefreshTimes() override { ++*refreshes_; }
    bool shown = false;
    int* refreshes_;
};

class CursorTableTest : public ::testing::Test {
protected:
    // Builds a cursor without adding it; because the colour is taken from the table here, it
    // depends on the cursors already added.
    TGeneralCursorObject cursor(int64_t position, const std::string& name, uint8_t type = ctWaveform) {
        TGeneralCursorObject c;
        c.CursorType = type;
        c.SamplePosition = position;
        c.CursorName = name;
        c.CursorColor = table.NextCursorColor();
        return c;
    }

    ScriptedMessages messages;
    TPreviewEnginePelkRM engine;
    TIndexFileWrapperVornRMPrv index{engine};
    TCursorObjectTable table{engine, index};
};

// With C1 and C3 taken, the next name fills the gap as C2. Cursor(1) was built after C1 was added,
// so it holds the colour that came after the first one.
TEST_F(CursorTableTest, NamesAndColoursFollowTheTable) {
    EXPECT_EQ(table.NextCursorName(), "C1");
    EXPECT_EQ(table.NextCursorColor(), 0x00FF00u);
    table.AddCursorObject(cursor(1, "C1"));
    table.AddCursorObject(cursor(2, "C3"));
    table.AddCursorObject(cursor(3, "Start"));
    EXPECT_EQ(table.NextCursorName(), "C2");
    EXPECT_EQ(table.NextCursorColor(), 0x9BFF9Bu);
    EXPECT_EQ(table.Cursor(1).CursorColor, 0xFFFF00u);
}

// The table renames and recolours a time-synchro cursor and sets the engine's origin to its
// sample, 500. A second one is refused with a message and not added. Deleting the synchro cursor
// clears the origin and resets the user's origin value to 0. Deleting index 0 then moves C3 down
// to slot 0 and leaves slot 1 unused.
TEST_F(CursorTableTest, OneTimeOriginAtMostAndDeletingItClearsTheOrigin) {
    table.AddCursorObject(cursor(10, "C1"));
    EXPECT_TRUE(table.AddCursorObject(cursor(500, "C2", ctTimeSynchro)));
    EXPECT_EQ(table.Cursor(1).CursorName, "TimeSynchro");
    EXPECT_EQ(table.Cursor(1).CursorColor, 0xFFFFFFu);
    EXPECT_TRUE(engine.IsTimeOriginSet);
    EXPECT_EQ(engine.TimeOriginSample, 500);
    EXPECT_FALSE(table.AddCursorObject(cursor(700, "C3", ctTimeSynchro)));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Time synchro is already set"});
    EXPECT_EQ(table.CursorObjectsCount(), 2);
    table.AddCursorObject(cursor(20, "C3"));

    engine.TimeOriginUserValue = 12;
    table.DeleteCursorObject(1);
    EXPECT_FALSE(engine.IsTimeOriginSet);
    EXPECT_EQ(engine.TimeOriginUserValue, 0);
    table.DeleteCursorObject(0);
    ASSERT_EQ(table.CursorObjectsCount(), 1);
    EXPECT_EQ(table.Cursor(0).CursorName, "C3");
    EXPECT_FALSE(table.Cursor(1).Used);
    table.DeleteCursorObject(5);  // beyond the count: nothing
    EXPECT_EQ(table.CursorObjectsCount(), 1);
}

// Before 1000, the time-synchro cursor at 300 and C3 at 700 come in rising position order. The
// screen cursor at 200 is in neither list, and C1 at 1500 is the only one after.
TEST_F(CursorTableTest, CursorsBeforeAndAfterAreSortedByPosition) {
    table.AddCursorObject(cursor(1500, "C1"));
    table.AddCursorObject(cursor(200, "C2", ctScreen));
    table.AddCursorObject(cursor(700, "C3"));
    table.AddCursorObject(cursor(300, "C4", ctTimeSynchro));
    EXPECT_EQ(table.CursorsBefore(1000), (std::vector<int>{3, 2}));
    EXPECT_EQ(table.CursorsAfter(1000), (std::vector<int>{0}));
}

// At 10 samples per point, five points are 50 samples. 1049 is 49 away from 1000, so it is found
// as index 0; 1050 is 50 away, so nothing is found.
TEST_F(CursorTableTest, ACursorIsNearWithinFivePoints) {
    engine.SetSamplesPerPoint(10);
    table.AddCursorObject(cursor(1049, "C1"));
    EXPECT_EQ(table.FindCursorNear(1000), 0);
    table.Cursor(0).SamplePosition = 1050;
    EXPECT_FALSE(table.FindCursorNear(1000));
}

// A 4000-sample file at 1000 samples per second gets its index built and saved. Cursors 2000
// samples apart then differ by 2 s exactly, with the sign written first when reversed. A cursor
// against itself gives 0s, and an index past the cursors gives a dash.
TEST_F(CursorTableTest, TimeDifferencesComeFromTheIndex) {
    TempFolder dir;
    RollModeStream s;
    s.SamplesPerSecond(1000);
    s.Samples(4000);
    test::writeWords(dir.file("a.rmd"), s.Words());
    TLargeFileWrapper file;
    ASSERT_EQ(file.OpenFile(dir.file("a.rmd")), kOpenOk);
    TIndexContent content;
    ProgressGauge gauge(nullptr);
    ASSERT_TRUE(BuildIndex(file, content, gauge, [] { return false; }));
    index.SaveIndex(dir.file("a.ind"), content, file);

    table.AddCursorObject(cursor(1000, "C1"));
    table.AddCursorObject(cursor(3000, "C2"));
    bool exact = false;
    EXPECT_EQ(table.CursorTimeDifference(0, 1, exact), " 2s");
    EXPECT_TRUE(exact);
    EXPECT_EQ(table.CursorTimeDifference(1, 0, exact), "- 2s");
    EXPECT_EQ(table.CursorTimeDifference(0, 0, exact), "0s");
    EXPECT_EQ(table.CursorTimeDifference(0, 5, exact), "-");
}

// The factory runs only on the first show; a second show reuses the window. Adding a cursor
// refreshes it while it is shown. After CursorTimesClosed no refresh reaches it, and showing again
// calls the factory anew.
TEST_F(CursorTableTest, TheTimesWindowIsCreatedOnceAndRefreshedWhileShown) {
    int refreshes = 0;
    int created = 0;
    table.SetCursorTimesWindowFactory([&] {
        ++created;
        return std::make_unique<Window>(&refreshes);
    });
    table.AddCursorObject(cursor(1, "C1"));
    EXPECT_EQ(refreshes, 0);  // not shown yet
    table.ShowCursorTimes();
    table.ShowCursorTimes();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(table.CursorTimesDisplayed());
    table.AddCursorObject(cursor(2, "C2"));
    EXPECT_EQ(refreshes, 1);
    table.CursorTimesClosed();
    table.RefreshCursorTimes();
    EXPECT_EQ(refreshes, 1);
    table.ShowCursorTimes();  // reopened: a new window
    EXPECT_EQ(created, 2);
}

} // namespace
} // namespace rm::viewer
