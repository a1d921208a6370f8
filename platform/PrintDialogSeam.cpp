#include "PrintDialogSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVariant>

#include <algorithm>

namespace rm {
namespace {

// The installed dialog lives as a property of the application object: the
// program and a library it loads each hold their own copy of this code, but
// they share the one application.
constexpr char kInstalledProperty[] = "rmPrintDialog";

PrintDialog* installedDialog()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application ? static_cast<PrintDialog*>(application->property(kInstalledProperty).value<void*>())
                       : nullptr;
}

// The files a name typed into the dialog's file field stands for: the
// dialog checks a relative name against the current folder, but prints into
// it in the home folder.
QStringList typedFiles(const QString& typed)
{
    if (typed.isEmpty())
        return {};
    QStringList files{QFileInfo(typed).absoluteFilePath()};
    if (QDir::isRelativePath(typed))
        files.append(QFileInfo(QDir::home(), typed).absoluteFilePath());
    files.removeDuplicates();
    return files;
}

// Lets `refuses` look at the file in the dialog's file field before the
// dialog checks it by opening it. The button box tells clicked() before
// accepted(), on which the dialog runs its checks and closes: a refused file
// withholds accepted() for that one click, and the dialog stays open.
void guardFileField(QPrintDialog& dialog, const PdfFileRefusal& refuses)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!refuses || !buttons || !field)
        return;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [buttons, field, refuses](QAbstractButton* button) {
        // The field counts only while printing into a file is chosen.
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || !field->isEnabled())
            return;
        const QStringList files = typedFiles(field->text());
        if (std::none_of(files.begin(), files.end(), refuses))
            return;
        buttons->blockSignals(true);
        QMetaObject::invokeMethod(buttons, [buttons] { buttons->blockSignals(false); }, Qt::QueuedConnection);
    });
}

PrintDialogResult runToolkitDialog(QPrinter& printer, const QString& proposedPdf, const PdfFileRefusal& refuses)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return PrintDialogResult::Unavailable;
    // The job's name; the dialog also builds the file it offers from it.
    printer.setDocName(QFileInfo(proposedPdf).completeBaseName());
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(proposedPdf);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    guardFileField(dialog, refuses);
    return dialog.exec() == QDialog::Accepted ? PrintDialogResult::Accepted : PrintDialogResult::Cancelled;
}

} // namespace

PrintDialogResult runPrintDialog(QPrinter& printer, const QString& proposedPdf, const PdfFileRefusal& refuses)
{
    if (PrintDialog* dialog = installedDialog())
        return dialog->choose(printer, proposedPdf, refuses);
    return runToolkitDialog(printer, proposedPdf, refuses);
}

void setPrintDialog(PrintDialog* dialog)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->setProperty(kInstalledProperty, dialog ? QVariant::fromValue<void*>(dialog) : QVariant());
}

ScriptedPrintDialog::ScriptedPrintDialog() { setPrintDialog(this); }
ScriptedPrintDialog::~ScriptedPrintDialog() { setPrintDialog(nullptr); }

PrintDialogResult ScriptedPrintDialog::choose(QPrinter& printer, const QString& proposedPdf,
                                              const PdfFileRefusal& refuses)
{
    {
        std::lock_guard lock(mutex_);
        proposals_.push_back(proposedPdf);
    }
    std::optional<Answer> answer;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            answer.reset();
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        if (!answer)
            return PrintDialogResult::Cancelled;
        if (!answer->printer.isEmpty()) {
            printer.setPrinterName(answer->printer);
            break;
        }
        const QString file = answer->file.isEmpty() ? proposedPdf : QFileInfo(answer->file).absoluteFilePath();
        if (refuses && refuses(file))
            continue;
        // Set outright: a name without ".pdf" would leave a printer chosen.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        break;
    }
    printer.setResolution(answer->dotsPerInch);
    printer.setPageSize(QPageSize(answer->paper));
    printer.setPageOrientation(answer->orientation);
    return PrintDialogResult::Accepted;
}

void ScriptedPrintDialog::queueAnswer(std::optional<Answer> answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

std::vector<QString> ScriptedPrintDialog::proposals() const
{
    std::lock_guard lock(mutex_);
    return proposals_;
}

} // namespace rm
