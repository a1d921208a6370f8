/*
 * Links the open-file widgets to the engine and turns user actions into engine broadcasts. A name
 * comes from the browse dialog or from Enter in the edit, which eventFilter catches. EditEnter
 * resolves a bare name through findTypedName, and target stores the name in the engine and
 * broadcasts the open, targeted and name-changed codes. OpenClick browses first when nothing is
 * targeted, then asks for the index and a redraw. UpdateFromEngine copies the engine's file name
 * and size back into the edit and the label, and lastFolder_ carries the last folder from one
 * action to the next.
 */
#include "OpenControlVornRMPrv.h"

#include "MessageBoxes.h"
#include "OnOffButton.h"
#include "ShellSeams.h"
#include "UncommittedTextMark.h"
#include "UnitValueLabel.h"
#include "viewer/ViewerStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace rm::viewer {

namespace {

// The part of a path after its last "/".
QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Keeps the trailing slash so that a bare name can be appended: "data/run1.rmd" gives "data/", and
// "run1.rmd" gives an empty string.
QString folderPart(const QString& path) {
    const auto slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

// Only the part after the last slash is checked, so "v1.2/run1" still gets the extension.
QString EnsureExtension(const QString& name) {
    if (fileNamePart(name).contains(QLatin1Char('.')))
        return name;
    return name + QString::fromLatin1(ViewerStrings::DataFileExtension);
}

TOpenControlVornRMPrv::TOpenControlVornRMPrv(QObject* parent)
    : TWrapperControlVornRMPrv(kGroupOpenPanel, {enFileNameChanged, enPrepareIndex, enFileTargeted, enOpenDataFile},
                               parent)
{
}

void TOpenControlVornRMPrv::SetOpenFileEdit(QLineEdit* edit) {
    // Only the current edit is watched. The QPointer is null once the mark has gone with its edit,
    // and the delete then does nothing.
    if (edit_)
        edit_->removeEventFilter(this);
    delete editMark_;
    edit_ = edit;
    if (edit_) {
        edit_->installEventFilter(this);
        editMark_ = new TUncommittedTextMark(*edit_);
    }
}

void TOpenControlVornRMPrv::SetOpenFileBrowse(QToolButton* button) {
    browse_ = button;
    if (browse_)
        connect(browse_, &QToolButton::clicked, this, &TOpenControlVornRMPrv::BrowseClick);
}

void TOpenControlVornRMPrv::SetOpenButton(TOnOffButtonVorn* button) {
    open_ = button;
    if (open_)
        connect(open_, &TOnOffButtonVorn::OnClick, this, &TOpenControlVornRMPrv::OpenClick);
}

void TOpenControlVornRMPrv::SetMyFileSize(TUnitValueLabel* label) { size_ = label; }

void TOpenControlVornRMPrv::EngineNotify(int code, int senderGroup) {
    TWrapperControlVornRMPrv::EngineNotify(code, senderGroup);
    TPreviewEnginePelkRM* engine = PreviewEngine();
    if (!engine)
        return;
    if (code == enInitialize) {  // a new session starts with no file targeted
        engine->FileTargeted = false;
        UpdateFromEngine();
    }
}

void TOpenControlVornRMPrv::UpdateFromEngine() {
    const TPreviewEnginePelkRM* engine = PreviewEngine();
    if (!engine)
        return;
    if (edit_) {
        // The edit shows only the file-name part, while the engine keeps the full name. The
        // tooltip repeats the shown text.
        edit_->setText(fileNamePart(QString::fromStdString(engine->OpenFileName())));
        edit_->setToolTip(edit_->text());
    }
    if (size_)
        size_->setMainValue(static_cast<double>(engine->OpenFileSize));
}

void TOpenControlVornRMPrv::target(const QString& name) {
    TPreviewEnginePelkRM* engine = PreviewEngine();
    if (!engine)
        return;
    engine->SetOpenFileName(name.toStdString());
    // Set before the broadcast so that the enOpenDataFile listeners can clear it when the open
    // fails. Only a name that is still targeted afterwards sets the folder and sends
    // enFileTargeted, while enFileNameChanged goes out either way.
    engine->FileTargeted = true;
    Broadcast(enOpenDataFile);
    if (engine->FileTargeted) {
        lastFolder_ = folderPart(name);
        Broadcast(enFileTargeted);
    }
    Broadcast(enFileNameChanged);
}

bool TOpenControlVornRMPrv::browseAndTarget() {
    const TPreviewEnginePelkRM* engine = PreviewEngine();
    if (!engine)
        return false;
    // The current folder is saved and restored whether or not a file is chosen, so names typed
    // later resolve against the same folder after the dialog.
    const QString folder = QDir::currentPath();
    FileDialogRequest request;
    request.caption = QString::fromLatin1(ViewerStrings::OpenDialogCaption);
    request.fileName = QString::fromStdString(engine->OpenFileName());
    request.filter = QString::fromLatin1(ViewerStrings::OpenDialogFilter);
    request.defaultSuffix = QString::fromLatin1(ViewerStrings::OpenDialogSuffix);
    request.confirmOverwrite = false;
    // The dialog is parented to the edit's window when an edit is set.
    QWidget* parent = edit_ ? edit_->window() : nullptr;
    const std::optional<QString> chosen = shell().openFileName(parent, request);
    if (chosen)
        target(*chosen);
    QDir::setCurrent(folder);
    return chosen.has_value();
}

void TOpenControlVornRMPrv::BrowseClick() { browseAndTarget(); }

void TOpenControlVornRMPrv::OpenClick() {
    TPreviewEnginePelkRM* engine = PreviewEngine();
    if (engine) {
        // With nothing targeted, Open runs the browse first. A cancelled or failed open leaves
        // FileTargeted false, and then neither the index nor the redraw is asked for.
        if (!engine->FileTargeted)
            browseAndTarget();
        if (engine->FileTargeted) {
            Broadcast(enPrepareIndex);
            Broadcast(enRedraw);
        }
    }
    // The Open button is unchecked in every case, even without an engine.
    if (open_)
        open_->setChecked(false);
}

void TOpenControlVornRMPrv::EditEnter() {
    if (!PreviewEngine())
        return;
    editMark_->setTaken();
    edit_->setToolTip(edit_->text());
    const QString name = EnsureExtension(edit_->text());
    // A name with a slash is targeted as given, with no lookup. A bare name is looked up first.
    if (name.contains(QLatin1Char('/'))) {
        target(name);
        return;
    }
    // When the name is not found, the edit goes back to the engine's current file after the
    // message.
    if (const std::optional<QString> found = findTypedName(name))
        target(*found);
    else
        UpdateFromEngine();  // the edit shows the file still targeted
}

std::optional<QString> TOpenControlVornRMPrv::findTypedName(const QString& name) const {
    QStringList lookedFor;
    // The last folder is tried only after a file has been targeted. Its absolute path is kept for
    // the message.
    if (!lastFolder_.isEmpty()) {
        const QString inLastFolder = lastFolder_ + name;
        if (QFileInfo::exists(inLastFolder))
            return inLastFolder;
        lookedFor << QFileInfo(inLastFolder).absoluteFilePath();
    }
    const QString inCurrentFolder = QDir::current().absoluteFilePath(name);
    // Returned as typed, so it stays relative to the current folder.
    if (QFileInfo::exists(inCurrentFolder))
        return name;
    // When the last folder is the current folder, both paths are the same and the message lists it
    // once.
    if (!lookedFor.contains(inCurrentFolder))
        lookedFor << inCurrentFolder;
    const QString text = QString::fromLatin1(ViewerStrings::TypedNameNotFound) + QLatin1Char('\n') +
                         QString::fromLatin1(ViewerStrings::TypedNameLookedFor) + QLatin1Char('\n') +
                         lookedFor.join(QLatin1Char('\n'));
    showMessage(text.toStdString(), {}, MsgButtons::Cancel, MsgIcon::Error);
    return std::nullopt;
}

bool TOpenControlVornRMPrv::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is acted on, then handed to the base filter, whose result decides whether the edit
        // still gets the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EditEnter();
    }
    return TWrapperControlVornRMPrv::eventFilter(watched, event);
}

} // namespace rm::viewer
