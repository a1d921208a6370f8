#pragma once

#include <QObject>

class QLineEdit;

// Shows whether an edit's text has been taken: blue from the first change the
// user makes to it (typing, deleting, pasting) until its owner takes it, the
// window-text colour once taken. Moving through the edit (Tab, Shift+Tab,
// arrows, Home, End), selecting, modifier keys and keys the edit drops change
// no text and so leave the colour as it is; so does text set from code.
class TUncommittedTextMark : public QObject {
    Q_OBJECT

public:
    // Watches `edit` and lives as its child.
    explicit TUncommittedTextMark(QLineEdit& edit);

    // The text shown is the one taken.
    void setTaken();
    // True from the user's first change after the text was taken until it is
    // taken again.
    bool isUncommitted() const { return uncommitted_; }

private:
    void show(bool uncommitted);

    QLineEdit& edit_;
    bool uncommitted_ = false;
};
