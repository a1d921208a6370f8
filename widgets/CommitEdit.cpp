/*
 * Ties the filtered edit to a TUncommittedTextMark, which shows user edits in blue, and resets
 * that mark on a successful Enter.
 */
#include "CommitEdit.h"

#include "UncommittedTextMark.h"

#include <QKeyEvent>

TCommitEditVorn::TCommitEditVorn(const QString& acceptedCharacters, QWidget* parent)
    : TFilteredEditVorn(acceptedCharacters, parent), mark_(new TUncommittedTextMark(*this)) {}

bool TCommitEditVorn::isUncommitted() const {
    return mark_->isUncommitted();
}

void TCommitEditVorn::keyReleased(QKeyEvent* event) {
    // A failed CommitText leaves the text blue.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CommitText())
        mark_->setTaken();
}
