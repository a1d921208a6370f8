#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class TDemoSetupForm;
}
class QLabel;
class TNumEditVorn;
class TVirtualScopeVornRM;

// The six parameters of the demo waveform as the dialog hands them back.
struct TDemoWaveform {
    int32_t periodA = 0, periodB = 0;
    int32_t amplitudeA = 0, amplitudeB = 0;
    int32_t noiseA = 0, noiseB = 0;
};

// "Demo setup": period (mS), amplitude and noise (mV) of both demo channels.
// Setting the scope shows its current values; OK is taken only when every
// field holds a number within its bounds (rounded to a whole one), else a box
// names the first field that does not and the values it takes, and the dialog
// stays open. The dialog changes nothing outside itself: the caller reads
// Values.
class TDemoSetupForm : public QDialog {
    Q_OBJECT

public:
    explicit TDemoSetupForm(QWidget* parent = nullptr);
    ~TDemoSetupForm() override;

    void SetVirtualScope(TVirtualScopeVornRM& scope);
    // The six values as they stand; valid after the dialog closed with OK.
    TDemoWaveform Values() const;

    void accept() override;

private:
    struct Bounds {
        int32_t lowest, highest;
    };
    // Amplitude and noise go up to half the height of the widest screen (4
    // divisions of 5 V/div behind a 1:1000 probe), enough to fill the screen
    // at any range. A period runs from a millisecond to a day.
    static constexpr Bounds kAmplitudeBounds{0, 20'000'000};
    static constexpr Bounds kNoiseBounds{0, 20'000'000};
    static constexpr Bounds kPeriodBounds{1, 86'400'000};

    // One edit of the grid with the labels that name it and its bounds.
    struct Field {
        TNumEditVorn* edit;
        QLabel *row, *column, *unit;
        Bounds bounds;
    };
    std::array<Field, 6> fields() const;

    // The edit's text rounded to a whole number, or nothing when it is not
    // a number within the bounds.
    static std::optional<int32_t> wholeValue(const TNumEditVorn& edit, const Bounds& bounds);
    // The first field that cannot be taken, after telling the user why.
    TNumEditVorn* refusedField() const;

    std::unique_ptr<Ui::TDemoSetupForm> ui_;
};
