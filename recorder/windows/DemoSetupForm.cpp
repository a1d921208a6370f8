/*
 * Dialog for the demo waveform's period, amplitude and noise on both channels. The constructor
 * sets texts, hints, buddies, accessible names and the design defaults; SetVirtualScope then loads
 * the scope's values. accept asks refusedField, which checks the fields in grid order through
 * wholeValue and warns about the first one it cannot take, keeping the dialog open with that field
 * selected. Values reads the edits again with the same rounding, giving 0 for any field that
 * fails.
 */
#include "DemoSetupForm.h"

#include "MessageBoxes.h"
#include "NumberText.h"
#include "VirtualScopeVornRM.h"
#include "recorder/RecorderStrings.h"
#include "ui_DemoSetupForm.h"

#include <cmath>
#include <tuple>

TDemoSetupForm::TDemoSetupForm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TDemoSetupForm>()) {
    ui_->setupUi(this);
    // The dialog keeps the size the design gives it and cannot be resized.
    setFixedSize(size());
    setWindowTitle(RecorderStrings::DemoSetupCaption);

    ui_->AmplitudeLabel->setText(RecorderStrings::DemoAmplitude);
    ui_->PeriodLabel->setText(RecorderStrings::DemoPeriod);
    ui_->NoiseLabel->setText(RecorderStrings::DemoNoise);
    ui_->ChannelALabel->setText(RecorderStrings::DemoChannelA);
    ui_->ChannelBLabel->setText(RecorderStrings::DemoChannelB);
    ui_->AmplitudeUnitLabel->setText(RecorderStrings::DemoMillivolts);
    ui_->PeriodUnitLabel->setText(RecorderStrings::DemoMilliseconds);
    ui_->NoiseUnitLabel->setText(RecorderStrings::DemoMillivolts);
    ui_->Button1->setText(RecorderStrings::DemoOK);
    ui_->Button2->setText(RecorderStrings::DemoCancel);
    // Shown while the program's "Tool tip help" is on.
    ui_->AmplitudeLabel->setToolTip(RecorderStrings::DemoAmplitudeHint);
    ui_->PeriodLabel->setToolTip(RecorderStrings::DemoPeriodHint);
    ui_->NoiseLabel->setToolTip(RecorderStrings::DemoNoiseHint);

    // Each edit is named by its row and its column, as a person reads the
    // grid; the row titles are the first column's buddies.
    const std::tuple<QLabel*, TNumEditVorn*, TNumEditVorn*> rows[] = {
        {ui_->AmplitudeLabel, ui_->AmpChannelA, ui_->AmpChannelB},
        {ui_->PeriodLabel, ui_->PeriodChannelA, ui_->PeriodChannelB},
        {ui_->NoiseLabel, ui_->NoiseChannelA, ui_->NoiseChannelB},
    };
    for (const auto& [row, channelA, channelB] : rows) {
        // The row label's shortcut moves focus to the channel A edit of that row.
        row->setBuddy(channelA);
        // The name is the row text, a space and the column text, so the six edits sound distinct.
        channelA->setAccessibleName(row->text() + ' ' + ui_->ChannelALabel->text());
        channelB->setAccessibleName(row->text() + ' ' + ui_->ChannelBLabel->text());
    }

    // The values the design shows until a scope is set.
    ui_->AmpChannelA->setNumValue(20);
    ui_->AmpChannelB->setNumValue(10);
    ui_->PeriodChannelA->setNumValue(300);
    ui_->PeriodChannelB->setNumValue(100);
    ui_->NoiseChannelA->setNumValue(300);
    ui_->NoiseChannelB->setNumValue(100);

    // OK goes through the overridden accept so the checks run; Cancel rejects at once.
    connect(ui_->Button1, &QPushButton::clicked, this, &TDemoSetupForm::accept);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TDemoSetupForm::~TDemoSetupForm() = default;

void TDemoSetupForm::SetVirtualScope(TVirtualScopeVornRM& scope) {
    ui_->PeriodChannelA->setNumValue(scope.PeriodA());
    ui_->PeriodChannelB->setNumValue(scope.PeriodB());
    ui_->AmpChannelA->setNumValue(scope.AmplitudeA());
    ui_->AmpChannelB->setNumValue(scope.AmplitudeB());
    ui_->NoiseChannelA->setNumValue(scope.NoiseA());
    ui_->NoiseChannelB->setNumValue(scope.NoiseB());
}

TDemoWaveform TDemoSetupForm::Values() const {
    const auto value = [](const TNumEditVorn* edit, const Bounds& bounds) {
        // A field that cannot be taken gives 0; after an OK every field has passed, so the 0 never
        // shows up then.
        return wholeValue(*edit, bounds).value_or(0);
    };
    // The order follows TDemoWaveform's members: periods first, then amplitudes, then noise.
    return {value(ui_->PeriodChannelA, kPeriodBounds), value(ui_->PeriodChannelB, kPeriodBounds),
            value(ui_->AmpChannelA, kAmplitudeBounds),  value(ui_->AmpChannelB, kAmplitudeBounds),
            value(ui_->NoiseChannelA, kNoiseBounds),    value(ui_->NoiseChannelB, kNoiseBounds)};
}

void TDemoSetupForm::accept() {
    if (TNumEditVorn* field = refusedField()) {
        // Focus and selection let the user type over the refused value right away.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    QDialog::accept();
}

std::optional<int32_t> TDemoSetupForm::wholeValue(const TNumEditVorn& edit, const Bounds& bounds) {
    const auto number = rm::StrToFloatAnySeparator(edit.text());
    // The negated form also rejects a NaN, since both comparisons are false for it. Bounds are
    // checked before rounding: amplitude "-0.4" is refused although it would round to 0, and a
    // period of "0.6" is refused under its lowest of 1.
    if (!number || !(*number >= bounds.lowest && *number <= bounds.highest))
        return std::nullopt;
    // Rounds in the current rounding mode, by default to nearest with ties to even: "2.5" gives 2,
    // "3.5" gives 4. Every bound fits in int32_t, so the cast cannot overflow.
    return static_cast<int32_t>(std::nearbyint(*number));
}

std::array<TDemoSetupForm::Field, 6> TDemoSetupForm::fields() const {
    const Ui::TDemoSetupForm& ui = *ui_;
    // Amplitude, period, noise, with A before B in each; this order decides which field
    // refusedField reports first.
    return {{
        {ui.AmpChannelA, ui.AmplitudeLabel, ui.ChannelALabel, ui.AmplitudeUnitLabel, kAmplitudeBounds},
        {ui.AmpChannelB, ui.AmplitudeLabel, ui.ChannelBLabel, ui.AmplitudeUnitLabel, kAmplitudeBounds},
        {ui.PeriodChannelA, ui.PeriodLabel, ui.ChannelALabel, ui.PeriodUnitLabel, kPeriodBounds},
        {ui.PeriodChannelB, ui.PeriodLabel, ui.ChannelBLabel, ui.PeriodUnitLabel, kPeriodBounds},
        {ui.NoiseChannelA, ui.NoiseLabel, ui.ChannelALabel, ui.NoiseUnitLabel, kNoiseBounds},
        {ui.NoiseChannelB, ui.NoiseLabel, ui.ChannelBLabel, ui.NoiseUnitLabel, kNoiseBounds},
    }};
}

TNumEditVorn* TDemoSetupForm::refusedField() const {
    for (const Field& field : fields()) {
        // Fields that can be taken are skipped; only the first refused one is reported.
        if (wholeValue(*field.edit, field.bounds))
            continue;
        // Named as a person reads the grid: its row, then its column.
        const QString text = QString::fromLatin1(RecorderStrings::DemoValueOutOfRange)
                                 .arg(field.row->text() + ' ' + field.column->text(),
                                      QString::number(field.bounds.lowest), QString::number(field.bounds.highest),
                                      field.unit->text());
        rm::showMessage(text.toStdString(), {}, rm::MsgButtons::Ok, rm::MsgIcon::Warning);
        return field.edit;
    }
    // Every field can be taken.
    return nullptr;
}
