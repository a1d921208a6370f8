/*
 * Serves the viewer's requests through one entry point, `request`. It records the print objects
 * (name, kind, flag, placement) and the layout file name and key. A print request runs this chain:
 * read the stored layout, report its problems, run the print dialog, place the objects, draw them
 * on a `PageDevice`, then write the PDF to a file or submit it to a CUPS printer. While placing
 * and drawing it calls back into the viewer, which may send requests back, such as page-size
 * queries answered from `page_` and `pageScale_`. `BeginPrint` and `EndPrint` clear all recorded
 * state, the callback included.
 */
#include "PrintSession.h"

#include "CupsPrinterOutput.h"
#include "PageDevice.h"
#include "PageText.h"
#include "PdfFileOutput.h"
#include "PrintDialogSeam.h"
#include "printmgr/PrintManagerStrings.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace printmgr {
namespace {

// Used when the stored layout names no output; resolved against the layout file's folder like any
// relative name.
constexpr char kDefaultOutput[] = "PelkView.pdf";
// Converted to dots per page through `millimetresToDots` when text objects are drawn.
constexpr int kTextHeightMillimetres = 3;
constexpr int kTextGapMillimetres = 1;
// A page whose shorter side is less gets the viewer's default layout for a
// page of this shorter side, scaled down.
constexpr int kReferenceShortSide = 210;
// Lines not understood that a message lists, and the characters shown of each.
constexpr size_t kLinesShown = 10;
constexpr int kLineCharactersShown = 120;

// A null pointer gives an empty string; any other pointer must point to NUL-terminated text.
std::string text(const void* data)
{
    return data ? std::string(static_cast<const char*>(data)) : std::string();
}

// Keeps the trailing slash, e.g. "a/b/c.lay" gives "a/b/"; with no slash it gives "", so a name
// stays relative to the working directory.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A line of the layout file as a message shows it: control characters (a
// NUL among them) escaped, a very long line cut.
QString shownLine(const std::string& line)
{
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QString shown;
    for (const QChar c : text) {
        // The limit is checked before each character, so an escape added at 119 characters ends
        // the text at 123 before the "...".
        if (shown.size() >= kLineCharactersShown) {
            shown += QStringLiteral("...");
            break;
        }
        // E.g. a tab (0x09) is shown as "\x09" and DEL as "\x7f".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// A line not understood as a message lists it: the line, and why when it
// parses but is not taken.
QString shownLine(const layout_file::LineNotUnderstood& line, const std::string& key)
{
    using layout_file::Why;
    const QString name = QString::fromStdString(key);
    QString why;
    switch (line.why) {
    // An unparsed line is shown alone, with no reason attached.
    case Why::Unparsed:
        return shownLine(line.text);
    case Why::RepeatedSection:
        why = QString::fromUtf8(PrintManagerStrings::WhyRepeatedSection).arg(name);
        break;
    case Why::NotTheKeySection:
        why = QString::fromUtf8(PrintManagerStrings::WhyNotTheKeySection).arg(name);
        break;
    case Why::UnknownObject:
        why = QString::fromUtf8(PrintManagerStrings::WhyUnknownObject);
        break;
    case Why::ControlCharacters:
        why = QString::fromUtf8(PrintManagerStrings::WhyControlCharacters);
        break;
    case Why::NoSuchFolder:
        why = QString::fromUtf8(PrintManagerStrings::WhyNoSuchFolder);
        break;
    }
    return QString::fromUtf8(PrintManagerStrings::LayoutLineWhy).arg(shownLine(line.text), why);
}

} // namespace

// Returns 1 for every known request, even one naming an unknown object, and 0 for any other.
// `Print` returns whether the page was printed and also stores that as a byte in `data` when
// given.
intptr_t PrintSession::request(int32_t request, int32_t objectId, intptr_t value, void* data)
{
    switch (request) {
    case RegisterCallback:
        callback_ = reinterpret_cast<Callback>(data);
        return 1;
    case DefineObject:
        // Defining an id a second time keeps the existing object and its settings.
        if (!object(objectId))
            objects_.push_back(PrintObject{objectId, {}, KindPicture, false, {}});
        return 1;
    case ObjectName:
        if (auto* o = object(objectId))
            o->name = text(data);
        return 1;
    case ObjectKind:
        if (auto* o = object(objectId))
            o->kind = static_cast<int>(value);
        return 1;
    case ObjectFlag:
        if (auto* o = object(objectId))
            o->flag = value != 0;
        return 1;
    case ObjectLeft:
    case ObjectTop:
    case ObjectWidth:
    case ObjectHeight:
        if (auto* o = object(objectId)) {
            // Clamped to ±kMaxMillimetres before narrowing to int, so a huge value cannot wrap;
            // `renderObjects` relies on this range.
            const int v = static_cast<int>(std::clamp<intptr_t>(value, -kMaxMillimetres, kMaxMillimetres));
            auto& p = o->placement;
            (request == ObjectLeft ? p.left : request == ObjectTop ? p.top
                                          : request == ObjectWidth ? p.width : p.height) = v;
        }
        return 1;
    case PageWidthDivisor:
    case PageHeightDivisor:
    case PageWidthCount:
    case PageHeightCount:
        // Only answered while a print runs; otherwise `data` is left untouched.
        answerPageSize(request, data);
        return 1;
    case LayoutKey:
        layoutKey_ = text(data);
        return 1;
    case LayoutFileName:
        layoutFileName_ = text(data);
        return 1;
    case Print: {
        const bool printed = print();
        if (data)
            *static_cast<uint8_t*>(data) = printed ? 1 : 0;
        return printed ? 1 : 0;
    }
    case BeginPrint:
    case EndPrint:
        // Also drops the callback, so nothing is called back until `RegisterCallback` comes again.
        reset();
        return 1;
    default:
        return 0;
    }
}

PrintSession::PrintObject* PrintSession::object(int id)
{
    // Linear search; ids are unique because `DefineObject` skips known ids.
    const auto it = std::find_if(objects_.begin(), objects_.end(), [id](const auto& o) { return o.id == id; });
    // Points into `objects_`; a later `DefineObject` push_back may reallocate and invalidate it.
    return it == objects_.end() ? nullptr : &*it;
}

std::set<int> PrintSession::objectIds() const
{
    std::set<int> ids;
    for (const auto& o : objects_)
        ids.insert(o.id);
    return ids;
}

std::string PrintSession::layoutPath() const
{
    // The default name is relative, so it resolves against the working directory.
    return layoutFileName_.empty() ? std::string("PelkView.lay") : layoutFileName_;
}

QString PrintSession::absoluteLayoutPath() const
{
    return QFileInfo(QString::fromStdString(layoutPath())).absoluteFilePath();
}

QString PrintSession::proposedOutput(const layout_file::StoredLayout& stored) const
{
    const std::string name = stored.output.empty() ? kDefaultOutput : stored.output;
    // Absolute names are kept; relative ones join the layout's folder, e.g. layout "/data/x.lay"
    // and output "out.pdf" give "/data/out.pdf".
    return QFileInfo(QString::fromStdString(name.front() == '/' ? name : folderOf(layoutPath()) + name))
        .absoluteFilePath();
}

bool PrintSession::print()
{
    // The known ids let the reader tell apart lines for objects this session defined.
    const auto stored = layout_file::read(layoutPath(), layoutKey_, objectIds());
    sayLayoutProblems(stored);
    // A file that may not be printed into is told and not proposed; the
    // dialog still offers the printers and other files.
    QString proposed = proposedOutput(stored);
    if (refusesOutput(proposed))
        proposed = pdf_file::freeNameBeside(proposed);

    QPrinter printer(QPrinter::HighResolution);
    // Full page with zero margins makes placements count from the paper's corner; A4 landscape is
    // only the dialog's starting choice.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    // Files chosen in the dialog are checked by the same rule, with the same message.
    const auto refuses = [this](const QString& file) { return refusesOutput(file); };
    switch (rm::runPrintDialog(printer, proposed, refuses)) {
    case rm::PrintDialogResult::Cancelled:
        return false;
    case rm::PrintDialogResult::Unavailable:
        say(QString::fromUtf8(PrintManagerStrings::NoPrintDialog));
        return false;
    case rm::PrintDialogResult::Accepted:
        break;
    }
    return printPage(printer, stored);
}

bool PrintSession::refusesOutput(const QString& file)
{
    const QString reason = pdf_file::refusal(file, absoluteLayoutPath());
    if (!reason.isEmpty())
        say(QString::fromUtf8(PrintManagerStrings::FileRefused).arg(file, reason));
    return !reason.isEmpty();
}

bool PrintSession::printPage(const QPrinter& printer, const layout_file::StoredLayout& stored)
{
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = toFile ? QFileInfo(printer.outputFileName()).absoluteFilePath() : printer.printerName();
    // Checked again because the dialog may have chosen another file; printers skip this check.
    QString failure = toFile ? pdf_file::refusal(target, absoluteLayoutPath()) : QString();
    if (failure.isEmpty()) {
        PageDevice page(printer);
        // Set so that page-size requests from callbacks during placing and drawing are answered;
        // it points at a local and is cleared before that local is destroyed.
        page_ = &page;
        const Placements defaulted = placeObjects(stored, page);
        // `end` is called only when `begin` succeeded.
        bool drawn = page.begin();
        if (drawn) {
            renderObjects(page);
            drawn = page.end();
        }
        page_ = nullptr;
        if (!drawn)
            failure = QString::fromUtf8(PrintManagerStrings::NotWrittenWhole);
        else if (toFile)
            failure = pdf_file::write(target, page.pdf());
        else
            failure = cups_printer::submit(target, printer.docName(), printer.copyCount(), page.pdf());
        if (failure.isEmpty()) {
            // Runs only after a successful output; passes the default placements of objects the
            // file lacked, as taken before any shrinking.
            layout_file::addObjects(layoutPath(), layoutKey_, stored, defaulted);
            return true;
        }
    }
    const char* format = toFile ? PrintManagerStrings::FileNotWritten : PrintManagerStrings::PrinterFailed;
    say(QString::fromUtf8(format).arg(target, failure));
    return false;
}

void PrintSession::sayLayoutProblems(const layout_file::StoredLayout& stored)
{
    const QString path = absoluteLayoutPath();
    // An unreadable file is reported with its problem and nothing else.
    if (stored.state == layout_file::StoredLayout::State::Unreadable) {
        say(QString::fromUtf8(PrintManagerStrings::LayoutNotRead).arg(path, QString::fromStdString(stored.problem)));
        return;
    }
    if (stored.notUnderstood.empty())
        return;
    QStringList lines;
    // At most 10 lines are listed: with 13, ten are shown plus a line saying 3 more.
    for (size_t i = 0; i < stored.notUnderstood.size() && i < kLinesShown; ++i)
        lines.append(shownLine(stored.notUnderstood[i], layoutKey_));
    if (stored.notUnderstood.size() > kLinesShown)
        lines.append(QString::fromUtf8(PrintManagerStrings::LayoutMoreLines).arg(
            static_cast<qulonglong>(stored.notUnderstood.size() - kLinesShown)));
    say(QString::fromUtf8(PrintManagerStrings::LayoutLinesNotUnderstood).arg(path, lines.join(u'\n')));
}

PrintSession::Placements PrintSession::placeObjects(const layout_file::StoredLayout& stored, const PageDevice& page)
{
    // The file's lines place the objects they name, the default layout the
    // others; a layout that does not fit the page chosen is shrunk to it, or
    // else replaced by the page's default.
    const layout_fitting::PageSize size = page.sizeMillimetres();
    Placements defaults;
    Placements placed;
    Placements defaulted;
    for (const auto& o : objects_) {
        // A stored placement takes precedence over the default one.
        if (const auto it = stored.objects.find(o.id); it != stored.objects.end()) {
            placed[o.id] = it->second;
            continue;
        }
        // The default layout is asked for at most once, and only when some object lacks a stored
        // placement, since asking calls back into the viewer.
        if (defaults.empty())
            defaults = defaultLayout(size);
        placed[o.id] = defaulted[o.id] = defaults[o.id];
    }
    // Only a layout with stored placements is checked; a purely default one was already fitted by
    // `defaultLayout`.
    if (!stored.objects.empty() && !layout_fitting::fits(placed, printedObjects(placed), size)) {
        const QString path = absoluteLayoutPath();
        if (auto shrunk = layout_fitting::shrunkToFit(placed, printedObjects(placed), size)) {
            placed = *shrunk;
            say(QString::fromUtf8(PrintManagerStrings::LayoutShrunk).arg(path).arg(size.width).arg(size.height));
        } else {
            // `defaults` is still empty here when the file placed every object.
            if (defaults.empty())
                defaults = defaultLayout(size);
            // Replaces every placement, including those the file gave.
            placed = defaults;
            say(QString::fromUtf8(PrintManagerStrings::LayoutReplaced).arg(path).arg(size.width).arg(size.height));
        }
    }
    // `operator[]` gives a default-constructed placement to any id missing from `placed`.
    for (auto& o : objects_)
        o.placement = placed[o.id];
    // Only objects that got a default placement, so the caller can store just those.
    return defaulted;
}

PrintSession::Placements PrintSession::defaultLayout(layout_fitting::PageSize page)
{
    // The viewer computes its default from the page's size; on a page too
    // small for its margins it is asked for the default of a page as large
    // as A4 of the same shape, scaled down to this one.
    const auto ask = [this] {
        // The viewer answers by sending placement requests while this call runs; `ask` reads the
        // placements back from `objects_`.
        callBack(DefaultLayout, 0, 0, nullptr);
        Placements placements;
        for (const auto& o : objects_)
            placements[o.id] = o.placement;
        return placements;
    };
    Placements placements = ask();
    const int shortSide = std::min(page.width, page.height);
    // E.g. a 148 mm short side gives `pageScale_` = 210/148 ≈ 1.419, so the viewer is told a page
    // about 1.419 times larger and its layout is scaled by ≈ 0.705. The `shortSide > 0` test
    // prevents division by zero; pages of 210 mm or more keep the unfitted default.
    if (!layout_fitting::fits(placements, printedObjects(placements), page) && shortSide > 0 &&
        shortSide < kReferenceShortSide) {
        pageScale_ = static_cast<double>(kReferenceShortSide) / shortSide;
        placements = layout_fitting::scaled(ask(), 1 / pageScale_);
        // Reset so that later size answers give the real page.
        pageScale_ = 1;
    }
    return placements;
}

std::set<int> PrintSession::printedObjects(const Placements& placements) const
{
    std::set<int> printed;
    for (const auto& o : objects_)
        if (const auto it = placements.find(o.id); o.flag && it != placements.end() && it->second.visible)
            printed.insert(o.id);
    return printed;
}

void PrintSession::renderObjects(PageDevice& page)
{
    const QRect pageRect(0, 0, page.widthDots(), page.heightDots());
    // The callback may define or move objects; walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& o : objects_)
        ids.push_back(o.id);
    for (const int id : ids) {
        // Looked up again by id because the callback may have reallocated `objects_`.
        const PrintObject* o = object(id);
        if (!o || !o->flag || !o->placement.visible)
            continue;
        // Placements lie within kMaxMillimetres, so none overflows in dots.
        const auto p = o->placement;
        // Converted to dots and cut to the page; an object wholly off the page is skipped.
        const QRect rect = QRect(page.millimetresToDots(p.left), page.millimetresToDots(p.top),
                                 page.millimetresToDots(p.width), page.millimetresToDots(p.height))
                               .intersected(pageRect);
        if (rect.isEmpty())
            continue;
        QPainter& painter = page.painter();
        painter.save();
        // The painter's origin moves to the object's corner and drawing is clipped to it, so the
        // callback draws in 0..width by 0..height.
        painter.translate(rect.topLeft());
        painter.setClipRect(QRect(0, 0, rect.width(), rect.height()));
        if (o->kind == KindPicture) {
            PrintRegion region{};
            region.width = rect.width();
            region.height = rect.height();
            region.painter = &painter;
            callBack(DrawPicture, id, 0, &region);
        } else if (o->kind == KindText) {
            // A little room above the text and before the box to its right.
            const int gap = page.millimetresToDots(kTextGapMillimetres);
            painter.translate(0, gap);
            // The box loses the gap moved down from its height and two gaps from its width, at the
            // right.
            drawTextFitted(painter, rect.size() - QSize(2 * gap, gap), QString::fromStdString(objectText(id)),
                           page.millimetresToDots(kTextHeightMillimetres));
        }
        painter.restore();
    }
}

std::string PrintSession::objectText(int id)
{
    int32_t length = 0;
    // Without a callback, or for a length of zero or less, the text is empty.
    callBack(TextLength, id, 0, &length);
    if (length <= 0)
        return {};
    // One extra byte for the terminator; its size is passed as `value`, and `strnlen` stops at the
    // buffer's end if no NUL was written.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    callBack(TextCopy, id, static_cast<intptr_t>(buffer.size()), buffer.data());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

void PrintSession::say(const QString& message)
{
    const QByteArray text = message.toUtf8();
    // `text` outlives the call; the cast is only there to fit the callback's `void*` parameter.
    callBack(UserMessage, 0, 0, const_cast<char*>(text.constData()));
}

intptr_t PrintSession::callBack(int32_t request, int32_t objectId, intptr_t value, void* data)
{
    // With no callback, every call-out returns 0 and does nothing.
    return callback_ ? callback_(request, objectId, value, data) : 0;
}

void PrintSession::answerPageSize(int32_t request, void* data) const
{
    if (!data || !page_)
        return;
    if (request == PageWidthDivisor || request == PageHeightDivisor)
        *static_cast<double*>(data) = page_->dotsPerCentimetre();
    else
        *static_cast<int32_t*>(data) = static_cast<int32_t>(
            std::nearbyint((request == PageWidthCount ? page_->widthDots() : page_->heightDots()) * pageScale_));
}

void PrintSession::reset()
{
    // `page_` and `pageScale_` are not touched; they are only set during a print.
    callback_ = nullptr;
    objects_.clear();
    layoutFileName_.clear();
    layoutKey_.clear();
}

} // namespace printmgr
