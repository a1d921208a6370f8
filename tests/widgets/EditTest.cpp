/*
 * Drives the number, voltage and duration line edits with simulated keys through QTest and reads
 * back their value, text and text colour. Each test builds fresh widgets on the WidgetTest
 * fixture, and typeAndEnter clears the field, types and presses Return, which is the key that
 * commits a typed text. A committed text shows in the application palette's text colour, while an
 * edited but uncommitted text turns blue. Texts put in with setText skip the per-key character
 * filter, so they reach the parsers with input that typing could not produce.
 */
#include "LongerTimeEdit.h"
#include "NumEdit.h"
#include "NumberText.h"
#include "VoltageValueEdit.h"
#include "WidgetTestApp.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the Active Text role of the edit's own palette, which the edits change to mark uncommitted
// text; comparing it with windowText tells whether that marking is on.
QColor textColor(const QLineEdit& edit) {
    return edit.palette().color(QPalette::Active, QPalette::Text);
}

// Committed text is compared against the application-wide palette rather than a fixed colour, so
// the check does not depend on the style in use.
QColor windowText() {
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

// Types `text` and presses Enter.
void typeAndEnter(QLineEdit& edit, const QString& text) {
    // Clearing first makes each case start from an empty field, because keyClicks inserts at the
    // cursor instead of replacing the text.
    edit.clear();
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}

class Edits : public WidgetTest {};

// The parser takes either '.' or ',' as the decimal point and an exponent; the loop checks that
// empty, sign-only, doubly separated, overflowing (1e400 exceeds a double) and trailing-garbage
// texts give an empty optional instead of a partial number.
TEST_F(Edits, TextToNumberTakesPointOrComma) {
    EXPECT_EQ(rm::StrToFloatAnySeparator("1.5"), 1.5);
    EXPECT_EQ(rm::StrToFloatAnySeparator("1,5"), 1.5);
    EXPECT_EQ(rm::StrToFloatAnySeparator("-0,25"), -0.25);
    EXPECT_EQ(rm::StrToFloatAnySeparator(QString("2e3")), 2000);
    for (const char* bad : {"", "-", "1.2.3", "1,2.3", "1e400", "abc", "1.5x"})
        EXPECT_FALSE(rm::StrToFloatAnySeparator(bad).has_value()) << bad;
}

// Voltage() is in millivolts: a bare number is volts and m or u scale it, so "1.5" gives 1500 and
// "5u" gives 0.005. A plain volt text with more decimals than millivolts resolve is rounded:
// 0.0015 and 0.0025 both give 2.
TEST_F(Edits, VoltageCommitsOnEnterOnly) {
    TVoltageValueEditVorn edit;
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const std::vector<std::pair<QString, double>> typed = {
        {"1.5", 1500}, {"250m", 250}, {"0.5m", 0.5}, {"-2", -2000}, {"0.0015", 2}, {"5u", 0.005}, {"0.0025", 2}};
    for (const auto& [text, millivolts] : typed) {
        typeAndEnter(edit, text);
        EXPECT_EQ(edit.Voltage(), millivolts) << text.toStdString();
        EXPECT_EQ(textColor(edit), windowText());
        EXPECT_EQ(edit.text(), text);  // the commit does not rewrite the text
    }

    // Typing without Enter turns the text blue and leaves Voltage() at the last committed value, 2
    // from the table's final row.
    edit.clear();
    QTest::keyClicks(&edit, "3");
    EXPECT_EQ(textColor(edit), QColor(Qt::blue));
    EXPECT_EQ(edit.Voltage(), 2);
    QTest::keyClick(&edit, Qt::Key_Left);  // moving on keeps it not taken
    EXPECT_EQ(textColor(edit), QColor(Qt::blue));
    QTest::keyClick(&edit, Qt::Key_Enter);  // the keypad's Enter commits too
    EXPECT_EQ(edit.Voltage(), 3000);
    EXPECT_EQ(textColor(edit), windowText());
}

// Moving through the edits marks nothing; only a key that changes the text does.
TEST_F(Edits, OnlyAKeyThatChangesTheTextMarksItNotTaken) {
    // Both widgets share the TCommitEditVorn base, so one loop checks the same marking rule on
    // each; Key_X is included because both edits drop 'x' when typed, so it changes nothing.
    TVoltageValueEditVorn voltage;
    TLongerTimeEditVornRM duration;
    voltage.setVoltage(250);
    duration.setTimeValue(1500);
    for (TCommitEditVorn* edit : std::initializer_list<TCommitEditVorn*>{&voltage, &duration}) {
        const QString shown = edit->text();
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_X})
            QTest::keyClick(edit, key);
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);  // selects
        EXPECT_EQ(edit->text(), shown);
        EXPECT_EQ(textColor(*edit), windowText()) << shown.toStdString();
        EXPECT_FALSE(edit->isUncommitted());

        // Backspace at the end deletes the last character, the first key in this loop that alters
        // the text, so only now does the edit turn blue and report isUncommitted.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(textColor(*edit), QColor(Qt::blue)) << shown.toStdString();
        EXPECT_TRUE(edit->isUncommitted());
    }
}

