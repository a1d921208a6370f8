#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

// What a screen reader makes of one window: the controls a user reaches in it
// (what takes the keyboard focus; sliders and bars, which carry a value; and
// tables, whose cells are their data, not controls), found by walking the
// window's accessibility tree as an assistive tool does. Controls of hidden
// widgets are left out, so the window is shown first.
namespace accessible_names {

struct Control {
    QString name;
    QString object;  // the widget's objectName, to tell where a fault is
};

inline void collectControls(QAccessibleInterface* node, std::vector<Control>& controls) {
    if (!node || !node->isValid() || node->state().invisible)
        return;
    if (node->state().focusable || node->valueInterface() || node->tableInterface()) {
        const QObject* object = node->object();
        controls.push_back({node->text(QAccessible::Name), object ? object->objectName() : QString()});
    }
    // A table's cells are its data, read with their headers, not controls.
    if (node->tableInterface())
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), controls);
}

inline std::vector<Control> controlsOf(QWidget& window) {
    std::vector<Control> controls;
    collectControls(QAccessible::queryAccessibleInterface(&window), controls);
    return controls;
}

// The faults a screen-reader user meets in `window`, one line each: a control
// without a name, and a name that more than one control shares (listing the
// controls). Empty when every control is told apart; a window where no
// control was found (not shown) is a fault too.
inline std::vector<std::string> namesNotToldApart(QWidget& window) {
    const std::vector<Control> controls = controlsOf(window);
    if (controls.empty())
        return {"no controls found (is the window shown?)"};
    std::map<QString, std::vector<QString>> byName;
    std::vector<std::string> faults;
    for (const Control& control : controls) {
        if (control.name.trimmed().isEmpty())
            faults.push_back("no name: " + control.object.toStdString());
        else
            byName[control.name].push_back(control.object);
    }
    for (const auto& [name, objects] : byName) {
        if (objects.size() < 2)
            continue;
        std::string fault = "'" + name.toStdString() + "' names";
        for (const QString& object : objects)
            fault += " " + object.toStdString();
        faults.push_back(fault);
    }
    return faults;
}

} // namespace accessible_names
