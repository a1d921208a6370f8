/*
 * Drives the recorder's demo-setup, colour and about dialogs against a started virtual scope. It
 * checks what the dialogs show, how a screen reader names their controls, and what OK, Cancel and
 * closing copy into the scope. The fixture registers a listener that logs each broadcast as a code
 * and group pair, and clears the log after Startup so that only the dialogs' broadcasts remain. A
 * modal dialog is driven by handing whenModalShown a callback before the Run function; the
 * callback acts on the dialog once it shows. messages_ records message texts and shell_ feeds
 * queued answers to the colour picker.
 */
#include "AccessibleNames.h"
#include "DemoSetupForm.h"
#include "DialogTestSupport.h"
#include "MessageBoxes.h"
#include "NumEdit.h"
#include "RecorderDialogs.h"
#include "ShellSeams.h"
#include "VirtualDriverVornRM.h"
#include "VirtualScopeVornRM.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Counts the scope's broadcasts with the group each came with.
class RecorderDialogsTest : public ::testing::Test {
protected:
    RecorderDialogsTest() {
        // The application object must exist before any widget is built.
        dialogTestApp();
        // The code is stored as an int so that whole logs compare against plain pair lists.
        scope_.RegisterListener(99, this, [this](TScopeNotifyCode code, int& group) {
            notified_.push_back({static_cast<int>(code), group});
        });
        scope_.Startup();
        notified_.clear();
    }
    // Unregistering here, before the members are destroyed, leaves the scope no callback into a
    // finished fixture.
    ~RecorderDialogsTest() override { scope_.UnregisterListener(this); }

    static TNumEditVorn* edit(QWidget& dialog, const char* name) { return dialog.findChild<TNumEditVorn*>(name); }
    static void press(QWidget& dialog, const char* button) { dialog.findChild<QAbstractButton*>(button)->click(); }

    rm::ScriptedMessages messages_;
    rm::ScriptedShell shell_;
    TVirtualScopeVornRM scope_;
    std::vector<std::pair<int, int>> notified_;
};

TEST_F(RecorderDialogsTest, DemoSetupShowsTheScopesValuesAndItsTexts) {
    scope_.SetPeriodA(11);
    scope_.SetPeriodB(22);
    scope_.SetAmplitudeA(33);
    scope_.SetAmplitudeB(44);
    scope_.SetNoiseA(55);
    scope_.SetNoiseB(66);
    TDemoSetupForm form;
    // Until SetVirtualScope links the form to a scope, its edits show the design's values.
    EXPECT_EQ(edit(form, "PeriodChannelA")->text(), "300");  // the design's, until linked
    form.SetVirtualScope(scope_);
    EXPECT_EQ(form.windowTitle(), "Demo setup");
    EXPECT_EQ(edit(form, "PeriodChannelA")->text(), "11");
    EXPECT_EQ(edit(form, "PeriodChannelB")->text(), "22");
    EXPECT_EQ(edit(form, "AmpChannelA")->text(), "33");
    EXPECT_EQ(edit(form, "AmpChannelB")->text(), "44");
    EXPECT_EQ(edit(form, "NoiseChannelA")->text(), "55");
    EXPECT_EQ(edit(form, "NoiseChannelB")->text(), "66");
    EXPECT_EQ(form.findChild<QLabel*>("PeriodLabel")->text(), "Period");
    EXPECT_EQ(form.findChild<QLabel*>("PeriodLabel")->toolTip(), "Set the demo waveform period");
    EXPECT_EQ(form.findChild<QLabel*>("PeriodUnitLabel")->text(), "mS");
    EXPECT_EQ(form.findChild<QLabel*>("ChannelBLabel")->text(), "Channel B");
}

// A screen reader reads each edit by its row and column labels.
TEST_F(RecorderDialogsTest, DemoSetupEditsAreNamedByTheirLabels) {
    TDemoSetupForm form;
    const auto spoken = [&form](const char* name) {
        return QAccessible::queryAccessibleInterface(edit(form, name))->text(QAccessible::Name);
    };
    EXPECT_EQ(spoken("AmpChannelA"), "Amplitude Channel A");
    EXPECT_EQ(spoken("AmpChannelB"), "Amplitude Channel B");
    EXPECT_EQ(spoken("PeriodChannelA"), "Period Channel A");
    EXPECT_EQ(spoken("PeriodChannelB"), "Period Channel B");
    EXPECT_EQ(spoken("NoiseChannelA"), "Noise Channel A");
    EXPECT_EQ(spoken("NoiseChannelB"), "Noise Channel B");
    // The label is the buddy of channel A's edit in its row.
    EXPECT_EQ(form.findChild<QLabel*>("NoiseLabel")->buddy(), edit(form, "NoiseChannelA"));
}