// Empty, unit-only, sign-only and malformed typed texts leave the committed 100 mV in place and
// stay in the field as typed.
TEST_F(Edits, VoltageBadInputKeepsValueAndText) {
    TVoltageValueEditVorn edit;
    edit.setVoltage(100);
    for (const QString bad : {"", "m", "-", "-m", "1.m", "1.2.3", "u"}) {
        typeAndEnter(edit, bad);
        EXPECT_EQ(edit.Voltage(), 100) << bad.toStdString();
        EXPECT_EQ(edit.text(), bad);
        if (!bad.isEmpty()) {
            EXPECT_EQ(textColor(edit), QColor(Qt::blue));
        }
    }
    // Pasted texts are not filtered.
    for (const QString bad : {"1e400", "abc", "1e400m", "1e308"}) {
        // setText brings in letters, exponents and commas that typing cannot; 1e400 overflows a
        // double, and 1e308 is rejected as well although it fits one.
        edit.setText(bad);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.Voltage(), 100) << bad.toStdString();
    }
    // A comma is dropped when typed but accepted here by the parser, so "1,5" commits 1.5 V, which
    // is 1500 mV.
    edit.setText("1,5");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Voltage(), 1500);
    // The n suffix is nanovolts: 7 nV is 7e-6 mV, compared with EXPECT_DOUBLE_EQ because the
    // scaling is done in floating point.
    edit.setText("7n");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit.Voltage(), 7e-6);
}

// The shown text is volts without a unit letter, or millivolts with an m suffix. The boundary rows
// pin the choice: 999 gives "999m", 999.4 gives "0.999", 999.5 rounds up to "1", and anything
// below half a microvolt shows as "0m".
TEST_F(Edits, VoltageTextFromValue) {
    TVoltageValueEditVorn edit;
    const std::vector<std::pair<double, QString>> shown = {
        {2000, "2"}, {1500, "1.5"}, {1000, "1"}, {999, "999m"}, {1, "1m"}, {-250.5, "-250.5m"},
        {999.4, "0.999"}, {999.5, "1"}, {-1500, "-1.5"}, {0.0004, "0m"}, {0.0015, "0.002m"}};
    for (const auto& [millivolts, text] : shown) {
        edit.setVoltage(millivolts);
        EXPECT_EQ(edit.text(), text) << millivolts;
    }
    edit.setVoltage(0.0015);
    EXPECT_EQ(edit.Voltage(), 0.002);  // kept to a microvolt

    // Typing a key first turns the text blue, so the check below can see whether setVoltage clears
    // that marking.
    QTest::keyClicks(&edit, "5");
    edit.setVoltage(10);
    EXPECT_EQ(textColor(edit), QColor(Qt::blue));  // setting from code leaves the colour
}

TEST_F(Edits, TypedCharactersOutsideTheSetAreDropped) {
    TVoltageValueEditVorn voltage;
    QTest::keyClicks(&voltage, "1a,2x.5 mMuh");
    EXPECT_EQ(voltage.text(), "12.5mu");
    QTest::keyClick(&voltage, Qt::Key_Backspace);
    EXPECT_EQ(voltage.text(), "12.5m");

    TLongerTimeEditVornRM duration;
    QTest::keyClicks(&duration, "1h2m3s4ms5u,x");
    EXPECT_EQ(duration.text(), "1h2m3s4ms5");

    TNumEditVorn number;
    QTest::keyClicks(&number, "-1.5e3m,");
    EXPECT_EQ(number.text(), "-1.53");

    // Shortcuts do nothing; navigation still works.
    QApplication::clipboard()->setText("999");
    QTest::keyClick(&number, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&number, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(number.text(), "-1.53");
    QTest::keyClick(&number, Qt::Key_Home);
    QTest::keyClick(&number, Qt::Key_Delete);
    EXPECT_EQ(number.text(), "1.53");
}

TEST_F(Edits, KeyUpFollowsTheCommitAndAutoRepeatIsIgnored) {
    TVoltageValueEditVorn edit;
    std::vector<double> seen;
    // OnKeyUp fires on release; the lambda records Voltage() at Return's release, so seen[0] being
    // 4000 shows the commit ran before the signal.
    QObject::connect(&edit, &TFilteredEditVorn::OnKeyUp, [&](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            seen.push_back(edit.Voltage());
    });
    typeAndEnter(edit, "4");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 4000);

    // A held Enter: releases that repeat neither commit nor tell.
    edit.setText("5");
    // A release flagged as autorepeat, as sent while a key is held; ten of them neither commit "5"
    // nor emit OnKeyUp.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
    for (int i = 0; i < 10; ++i)
        QApplication::sendEvent(&edit, &repeated);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(edit.Voltage(), 4000);
    // The real, non-repeating release commits 5 V and emits exactly once more.
    QTest::keyRelease(&edit, Qt::Key_Return);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], 5000);
}

