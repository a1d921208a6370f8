#pragma once

class TVirtualScopeVornRM;

namespace Ui {
class MainForm;
}

// What a screen reader reads for the main window's controls, so that no two
// of them sound alike. A control whose painted caption repeats in the window
// ("DC" for both channels, ">" in the trigger and the arm panel) or that
// paints none is named by what it sets and for which channel; the readings
// name their channel before their value. The painted captions stay as they
// are. The names that tell a state (coupling, probe, under/over, relation)
// follow the scope at every Refresh.
class ControlNames {
public:
    // The hints must be set: several controls are named by theirs.
    ControlNames(Ui::MainForm& controls, const TVirtualScopeVornRM& scope);

    void Refresh();

private:
    Ui::MainForm& controls_;
    const TVirtualScopeVornRM& scope_;
};
