#include "AccessibleSlider.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A control as a screen reader sees it: a slider reporting the control's
// position within its range. It only shows; its owner moves it, so a value
// set from outside is ignored.
class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    AccessibleSlider(QWidget* widget, const IAccessibleSliderValue& value)
        : QAccessibleWidget(widget, QAccessible::Slider), value_(value) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return value_.SliderValue(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return value_.SliderMaximum(); }
    QVariant minimumValue() const override { return value_.SliderMinimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    const IAccessibleSliderValue& value_;
};

QAccessibleInterface* sliderFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const auto* value = dynamic_cast<const IAccessibleSliderValue*>(object);
    return value ? new AccessibleSlider(static_cast<QWidget*>(object), *value) : nullptr;
}

} // namespace

void installAccessibleSliders() {
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    (void)installed;
}

void announceSliderValue(QWidget* widget, int value) {
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}