// Both dialogs as the main window shows them.
TEST_F(RecorderDialogsTest, DemoAndColourDialogsTellEveryControlApart) {
    // The preset fault makes the check fail if the dialog never appears and the callback never
    // runs. Each callback records the dialog's faults, then presses the cancel button named for
    // that dialog.
    std::vector<std::string> faults = {"not shown"};
    const auto check = [&faults](const char* cancel) {
        return [&faults, cancel](QWidget& dialog) {
            faults = accessible_names::namesNotToldApart(dialog);
            press(dialog, cancel);
        };
    };
    whenModalShown(check("Button2"));
    RunDemoSetup(nullptr, scope_);
    EXPECT_EQ(faults, std::vector<std::string>{}) << "demo setup";
    faults = {"not shown"};
    whenModalShown(check("fButtonCancel"));
    RunColorSetup(nullptr, scope_);
    EXPECT_EQ(faults, std::vector<std::string>{}) << "colour settings";
}

TEST_F(RecorderDialogsTest, DemoSetupOkTakesTheRoundedValuesAndAnnouncesThem) {
    whenModalShown([](QWidget& dialog) {
        edit(dialog, "PeriodChannelA")->setText("86400000");
        // A comma is taken as the decimal point. 12.5 rounds half to even to 12, and 7.6 rounds to
        // 8. The upper bounds 86400000 and 20000000 are accepted.
        edit(dialog, "PeriodChannelB")->setText("12,5");  // rounds to the even 12
        edit(dialog, "AmpChannelA")->setText("0");
        edit(dialog, "AmpChannelB")->setText("20000000");
        edit(dialog, "NoiseChannelA")->setText("7.6");
        edit(dialog, "NoiseChannelB")->setText("0");
        press(dialog, "Button1");
    });
    RunDemoSetup(nullptr, scope_);
    EXPECT_EQ(scope_.PeriodA(), 86400000);
    EXPECT_EQ(scope_.PeriodB(), 12);
    EXPECT_EQ(scope_.AmplitudeA(), 0);
    EXPECT_EQ(scope_.AmplitudeB(), 20000000);
    EXPECT_EQ(scope_.NoiseA(), 8);
    EXPECT_EQ(scope_.NoiseB(), 0);
    // A single broadcast, code 2 with group 255, announces all six values; no message box appears.
    EXPECT_EQ(notified_, (std::vector<std::pair<int, int>>{{2, 255}}));
    EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(RecorderDialogsTest, DemoSetupCancelChangesNothing) {
    whenModalShown([](QWidget& dialog) {
        edit(dialog, "PeriodChannelA")->setText("5");
        press(dialog, "Button2");
    });
    RunDemoSetup(nullptr, scope_);
    // PeriodA keeps the started scope's 1000, and nothing is broadcast.
    EXPECT_EQ(scope_.PeriodA(), 1000);
    EXPECT_TRUE(notified_.empty());
}

// A refused field is named with the values it takes.
TEST_F(RecorderDialogsTest, DemoSetupRefusesWhatIsOutOfBoundsNamingTheField) {
    whenModalShown([this](QWidget& dialog) {
        const auto refused = [&](const char* name, const char* text, const char* message) {
            edit(dialog, name)->setText(text);
            press(dialog, "Button1");
            // A refused field keeps the dialog open, takes the focus and adds one message naming
            // the field and its range.
            EXPECT_TRUE(dialog.isVisible()) << name << " " << text;
            EXPECT_EQ(dialog.focusWidget(), edit(dialog, name));
            ASSERT_FALSE(messages_.texts().empty());
            EXPECT_EQ(messages_.texts().back(), message) << name << " " << text;
        };
        const char* amplitudeA = "Amplitude Channel A: please enter a number from 0 to 20000000 mV.";
        refused("AmpChannelA", "", amplitudeA);
        refused("AmpChannelA", "abc", amplitudeA);
        refused("AmpChannelA", "-", amplitudeA);
        refused("AmpChannelA", "-1", amplitudeA);
        refused("AmpChannelA", "20000000.5", amplitudeA);
        edit(dialog, "AmpChannelA")->setText("100");
        const char* periodB = "Period Channel B: please enter a number from 1 to 86400000 mS.";
        refused("PeriodChannelB", "0", periodB);
        // 0.6 is refused even though it would round to 1, so the range is checked on the number as
        // typed.
        refused("PeriodChannelB", "0.6", periodB);
        refused("PeriodChannelB", "86400001", periodB);
        edit(dialog, "PeriodChannelB")->setText("1");
        refused("NoiseChannelA", "3000000000", "Noise Channel A: please enter a number from 0 to 20000000 mV.");
        edit(dialog, "NoiseChannelA")->setText("0");
        press(dialog, "Button1");
    });
    RunDemoSetup(nullptr, scope_);
    // The nine messages are five for amplitude A, three for period B and one for noise A. Only the
    // last OK is accepted and broadcast.
    EXPECT_EQ(messages_.texts().size(), 9u);
    EXPECT_EQ(scope_.AmplitudeA(), 100);
    EXPECT_EQ(scope_.PeriodB(), 1);
    EXPECT_EQ(notified_.size(), 1u);
}

TEST_F(RecorderDialogsTest, ColorSetupOkCopiesTheFourColoursAndAnnouncesThem) {
    scope_.SetGridBrightness(50);
    shell_.queueColor(QColor(0x10, 0x20, 0x30));
    // Each colour button takes the next queued answer. The nullopt stands for a cancelled picker,
    // so channel B keeps its value.
    shell_.queueColor(std::nullopt);
    shell_.queueColor(QColor(0xFF, 0xFF, 0xFF));
    whenModalShown([](QWidget& dialog) {
        press(dialog, "fButtonSetColorA");
        press(dialog, "fButtonSetColorB");  // cancelled
        press(dialog, "fButtonSetColorGrid");
        press(dialog, "fButtonOK");
    });
    RunColorSetup(nullptr, scope_);
    // Colours are stored with red in the lowest byte, so (0x10, 0x20, 0x30) becomes 0x302010.
    EXPECT_EQ(scope_.ColorChannelA(), 0x302010u);
    EXPECT_EQ(scope_.ColorChannelB(), 0x00FFFFu);
    EXPECT_EQ(scope_.ColorGrid(), 0xFFFFFFu);
    // The grid colour goes through the setter, which scales it by the brightness of 50, a factor
    // of 0.5.
    EXPECT_EQ(scope_.RealGridColor(), TVirtualScopeVornRM::ScaleColor(0xFFFFFF, 0.5));  // through the setter
    EXPECT_EQ(scope_.BackgroundColor(), 0u);
    // OK sends one broadcast, code 2 with group 14.
    EXPECT_EQ(notified_, (std::vector<std::pair<int, int>>{{2, 14}}));
}

TEST_F(RecorderDialogsTest, ColorSetupCancelledOrClosedChangesNothing) {
    // Both ways out are tried: the Cancel button and closing the window.
    for (const bool close : {false, true}) {
        shell_.queueColor(QColor(Qt::red));
        whenModalShown([close](QWidget& dialog) {
            press(dialog, "fButtonSetColorBackground");
            if (close)
                dialog.close();
            else
                press(dialog, "fButtonCancel");
        });
        RunColorSetup(nullptr, scope_);
    }
    // The red picked for the background is dropped either way, and nothing is broadcast.
    EXPECT_EQ(scope_.BackgroundColor(), 0u);
    EXPECT_TRUE(notified_.empty());
}

TEST_F(RecorderDialogsTest, AboutShowsTheProgramVersionAndTheDriversTexts) {
    TVirtualDriverVornRM driver;
    whenModalShown([&driver](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About");
        EXPECT_EQ(dialog.findChild<QLabel*>("DeviceObtainedVersionLabel")->text(), "1.00");
        // The USB version and the serial number shown are the driver's own texts.
        EXPECT_EQ(dialog.findChild<QLabel*>("USBObtainedVersionLabel")->text(),
                  QString::fromStdString(driver.USBDriverVersion()));
        EXPECT_EQ(dialog.findChild<QLabel*>("DeviceSerialNumberLabel")->text(),
                  QString::fromStdString(driver.DeviceSerialNumber()));
        EXPECT_TRUE(dialog.findChild<QLabel*>("DeviceSerialNumberLabel")->isVisible());
        dialog.close();  // like OK
    });
    RunRecorderAbout(nullptr, driver);
    // The about box only shows information and broadcasts nothing.
    EXPECT_TRUE(notified_.empty());
}

} // namespace
