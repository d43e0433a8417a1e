#pragma once
// The data-aware grid: a table view over one record table through
// DatasetTableModel. The table's cursor and the view's current row follow each
// other; columns are bound to fields and may be re-bound at run time; the
// screens hook keys, column moves, clicks, cell painting, texts and hints.
#include "platform/qt/DbGridColumn.h"

#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

namespace vx {
class Dataset;
}

namespace vx::qt {

class DatasetTableModel;
class DbGridDelegate;
class DbGridHeader;

// What the paint hook may change for one cell.
struct DbGridCellPaint {
    int row = -1;
    int column = -1;
    bool selected = false;  // the cell is drawn highlighted; the hook may switch it off
    bool focused = false;   // the grid's current cell
    QColor background;
    QColor foreground;
    bool bold = false;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    DatasetTableModel& gridModel() const { return *m_model; }
    void setDataset(vx::Dataset* dataset);
    vx::Dataset* dataset() const;

    // Columns (logical order; the header may show them reordered).
    void setColumns(std::vector<DbGridColumn> columns);
    int columnCount() const;
    const DbGridColumn& column(int index) const;
    void setColumn(int index, DbGridColumn column);
    void setColumnField(int index, std::string fieldName);
    int columnOfField(const std::string& fieldName) const;
    void setColumnWidth(int index, int width);
    int columnWidth(int index) const;
    void setColumnVisible(int index, bool visible);
    // Moves a column to another place of the display order.
    void moveColumn(int fromVisual, int toVisual);
    int visualColumn(int index) const;
    int columnAtVisual(int visual) const;
    // Column changes in between make one reset of the grid.
    void beginColumnsUpdate();
    void endColumnsUpdate();
    // Height of the title row in text lines.
    void setTitleLines(int lines);
    // Two title lines, the upper one shared by adjacent columns with the same
    // header text (DbGridColumn::header, headerHint); titles keep their colour
    // and weight (titleColour, titleBold) either way.
    void setSharedTitleLine(bool on);
    bool sharedTitleLine() const;
    DbGridHeader& titleHeader() const;
    // Shows or hides the whole title row.
    void setTitleRowVisible(bool on);
    void setRowHeight(int pixels);
    // Title buttons: a click on a bound column's title sorts on it ascending, a
    // second click descending; the title shows the marker and onOrderChanged
    // gets the order ("FIELD" or "FIELD DESC").
    void setTitleButtons(bool on);
    bool titleButtons() const { return m_titleButtons; }
    // The marker shown (the order of the last click, or set by the owner);
    // a column of -1 shows none.
    void setSortMarker(int column, bool descending);
    int sortMarkerColumn() const { return m_sortColumn; }
    bool sortMarkerDescending() const { return m_sortDescending; }
    // The order the marker stands for; empty without marker.
    std::string sortOrder() const;

    // Grid options.
    void setEditing(bool on);
    bool editing() const;
    void setGridReadOnly(bool on);
    bool gridReadOnly() const { return m_readOnly; }
    void setAutoPost(bool on);
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Selection: the rows of the view selected (multi-row selection), in order.
    std::vector<int> selectedRows() const;
    void clearSelectedRows();
    int selectedColumn() const;
    void setSelectedColumn(int index);
    int currentRow() const;

    // Writes the text of the cell editor open in this grid into the cell it
    // was opened on and closes the editor, as leaving the cell does; the
    // notices the write raised are shown before it returns. False when the
    // write was refused; true also when no editor was open.
    bool commitEditor();
    // The grid whose cell editor has the keyboard focus; null when none.
    static DbGrid* editingGrid();

    // Keeps the vertical scrolling of two grids together (a titles grid beside
    // its values grid); both ways.
    void linkScrolling(DbGrid& other);
    // Master-grid chaining, for grids stacked under one another: this grid shows
    // its master's column widths and visibility, column by column of the same
    // index, and scrolls sideways with it (both ways); a width dragged here goes
    // to the chain's first grid. A grid that follows a follower follows the whole chain.
    // Null unchains; a master that would close a loop is refused (false).
    bool setMasterGrid(DbGrid* master);
    DbGrid* masterGrid() const { return m_master; }

    // Events. A key-down handler sets key to 0 to consume the key; a key-press
    // handler sets ch to a null character to drop it.
    std::function<void(DbGrid&, int& key, Qt::KeyboardModifiers)> onKeyDown;
    std::function<void(DbGrid&, QChar& ch)> onKeyPress;
    std::function<void(DbGrid&, int column)> onColEnter;
    std::function<void(DbGrid&, int column)> onColExit;
    std::function<void(DbGrid&, int row, int column)> onCellClick;
    std::function<void(DbGrid&, int row, int column)> onDblClick;
    std::function<void(DbGrid&)> onEnter;
    std::function<void(DbGrid&)> onExit;
    std::function<void(DbGrid&, DbGridCellPaint&)> onPaintCell;
    std::function<void(DbGrid&, int column)> onEllipsisClick;
    std::function<void(DbGrid&, int column, int width)> onColumnResize;
    std::function<void(DbGrid&, const std::string& order)> onOrderChanged;
    // Text and hint of a cell (row, column): set on the model.
    void setGetText(std::function<void(int row, int column, QString& text)> hook);
    void setCellHint(std::function<QString(int row, int column)> hook);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DbGridDelegate;
    void followTable(int row);
    void applyColumnLayout();
    void applySelectionMode();
    void sectionResized(int logical, int oldSize, int newSize);
    void titleClicked(int logical);
    // Runs the key hooks; true when the key is used up.
    bool keyHooks(QKeyEvent* event);
    // Shows the notices a cell write raised while the view held its editor.
    void showHeldNotices();
    // Takes the master's widths and visibility; true when a column changed.
    bool takeMasterLayout();
    void layoutFollowers();

    QPointer<DbGrid> m_master;
    std::vector<QPointer<DbGrid>> m_followers;
    std::vector<QMetaObject::Connection> m_masterLinks;

    DatasetTableModel* m_model;
    DbGridDelegate* m_delegate;
    bool m_readOnly = false;
    bool m_editingOn = true;
    bool m_multiSelect = false;
    bool m_rowSelect = false;
    bool m_following = false;   // the view is being moved to the table's row
    bool m_inKeyPress = false;  // the view passes a key on to a new editor
    bool m_applying = false;    // widths are being laid out from the columns
    bool m_hasFocus = false;    // the grid or one of its editors has the focus
    // Notices (boxes with only OK, error boxes) raised while the view wrote an
    // editor's text, shown once the view is done with the editor.
    struct HeldNotice {
        std::string text;
        std::string title;
        int type = 0;
        int buttons = 0;
        bool errorBox = false;
    };
    std::vector<HeldNotice> m_heldNotices;
    int m_lastColumn = -1;      // the column of the current cell, -1 before the first
    int m_tag = 0;
    int m_titleLines = 1;
    bool m_titleButtons = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

} // namespace vx::qt