TEST_F(Edits, LeavingWithoutEnterCommitsNothing) {
    QWidget form;
    auto* edit = new TLongerTimeEditVornRM(&form);
    auto* other = new TNumEditVorn(&form);
    other->move(0, 40);
    // The form is shown so setFocus can move focus between its two children, and processEvents
    // delivers the focus change before the checks.
    form.show();
    edit->setTimeValue(1000);
    edit->setFocus();
    // setTimeValue(1000) left "1s" in the field with the cursor at its end, so the typed "5s" is
    // appended, giving "1s5s".
    QTest::keyClicks(edit, "5s");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->TimeValue(), 1000);
    EXPECT_EQ(edit->text(), "1s5s");
    EXPECT_EQ(textColor(*edit), QColor(Qt::blue));
}

// Durations are in milliseconds with h, m, s and ms groups. Repeated groups add ("1h1h" is
// 7,200,000), order does not matter ("30s1m"), fractions scale by their unit ("2.5m" is 150,000),
// and a trailing number without a unit adds nothing ("5" gives 0).
TEST_F(Edits, DurationCommits) {
    TLongerTimeEditVornRM edit;
    const std::vector<std::pair<QString, double>> typed = {
        {"1h30m", 5'400'000}, {"1m30s", 90'000}, {"500ms", 500}, {"1.5s", 1500}, {"1.2345s", 1234},
        {"1.2355s", 1236}, {"2.5m", 150'000}, {"1h1h", 7'200'000}, {"30s1m", 90'000}, {"5", 0},
        {"1.5ms", 1.5}, {"2h.5h", 9'000'000}, {"1..5s", 5000}, {"0s", 0}};
    for (const auto& [text, milliseconds] : typed) {
        // Resetting to -1 before each case makes sure a matching value comes from this commit and
        // not from the previous row.
        edit.setTimeValue(-1);
        typeAndEnter(edit, text);
        EXPECT_EQ(edit.TimeValue(), milliseconds) << text.toStdString();
        EXPECT_EQ(edit.text(), text);
        EXPECT_EQ(textColor(edit), windowText());
    }
}

// Unlike the voltage edit, a rejected duration text is cleared from the field after Enter, while
// the value stays 1500 ms and the edit stays blue.
TEST_F(Edits, DurationBadInputEmptiesTheTextAndKeepsTheValue) {
    TLongerTimeEditVornRM edit;
    edit.setTimeValue(1500);
    for (const QString bad : {"-5s", "h", ".5s", ""}) {
        typeAndEnter(edit, bad);
        EXPECT_EQ(edit.TimeValue(), 1500) << bad.toStdString();
        EXPECT_EQ(edit.text(), "");
    }
    EXPECT_EQ(textColor(edit), QColor(Qt::blue));
    // Four hundred nines overflow a double, so the parse fails and the value is kept.
    edit.setText(QString(400, '9') + "h");  // beyond any number
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.TimeValue(), 1500);
}

