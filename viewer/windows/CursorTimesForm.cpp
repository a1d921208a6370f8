/*
 * Window with a grid of time differences between each pair of cursor slots in the cursor table.
 * Row 0 and column 0 hold the slot names in the grid's real headers. Cell maps a (column, row)
 * pair, with 0 for the headers, onto header or body items, so every method addresses one
 * kCells-by-kCells layout. RefreshTimes writes the names and differences and records in
 * exactFlags_ whether each difference is exact. colourCells colours the cells from those flags,
 * the export reads the cell texts back, and closing tells the table through CursorTimesClosed.
 */
#include "CursorTimesForm.h"

#include "MessageBoxes.h"
#include "PreviewEngine.h"
#include "ShellSeams.h"
#include "WinColor.h"
#include "ui_CursorTimesForm.h"
#include "viewer/ViewerStrings.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace rm::viewer {
namespace {

constexpr TColor kExactColour = 0xFF0000;    // blue
constexpr TColor kInexactColour = 0x0000FF;  // red
constexpr TColor kBodyColour = 0xFFFFFF;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 24;

} // namespace

TCursorTimesForm::TCursorTimesForm(TCursorObjectTable& cursors, const TPreviewEnginePelkRM& engine,
                                   QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TCursorTimesForm>()), cursors_(cursors), engine_(engine)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ViewerStrings::TimeRelationsCaption);
    ui_->ExportToClipboard1->setText(ViewerStrings::ExportToClipboard);
    // Fixed at the form's own size, so the user cannot resize the window.
    setFixedSize(size());

    // Row 0 and column 0, the cursors' names, are the grid's real headers, so
    // that a screen reader reads them as the titles of the times.
    QTableWidget& grid = *ui_->TimesGrid;
    grid.setAccessibleName(ViewerStrings::NameTimesGrid);
    for (QHeaderView* header : {grid.horizontalHeader(), grid.verticalHeader()}) {
        // Both headers are fixed, not clickable and not highlighted, so they act as plain label
        // cells.
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        // A zero minimum lets the sections take the cell sizes below even when the style's minimum
        // is larger.
        header->setMinimumSectionSize(0);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    grid.horizontalHeader()->setDefaultSectionSize(kCellWidth);
    grid.horizontalHeader()->setFixedHeight(kCellHeight);
    grid.verticalHeader()->setDefaultSectionSize(kCellHeight);
    grid.verticalHeader()->setFixedWidth(kCellWidth);
    grid.setSelectionMode(QAbstractItemView::NoSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setFocusPolicy(Qt::NoFocus);
    // A cell shows its text from the top-left corner, cut at the cell's edge.
    grid.setWordWrap(false);
    grid.setTextElideMode(Qt::ElideNone);
    const auto newCell = [] {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        return item;
    };
    // All header and body items are created here once: kCells - 1 for each header and (kCells - 1)
    // squared in the body. After that, Cell returns null only for the corner.
    for (int i = 0; i < kCells - 1; ++i) {
        grid.setHorizontalHeaderItem(i, newCell());
        grid.setVerticalHeaderItem(i, newCell());
        for (int row = 0; row < kCells - 1; ++row)
            grid.setItem(row, i, newCell());
    }
    // Every flag starts exact, the diagonal included. RefreshTimes never writes the diagonal, so
    // those cells keep the exact colour.
    for (auto& column : exactFlags_)
        column.fill(true);
    connect(ui_->ExportToClipboard1, &QAction::triggered, this, &TCursorTimesForm::ExportToClipboard1Click);
    RefreshTimes();
}

TCursorTimesForm::~TCursorTimesForm() = default;

void TCursorTimesForm::Show()
{
    show();
    raise();
    activateWindow();
}

void TCursorTimesForm::RefreshTimes()
{
    for (int i = 1; i < kCells; ++i) {
        // Slot i - 1 of the table fills row i and column i. An unused slot shows the free-slot
        // text.
        const auto& cursor = cursors_.Cursor(i - 1);
        const std::string name = cursor.Used ? cursor.CursorName : ViewerStrings::FreeCursorSlot;
        setCell(i, 0, name);
        setCell(0, i, name);
        // The diagonal, a cursor against itself, is left blank.
        setCell(i, i, "");
    }
    for (int row = 1; row < kCells; ++row) {
        for (int column = 1; column < kCells; ++column) {
            if (row == column)
                continue;
            bool exact = true;
            // setCell takes (column, row), while the difference is asked for (row slot, column
            // slot). Whatever exact holds after the call is stored for that cell.
            setCell(column, row, cursors_.CursorTimeDifference(row - 1, column - 1, exact));
            exactFlags_[column][row] = exact;
        }
    }
    colourCells();
}

void TCursorTimesForm::ExportToClipboard1Click()
{
    std::string text;
    for (int row = 1; row < kCells; ++row) {
        for (int column = 1; column < kCells; ++column) {
            // Only pairs of two used slots are exported, in both orders. Each line reads "row
            // name-column name = time", with a mark when inexact, and ends in CR LF.
            if (row == column || !cursors_.Cursor(row - 1).Used || !cursors_.Cursor(column - 1).Used)
                continue;
            const char* mark = exactFlags_[column][row] ? "" : ViewerStrings::InexactTimeMark;
            text += cellText(0, row).toStdString() + "-" + cellText(0, column).toStdString() + " = " +
                    cellText(column, row).toStdString() + mark + "\r\n";
        }
    }
    rm::shell().setClipboardText(QString::fromStdString(text));
    rm::showMessage(ViewerStrings::TimesExported, {}, rm::MsgButtons::Ok, rm::MsgIcon::Question);
}

void TCursorTimesForm::closeEvent(QCloseEvent* event)
{
    // The cursor table is told before the window hides.
    cursors_.CursorTimesClosed();
    event->accept();  // hidden; the table frees it when it makes the next one
}

QTableWidgetItem* TCursorTimesForm::Cell(int column, int row) const
{
    QTableWidget& grid = *ui_->TimesGrid;
    // Row 0 maps to horizontal header items and column 0 to vertical ones, each shifted by one.
    // Body cells are shifted in both: Cell(3, 2) is item(1, 2).
    if (row == 0)
        return column == 0 ? nullptr : grid.horizontalHeaderItem(column - 1);
    if (column == 0)
        return grid.verticalHeaderItem(row - 1);
    return grid.item(row - 1, column - 1);
}

void TCursorTimesForm::setCell(int column, int row, const std::string& text)
{
    QTableWidgetItem* item = Cell(column, row);
    const QString shown = QString::fromStdString(text);
    item->setText(shown);
    // Text and tooltip always match, so a time cut off at the cell's edge can be read in full from
    // its hint.
    item->setToolTip(shown);
}

QString TCursorTimesForm::cellText(int column, int row) const { return Cell(column, row)->text(); }

void TCursorTimesForm::colourCells()
{
    // The header colour follows the engine's background colour on every refresh.
    const QColor header = rm::toQColor(engine_.BackgroundColor);
    // The headers and the corner are flat cells of the background colour.
    QTableWidget& grid = *ui_->TimesGrid;
    const QString sheet = QStringLiteral("QHeaderView::section { background-color: %1; border: none;"
                                         " border-right: 1px solid %2; border-bottom: 1px solid %2; padding: 0px; }"
                                         " QTableCornerButton::section { background-color: %1; border: none; }")
                              .arg(header.name(), grid.palette().color(QPalette::Mid).name());
    // An unchanged sheet is not set again, so a refresh with the same colours does not restyle the
    // grid.
    if (grid.styleSheet() != sheet)
        grid.setStyleSheet(sheet);
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            QTableWidgetItem* item = Cell(column, row);
            if (!item)
                continue;  // the corner
            if (row == 0 || column == 0) {
                item->setBackground(header);
                // A header cell's slot is its column in row 0 and its row in column 0: Cell(4, 0)
                // takes slot 3's colour.
                const int cursor = (row == 0 ? column : row) - 1;
                item->setForeground(rm::toQColor(cursors_.Cursor(cursor).CursorColor));
            } else {
                item->setBackground(rm::toQColor(kBodyColour));
                item->setForeground(rm::toQColor(exactFlags_[column][row] ? kExactColour : kInexactColour));
            }
        }
    }
}

} // namespace rm::viewer
