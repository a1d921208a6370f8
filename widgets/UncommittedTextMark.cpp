/*
 * Recolours a line edit's text blue once the user changes it and restores it when setTaken is
 * called.
 */
#include "UncommittedTextMark.h"

#include <QApplication>
#include <QLineEdit>

TUncommittedTextMark::TUncommittedTextMark(QLineEdit& edit) : QObject(&edit), edit_(edit) {
    // Emitted for the user's changes only, never for text set from code.
    connect(&edit, &QLineEdit::textEdited, this, [this] { show(true); });
}

void TUncommittedTextMark::setTaken() {
    show(false);
}

void TUncommittedTextMark::show(bool uncommitted) {
    uncommitted_ = uncommitted;
    // The colour is restored from the application palette because the edit's own palette may still
    // hold blue; the Disabled group is left untouched.
    const QColor color = uncommitted ? QColor(Qt::blue) : QApplication::palette(&edit_).color(QPalette::Text);
    QPalette palette = edit_.palette();
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    edit_.setPalette(palette);
}
