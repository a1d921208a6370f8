/*
 * Sets the accessible names a screen reader reads for the main window's controls. The constructor
 * names some controls from their hints, gives others fixed names, gives the reading labels their
 * names, and then calls Refresh once. Refresh rebuilds the names that carry a state (probe,
 * coupling, under/over, relation) from the scope's current values. Each name passes through
 * setName, so a repeated Refresh announces only names that really changed.
 */
#include "ControlNames.h"

#include "VirtualScopeVornRM.h"
#include "recorder/RecorderStrings.h"
#include "ui_MainForm.h"

#include <string>
#include <utility>

namespace {

namespace S = RecorderStrings;

// Converts the UTF-8 string constants to QString.
QString text(const char* value) { return QString::fromUtf8(value); }

// Setting a name tells a screen reader it changed, so an equal one is not set.
void setName(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// "Coupling channel A: DC"; the bare stem while there is no state to tell.
QString withState(const char* stem, const QString& state) {
    // An empty state leaves just the stem, with no dangling colon.
    return state.isEmpty() ? text(stem) : text(stem) + QStringLiteral(": ") + state;
}

// "Trigger A above".
QString withWord(const char* stem, const char* word) { return text(stem) + ' ' + text(word); }

// ProbeText fills the string passed by reference; trimmed drops surrounding blanks, so an
// all-blank probe text comes back empty and withState falls back to the stem.
QString probeText(const TVirtualScopeVornRM& scope, int channel) {
    std::string probe;
    scope.ProbeText(channel, probe);
    return QString::fromStdString(probe).trimmed();
}

} // namespace

ControlNames::ControlNames(Ui::MainForm& controls, const TVirtualScopeVornRM& scope)
    : controls_(controls), scope_(scope) {
    Ui::MainForm& u = controls_;
    // Controls that show no text of their own (or only "...", "+", "GND")
    // would be read by the title of their group or by a caption that repeats;
    // their hints say what they set.
    QWidget* const namedByHint[] = {
        u.GridBrightness,   u.SmpScrollBar,       u.DSPScrollBar,     u.SaveFileBrowseButton,
        u.LongerTimeEditVornRM1, u.SweepMinimum,  u.SweepMaximum,     u.SweepAverage,
        u.SlideUpButtonA,   u.SlideUpButtonB,     u.SlideDownButtonA, u.SlideDownButtonB,
        u.GNDButtonA,       u.GNDButtonB,         u.DensityUpButtonA, u.DensityUpButtonB,
        u.DensityDownButtonA, u.DensityDownButtonB,
    };
    // The hint is copied only here; a later change of a control's tooltip does not change its
    // name.
    for (QWidget* widget : namedByHint)
        setName(widget, widget->toolTip());
    // Names that never change with the scope's state.
    const std::pair<QWidget*, const char*> names[] = {
        {u.SaveFileEdit, S::NameSaveFileEdit},
        {u.VerticalSlideA, S::NameVerticalSlideA},
        {u.VerticalSlideB, S::NameVerticalSlideB},
        {u.TriggerAVoltageValueEditVorn1, S::NameTriggerLevelA},
        {u.TriggerBVoltageValueEditVorn1, S::NameTriggerLevelB},
        {u.ArmAVoltageValueEditVorn1, S::NameArmLevelA},
        {u.ArmBVoltageValueEditVorn1, S::NameArmLevelB},
        {u.TriggerAButtonVorn1, S::NameTriggerSourceA},
        {u.TriggerBButtonVorn1, S::NameTriggerSourceB},
        {u.ArmAButtonVorn1, S::NameArmSourceA},
        {u.ArmBButtonVorn1, S::NameArmSourceB},
        {u.ArmExtButtonVorn1, S::NameArmSourceExternal},
    };
    for (const auto& [widget, name] : names)
        setName(widget, text(name));
    // The value labels get their channel name through setReadingName rather than through an
    // accessible name.
    const std::pair<TSafeLabel*, const char*> readings[] = {
        {u.TimeVoltageA, S::NameVoltageA},
        {u.TimeVoltageB, S::NameVoltageB},
        {u.DensityA, S::NameDeflectionA},
        {u.DensityB, S::NameDeflectionB},
        {u.TriggerLevelVoltageA, S::NameTriggerLevelReadingA},
        {u.TriggerLevelVoltageB, S::NameTriggerLevelReadingB},
    };
    for (const auto& [label, name] : readings)
        label->setReadingName(text(name));
    // Fills the state-bearing names at once, so none is empty before the first notification.
    Refresh();
}

// TMainForm::ScopeChanged calls this on every scope notification.
void ControlNames::Refresh() {
    Ui::MainForm& u = controls_;
    const TVirtualScopeVornRM& scope = scope_;
    // true selects the DC caption, false the AC caption.
    const auto coupling = [](bool dc) { return text(dc ? S::CouplingDC : S::CouplingAC); };
    // true selects the under word, false the over word.
    const auto level = [](bool under) { return under ? S::NameLevelUnder : S::NameLevelOver; };
    setName(u.ProbeButtonA, withState(S::NameProbeA, probeText(scope, TVirtualScopeVornRM::kChannelA)));
    setName(u.ProbeButtonB, withState(S::NameProbeB, probeText(scope, TVirtualScopeVornRM::kChannelB)));
    setName(u.ACDCButtonA, withState(S::NameCouplingA, coupling(scope.SourceACDC_A())));
    setName(u.ACDCButtonB, withState(S::NameCouplingB, coupling(scope.SourceACDC_B())));
    setName(u.TriggerAUnderOverButton, withWord(S::NameTriggerUnderOverA, level(scope.TriggerUnderA())));
    setName(u.TriggerBUnderOverButton, withWord(S::NameTriggerUnderOverB, level(scope.TriggerUnderB())));
    // A true TriggerRelation reads as And, false as Or.
    setName(u.TriggerRelationButton,
            withState(S::NameTriggerRelation,
                      text(scope.TriggerRelation() ? S::TriggerRelationAnd : S::TriggerRelationOr)));
    setName(u.ArmAUnderOverButton, withWord(S::NameArmUnderOverA, level(scope.ARMUnderA())));
    setName(u.ArmBUnderOverButton, withWord(S::NameArmUnderOverB, level(scope.ARMUnderB())));
    // The external arm source uses its own pair of words rather than the level lambda.
    setName(u.ArmExtUnderOverButton, withWord(S::NameArmUnderOverExternal,
                                              scope.ARMUnderExternal() ? S::NameExternalUnder
                                                                       : S::NameExternalOver));
}
