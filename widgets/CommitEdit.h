#pragma once

#include "FilteredEdit.h"

class TUncommittedTextMark;

// An edit whose typed value is taken on Enter only. A key that changes the
// text turns it blue (not taken yet); keys that only move through the edit
// or leave it do not. Enter runs `CommitText`, and when that succeeds the
// text turns back to the window-text colour. `OnKeyUp` follows the commit,
// so its handlers see the committed value. Leaving the edit commits nothing.
class TCommitEditVorn : public TFilteredEditVorn {
    Q_OBJECT

public:
    TCommitEditVorn(const QString& acceptedCharacters, QWidget* parent);

    // Takes the text as the value; false (the value unchanged) when it does
    // not read.
    virtual bool CommitText() = 0;

    // True from the first change typed after a commit until the next
    // successful Enter.
    bool isUncommitted() const;

protected:
    void keyReleased(QKeyEvent* event) override;

private:
    TUncommittedTextMark* mark_;
};