// setTimeValue writes the largest units first and does not roll hours into days ("25h1m1s1ms"); a
// negative value shows an empty text; fractions of a millisecond are rounded to the microsecond,
// so 3,599,999.9996 shows "1h". TimeValue() still returns exactly the value set, including -5 and
// the unrounded fractions.
TEST_F(Edits, DurationTextFromValue) {
    TLongerTimeEditVornRM edit;
    const std::vector<std::pair<double, QString>> shown = {
        {5'400'000, "1h30m"}, {3'600'000, "1h"}, {90'500, "1m30s500ms"}, {1500, "1s500ms"},
        {250.5, "250.5ms"}, {0, "0s"}, {-5, ""}, {3'599'999, "59m59s999ms"}, {60'000, "1m"},
        {1000, "1s"}, {999, "999ms"}, {1500.7, "1s500.7ms"}, {90'061'001, "25h1m1s1ms"},
        // Below a millisecond to the microsecond; a group only once its unit is reached.
        {1000.3, "1s0.3ms"}, {61'000.1, "1m1s0.1ms"}, {999.5, "999.5ms"}, {3'599'999.5, "59m59s999.5ms"},
        {59'999.0004, "59s999ms"}, {3'599'999.9996, "1h"}, {0.0004, "0s"}};
    for (const auto& [milliseconds, text] : shown) {
        edit.setTimeValue(milliseconds);
        EXPECT_EQ(edit.text(), text) << milliseconds;
        EXPECT_EQ(edit.TimeValue(), milliseconds);
    }
}

// A time typed with a fraction of a millisecond reads back as typed.
TEST_F(Edits, DurationTypedReadsBackAsTyped) {
    // Commits the typed text, writes its value back through setTimeValue and compares the
    // rewritten text; a fraction of a second comes back split into groups, so "2.25s" becomes
    // "2s250ms".
    TLongerTimeEditVornRM edit;
    const std::vector<std::pair<QString, QString>> readBack = {
        {"1s0.3ms", "1s0.3ms"}, {"1m1s0.1ms", "1m1s0.1ms"}, {"1h0.001ms", "1h0.001ms"}, {"2.25s", "2s250ms"}};
    for (const auto& [typed, shown] : readBack) {
        typeAndEnter(edit, typed);
        edit.setTimeValue(edit.TimeValue());
        EXPECT_EQ(edit.text(), shown) << typed.toStdString();
    }
}

// Without setFloating the text is a whole number rounded half to even: 2.5 gives "2", 3.5 gives
// "4", -2.5 gives "-2". With it the text keeps 15 significant digits, as 1/3 shows.
TEST_F(Edits, NumericEditValues) {
    TNumEditVorn edit;
    edit.setNumValue(2.5);
    EXPECT_EQ(edit.text(), "2");
    edit.setNumValue(3.5);
    EXPECT_EQ(edit.text(), "4");
    edit.setNumValue(-2.5);
    EXPECT_EQ(edit.text(), "-2");
    edit.setFloating(true);
    edit.setNumValue(1.25);
    EXPECT_EQ(edit.text(), "1.25");
    edit.setNumValue(1.0 / 3);
    EXPECT_EQ(edit.text(), "0.333333333333333");

    edit.setNumValueInteger(-70'000);
    EXPECT_EQ(edit.text(), "-70000");
    EXPECT_EQ(edit.NumValueInteger(), -70'000);
    edit.setNumValueWord(65'535);
    EXPECT_EQ(edit.NumValueWord(), 65'535);
    edit.setText("70000");
    // NumValueWord keeps the low 16 bits: 70,000 minus 65,536 is 4,464, while NumValue still reads
    // the full 70,000.
    EXPECT_EQ(edit.NumValueWord(), 70'000 & 0xFFFF);
    EXPECT_EQ(edit.NumValue(), 70'000);

    // NumValue follows the text at once, without Enter, whether the text was typed or set, and
    // accepts a comma.
    edit.clear();
    QTest::keyClicks(&edit, "12.5");
    EXPECT_EQ(edit.NumValue(), 12.5);
    edit.setText("0,75");
    EXPECT_EQ(edit.NumValue(), 0.75);
}

// Texts that do not read leave both getters at the last good value, 42; NumValueInteger also keeps
// 42 for a fractional or beyond-32-bit text, while NumValue moves to 1.5.
TEST_F(Edits, NumericEditKeepsTheLastValueWhileTheTextDoesNotRead) {
    TNumEditVorn edit;
    edit.setNumValueInteger(42);
    for (const QString bad : {"", "-", "1e400", "4.2.1", "x"}) {
        edit.setText(bad);
        EXPECT_EQ(edit.NumValue(), 42) << bad.toStdString();
        EXPECT_EQ(edit.NumValueInteger(), 42) << bad.toStdString();
    }
    edit.setText("1.5");
    EXPECT_EQ(edit.NumValue(), 1.5);
    EXPECT_EQ(edit.NumValueInteger(), 42);  // not a whole number
    edit.setText("99999999999");
    EXPECT_EQ(edit.NumValueInteger(), 42);  // beyond 32 bits
}

} // namespace
