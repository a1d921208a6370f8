#include "VerticalSlideAccessible.h"

#include "VerticalSlide.h"

#include <QAccessibleWidget>

namespace {

// A slide as a screen reader sees it: a slider reporting the slide's Value
// in ValueMinimum..ValueMaximum. It only shows; its owner moves it, so a
// value set from outside is ignored.
class AccessibleVerticalSlide : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleVerticalSlide(TVerticalSlideVorn* slide) : QAccessibleWidget(slide, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slide()->Value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return slide()->ValueMaximum(); }
    QVariant minimumValue() const override { return slide()->ValueMinimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TVerticalSlideVorn* slide() const { return static_cast<TVerticalSlideVorn*>(widget()); }
};

QAccessibleInterface* slideFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TVerticalSlideVorn::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleVerticalSlide(static_cast<TVerticalSlideVorn*>(object));
    return nullptr;
}

} // namespace

void installVerticalSlideAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(slideFactory);
        return true;
    }();
    (void)installed;
}
