#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QPrinter;

namespace rm {

enum class PrintDialogResult {
    Accepted,     // the printer now says where the page goes
    Cancelled,    // nothing is to be printed
    Unavailable,  // the program has no QApplication, so no dialog can be shown
};

// Looks at the PDF file typed or picked in the print dialog (an absolute
// path) when the user asks to print into it, without opening it: true
// refuses it, once the user was told why; the dialog then stays open for
// another file or a printer.
using PdfFileRefusal = std::function<bool(const QString& file)>;

// Asks the user where a print goes. The print-manager library asks through
// the one installed with setPrintDialog; by default that is the toolkit's
// print dialog.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // Shows the machine's printers or, when it has none, printing into a PDF
    // file, proposed as `proposedPdf` (an absolute path; "" proposes none).
    // A file `refuses` refuses is never accepted. On Accepted the printer
    // holds the choice: a printer, or the PDF format and a file name.
    virtual PrintDialogResult choose(QPrinter& printer, const QString& proposedPdf,
                                     const PdfFileRefusal& refuses) = 0;
};

// Runs the installed dialog, else the toolkit's QPrintDialog, which needs a
// QApplication (Unavailable without one). The file the toolkit's dialog is
// given is looked at by `refuses` before the dialog touches it: the dialog
// opens the file it is to print into to check it, and the open of a pipe
// would wait for a reader for good. User-interface thread only.
PrintDialogResult runPrintDialog(QPrinter& printer, const QString& proposedPdf,
                                 const PdfFileRefusal& refuses = {});

// Installs `dialog` (not owned) for the whole process, a print-manager
// library loaded into it included (the choice is kept with the application
// object, which the program and the library share); nullptr restores the
// toolkit's dialog. Needs the application object.
void setPrintDialog(PrintDialog* dialog);

// A print dialog for tests: records every proposal and answers from a queue
// (an empty queue cancels); an answer whose file is refused keeps it open for
// the next answer, as the toolkit's dialog does. It never looks at the
// machine's printers, so a test runs alike with and without them. Installs
// itself while it lives.
class ScriptedPrintDialog : public PrintDialog {
public:
    // Print into `file` ("" = the proposed file) at `dotsPerInch`, on
    // `paper` in `orientation`; or, when `printer` names a CUPS queue, on it.
    struct Answer {
        Answer(QString file = {}, int dotsPerInch = 300) : file(std::move(file)), dotsPerInch(dotsPerInch) {}
        QString file;
        int dotsPerInch = 300;
        QPageSize::PageSizeId paper = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        QString printer;
    };

    ScriptedPrintDialog();
    ~ScriptedPrintDialog() override;

    PrintDialogResult choose(QPrinter& printer, const QString& proposedPdf,
                             const PdfFileRefusal& refuses) override;

    // std::nullopt cancels.
    void queueAnswer(std::optional<Answer> answer);
    std::vector<QString> proposals() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::optional<Answer>> answers_;
    std::vector<QString> proposals_;
};

} // namespace rm
