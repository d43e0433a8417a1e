/*
 * The grid widget over one record table: it puts a DatasetTableModel, a DbGridDelegate and a
 * DbGridHeader into a QTableView and keeps the view's current cell and the table's cursor in step,
 * with followTable moving the view to the table's row and currentChanged asking the table to move
 * to the view's row. Column layout flows from the model's columns to the header in
 * applyColumnLayout, which first takes a master grid's widths and then lays out the followers;
 * header drags come back through sectionResized. A cell write runs in commitData with a UI port
 * that holds OK-only boxes and error boxes until the view is done with its editor. The flags
 * m_applying, m_following and m_inKeyPress mark which of these paths is running so the others do
 * not echo it back.
 */
#include "platform/qt/DbGrid.h"

#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGridDelegate.h"
#include "platform/qt/DbGridHeader.h"
#include "platform/ui/UiPort.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace vx::qt {

namespace {

// Takes the notices a cell write raises (a box with no choice but OK, the error
// box) and passes every other call on. A box runs an event loop of its own, in
// which the editor the view is committing loses the focus, is closed and freed
// while the view still holds it.
template <class Notice>
class NoticeHolder final : public vx::ui::UiPort {
public:
    // The held list is the grid's own vector taken by reference; the holder lives only for the
    // commit in commitData.
    NoticeHolder(vx::ui::UiPort& next, std::vector<Notice>& held) : m_next(next), m_held(held) {}
    int message(const std::string& text, int type, int buttons, const std::string& title) override
    {
        // Any button besides OK means the caller waits for an answer, so such a box is shown at
        // once: OK|Cancel passes on, OK alone is held and answered OK.
        if ((buttons & ~vx::ui::ButtonOk) != 0)
            return m_next.message(text, type, buttons, title);
        // Fields in HeldNotice order: text, title, type, buttons, and false for a message box.
        m_held.push_back({text, title, type, buttons, false});
        return vx::ui::ResultOk;
    }
    // An error box is held with no title, type and buttons 0, and the flag set so showHeldNotices
    // calls errorBox for it.
    void errorBox(const std::string& text) override { m_held.push_back({text, {}, 0, 0, true}); }
    // Everything that is not a notice goes straight to the next port.
    void setBusy(bool busy) override { m_next.setBusy(busy); }
    void setStatusText(int panel, const std::string& text) override { m_next.setStatusText(panel, text); }
    void processEvents() override { m_next.processEvents(); }
    void progressShow(const std::string& caption) override { m_next.progressShow(caption); }
    void progressSet(int position) override { m_next.progressSet(position); }
    void progressHide() override { m_next.progressHide(); }
    std::optional<std::string> askOpenFile(const vx::ui::FileDialogRequest& r) override { return m_next.askOpenFile(r); }
    std::optional<std::string> askSaveFile(const vx::ui::FileDialogRequest& r) override { return m_next.askSaveFile(r); }
    std::optional<std::string> askText(const vx::ui::TextPromptRequest& r) override { return m_next.askText(r); }
    bool openFolder(const std::string& folder) override { return m_next.openFolder(folder); }
    vx::ui::KeyboardState keyboardState() override { return m_next.keyboardState(); }

private:
    vx::ui::UiPort& m_next;
    std::vector<Notice>& m_held;
};

} // namespace

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent), m_model(new DatasetTableModel(this)), m_delegate(new DbGridDelegate(*this))
{
    // The title row behaves as the view's own until the shared line is asked for.
    auto* titres = new DbGridHeader(this);
    titres->setSectionsClickable(true);
    setHorizontalHeader(titres);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // AnyKeyPressed lets a typed character open the editor; CurrentChanged is not among the
    // triggers, which keyPressEvent relies on.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    // Every row has one height: the view never asks the rows for their size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // 19 pixels at 96 dpi, scaled by the screen: at 144 dpi 19 * 144 / 96 = 28 (integer division).
    setRowHeight(19 * logicalDpiY() / 96);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Drags of a column border come back into the column's stored width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { sectionResized(logical, oldSize, newSize); });
    // The table's cursor moves the view; the view's own moves reach the table through
    // currentChanged.
    connect(m_model, &DatasetTableModel::currentRowChanged, this, [this](int row) { followTable(row); });
    // A reset brings the columns back with the view's default sizes and visibility, so they are
    // laid out again from the column list.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnLayout(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (!onCellClick)
            return;
        // The delegate takes a press on a check box before the view moves its
        // current cell there: the click moves it now, so that a hook working on
        // the table's current record acts on the row clicked, or not at all.
        if (currentIndex() != i)
            setCurrentIndex(i);
        // When the table refused the move, the hook is not called at all.
        if (m_model->currentRow() != i.row())
            return;
        onCellClick(*this, i.row(), i.column());
    });
}

// Takes this grid out of its master's follower list and drops the two scroll-bar connections.
DbGrid::~DbGrid() { setMasterGrid(nullptr); }

void DbGrid::setDataset(vx::Dataset* dataset) { m_model->setDataset(dataset); }

vx::Dataset* DbGrid::dataset() const { return m_model->dataset(); }

// ---- columns ----

void DbGrid::setColumns(std::vector<DbGridColumn> columns) { m_model->setColumns(std::move(columns)); }

int DbGrid::columnCount() const { return int(m_model->columns().size()); }

const DbGridColumn& DbGrid::column(int index) const { return m_model->column(index); }

// A replaced column may change width or visibility, so the layout is applied again.
void DbGrid::setColumn(int index, DbGridColumn column)
{
    m_model->setColumn(index, std::move(column));
    applyColumnLayout();
}

void DbGrid::setColumnField(int index, std::string fieldName) { m_model->setColumnField(index, std::move(fieldName)); }

int DbGrid::columnOfField(const std::string& fieldName) const { return m_model->columnOfField(fieldName); }

// The stored width may be below minWidth; applyColumnLayout shows at least minWidth.
void DbGrid::setColumnWidth(int index, int width)
{
    DbGridColumn c = column(index);
    c.width = width;
    m_model->setColumn(index, std::move(c));
    applyColumnLayout();
}

int DbGrid::columnWidth(int index) const { return column(index).width; }

void DbGrid::setColumnVisible(int index, bool visible)
{
    DbGridColumn c = column(index);
    c.visible = visible;
    m_model->setColumn(index, std::move(c));
    applyColumnLayout();
}

// Only the display order changes; the column's logical index in the model stays.
void DbGrid::moveColumn(int fromVisual, int toVisual) { horizontalHeader()->moveSection(fromVisual, toVisual); }

int DbGrid::visualColumn(int index) const { return horizontalHeader()->visualIndex(index); }

int DbGrid::columnAtVisual(int visual) const { return horizontalHeader()->logicalIndex(visual); }

void DbGrid::beginColumnsUpdate() { m_model->beginColumnsUpdate(); }

void DbGrid::endColumnsUpdate()
{
    m_model->endColumnsUpdate();
    applyColumnLayout();
}

void DbGrid::applyColumnLayout()
{
    // m_applying both stops a nested layout and makes sectionResized ignore the resizes this loop
    // makes itself.
    if (m_applying)
        return;
    // The master's widths go into the columns first so the loop below shows them.
    takeMasterLayout();
    m_applying = true;
    const auto& cols = m_model->columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        const DbGridColumn& c = cols[std::size_t(i)];
        setColumnHidden(i, !c.visible);
        if (c.visible)
            horizontalHeader()->resizeSection(i, std::max(c.width, c.minWidth));
    }
    m_applying = false;
    // Hiding a column may hide the current cell; followTable moves it to a visible column.
    followTable(m_model->currentRow());
    // Each follower then takes this grid's layout in its own takeMasterLayout.
    layoutFollowers();
}

bool DbGrid::takeMasterLayout()
{
    if (!m_master)
        return false;
    bool changed = false;
    // Columns are matched by index up to the shorter list: a master of 5 columns and a grid of 3
    // share columns 0 to 2, and the rest keep their own layout.
    const int n = std::min(columnCount(), m_master->columnCount());
    for (int i = 0; i < n; ++i) {
        const DbGridColumn& m = m_master->column(i);
        // The master's width as it is shown: width 20 with minWidth 40 gives 40.
        const int width = std::max(m.width, m.minWidth);
        const DbGridColumn& own = column(i);
        // Equal columns are skipped, so an unchanged layout makes no setColumn call.
        if (own.visible == m.visible && own.width == width)
            continue;
        DbGridColumn c = own;
        c.visible = m.visible;
        c.width = width;
        m_model->setColumn(i, std::move(c));
        changed = true;
    }
    return changed;
}

void DbGrid::layoutFollowers()
{
    // A destroyed follower leaves a null QPointer, which is skipped.
    for (const QPointer<DbGrid>& f : m_followers)
        if (f)
            f->applyColumnLayout();
}

bool DbGrid::setMasterGrid(DbGrid* master)
{
    // Walks up from the new master; reaching this grid means a loop. A.setMasterGrid(B) where B's
    // master is A stops at A; a grid as its own master stops at once.
    for (DbGrid* g = master; g; g = g->m_master)
        if (g == this)
            return false;
    if (m_master) {
        auto& own = m_master->m_followers;
        own.erase(std::remove(own.begin(), own.end(), QPointer<DbGrid>(this)), own.end());
    }
    for (const QMetaObject::Connection& c : m_masterLinks)
        disconnect(c);
    m_masterLinks.clear();
    m_master = master;
    if (!master)
        return true;
    master->m_followers.emplace_back(this);
    // Each link sets the other bar only when the value differs, so the pair of connections stops
    // after one round instead of echoing.
    auto link = [this](QScrollBar* from, QScrollBar* to) {
        m_masterLinks.push_back(connect(from, &QScrollBar::valueChanged, to, [to](int v) {
            if (to->value() != v)
                to->setValue(v);
        }));
    };
    // The pixel offsets agree only if both scroll the same way.
    setHorizontalScrollMode(master->horizontalScrollMode());
    link(master->horizontalScrollBar(), horizontalScrollBar());
    link(horizontalScrollBar(), master->horizontalScrollBar());
    // Takes the master's widths before aligning the offset, so both grids' columns have the same
    // widths.
    applyColumnLayout();
    horizontalScrollBar()->setValue(master->horizontalScrollBar()->value());
    return true;
}

void DbGrid::setTitleLines(int lines)
{
    // At least one line; the height is line spacing times lines plus 8 pixels, e.g. 16-pixel
    // spacing and 2 lines give 40.
    m_titleLines = std::max(1, lines);
    horizontalHeader()->setFixedHeight(fontMetrics().lineSpacing() * m_titleLines + 8);
}

void DbGrid::setSharedTitleLine(bool on)
{
    titleHeader().setSharedTitleLine(on);
    // The shared line needs two lines; turning it off does not lower the count again.
    if (on && m_titleLines < 2)
        setTitleLines(2);
}

bool DbGrid::sharedTitleLine() const { return titleHeader().sharedTitleLine(); }

// The cast holds because the constructor installed a DbGridHeader as the horizontal header.
DbGridHeader& DbGrid::titleHeader() const { return static_cast<DbGridHeader&>(*horizontalHeader()); }

void DbGrid::setTitleRowVisible(bool on) { horizontalHeader()->setVisible(on); }

// Never below 8 pixels.
void DbGrid::setRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(std::max(pixels, 8)); }

void DbGrid::setTitleButtons(bool on)
{
    // The early return keeps sectionClicked from being connected twice.
    if (on == m_titleButtons)
        return;
    m_titleButtons = on;
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(on);
    // The marker shows only with title buttons and a marked column.
    h->setSortIndicatorShown(on && m_sortColumn >= 0);
    if (on)
        connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { titleClicked(logical); });
    else
        disconnect(h, &QHeaderView::sectionClicked, this, nullptr);
}

void DbGrid::setSortMarker(int column, bool descending)
{
    // A column out of range clears the marker: column 7 of 5 gives -1, and descending is then
    // dropped too.
    m_sortColumn = column >= 0 && column < columnCount() ? column : -1;
    m_sortDescending = m_sortColumn >= 0 && descending;
    QHeaderView* h = horizontalHeader();
    // The header flips its marker on a click before telling: it shows ours.
    const QSignalBlocker block(h);
    h->setSortIndicatorShown(m_titleButtons && m_sortColumn >= 0);
    h->setSortIndicator(m_sortColumn, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::string DbGrid::sortOrder() const
{
    // Empty for no marker or for a marked column removed since; otherwise e.g. "NAME" or "NAME
    // DESC".
    if (m_sortColumn < 0 || m_sortColumn >= columnCount())
        return {};
    const std::string& champ = column(m_sortColumn).fieldName;
    return m_sortDescending ? champ + " DESC" : champ;
}

void DbGrid::titleClicked(int logical)
{
    // A column without a field has nothing to sort on.
    if (logical < 0 || logical >= columnCount() || !m_model->field(logical)) {
        // The header has flipped its own indicator already, so the marker is set back to ours.
        setSortMarker(m_sortColumn, m_sortDescending);
        return;
    }
    // First click on a column sorts ascending, a second descending, a third ascending again; a
    // click on another column starts ascending.
    setSortMarker(logical, logical == m_sortColumn && !m_sortDescending);
    if (onOrderChanged)
        onOrderChanged(*this, sortOrder());
}

void DbGrid::sectionResized(int logical, int, int newSize)
{
    // Hidden columns and size 0 are skipped, so hiding a column never stores width 0.
    if (m_applying || logical < 0 || logical >= columnCount() || isColumnHidden(logical) || newSize == 0)
        return;
    DbGridColumn c = column(logical);
    if (newSize < c.minWidth) {
        // Snaps back; the resize this makes comes here again with minWidth and is stored then.
        horizontalHeader()->resizeSection(logical, c.minWidth);
        return;
    }
    if (c.width == newSize)
        return;
    // A width dragged here goes to the chain's first grid, whose layout passes down the followers
    // to this one; no onColumnResize runs on that path. Columns beyond the first grid's count keep
    // their width here.
    if (m_master) {
        // The chain keeps one width per column: its first grid's.
        DbGrid* first = m_master;
        while (first->m_master)
            first = first->m_master;
        if (logical < first->columnCount()) {
            first->setColumnWidth(logical, newSize);
            return;
        }
    }
    c.width = newSize;
    m_model->setColumn(logical, std::move(c));
    if (onColumnResize)
        onColumnResize(*this, logical, newSize);
    layoutFollowers();
}

void DbGrid::setGetText(std::function<void(int, int, QString&)> hook)
{
    m_model->onGetText = std::move(hook);
    // Shown texts may change, so the visible cells are painted again.
    viewport()->update();
}

void DbGrid::setCellHint(std::function<QString(int, int)> hook) { m_model->onCellHint = std::move(hook); }

// ---- options and selection ----

void DbGrid::setEditing(bool on)
{
    m_editingOn = on;
    // Cells are editable only with editing on and the grid not read-only, whichever of the two was
    // set last.
    m_model->setEditing(m_editingOn && !m_readOnly);
}

bool DbGrid::editing() const { return m_model->editing(); }

void DbGrid::setGridReadOnly(bool on)
{
    m_readOnly = on;
    m_model->setEditing(m_editingOn && !m_readOnly);
}

void DbGrid::setAutoPost(bool on) { m_model->setAutoPost(on); }

void DbGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    applySelectionMode();
}

void DbGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    applySelectionMode();
}

void DbGrid::applySelectionMode()
{
    // Multi-select always selects whole rows.
    setSelectionBehavior(m_rowSelect || m_multiSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> DbGrid::selectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    // Selected indexes are cells, so a row shows up once per column: row 3 across 4 columns gives
    // 3 four times, and sort plus unique leaves {3}.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DbGrid::clearSelectedRows()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

int DbGrid::selectedColumn() const
{
    const QModelIndex i = currentIndex();
    // Without a current cell: the last column, or 0 before any.
    return i.isValid() ? i.column() : std::max(m_lastColumn, 0);
}

void DbGrid::setSelectedColumn(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    const int row = std::max(currentRow(), 0);
    // With no rows (row 0 not below a count of 0) the column is only remembered, for followTable
    // to use.
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, index));
    else
        m_lastColumn = index;
}

int DbGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : m_model->currentRow();
}

void DbGrid::linkScrolling(DbGrid& other)
{
    // Same echo guard as in setMasterGrid; these connections are not stored and stay until a bar
    // is destroyed.
    auto link = [](QScrollBar* from, QScrollBar* to) {
        QObject::connect(from, &QScrollBar::valueChanged, to, [to](int v) {
            if (to->value() != v)
                to->setValue(v);
        });
    };
    link(verticalScrollBar(), other.verticalScrollBar());
    link(other.verticalScrollBar(), verticalScrollBar());
}

// ---- the table's cursor and the view's current row ----

void DbGrid::followTable(int row)
{
    // Nothing to show for a row outside the view or with no columns.
    if (row < 0 || row >= m_model->rowCount() || m_model->columns().empty())
        return;
    const QModelIndex cur = currentIndex();
    int col = cur.isValid() ? cur.column() : std::max(m_lastColumn, 0);
    // An out-of-range or hidden column falls back to the first visible one, e.g. 2 when columns 0
    // and 1 are hidden; the last column when all are hidden.
    if (col < 0 || col >= columnCount() || isColumnHidden(col)) {
        col = 0;
        while (col < columnCount() - 1 && isColumnHidden(col))
            ++col;
    }
    // Already there: no change of the current index.
    if (cur.isValid() && cur.row() == row && cur.column() == col)
        return;
    // Tells currentChanged the move comes from the table, so it does not call gotoRow back.
    m_following = true;
    const QModelIndex target = m_model->index(row, col);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
    // With multi-select the selection is left alone; otherwise the new cell, or its row with row
    // select, becomes the only selection.
    if (!m_multiSelect)
        flags = QItemSelectionModel::ClearAndSelect
                | (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(target, flags);
    scrollTo(target);
    m_following = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // A move the user made asks the table to go there too.
    if (!m_following && current.row() != m_model->currentRow() && !m_model->gotoRow(current.row())) {
        // The table stayed where it was: so does the view.
        const int back = m_model->currentRow();
        if (back >= 0)
            QMetaObject::invokeMethod(this, [this, back] { followTable(back); }, Qt::QueuedConnection);
        return;
    }
    // The view loses its current cell on every reset: only a move to another
    // column is a column change.
    const int oldColumn = m_lastColumn;
    m_lastColumn = current.column();
    if (oldColumn != current.column()) {
        // No exit on the first entry, when no column was current before.
        if (oldColumn >= 0 && onColExit)
            onColExit(*this, oldColumn);
        if (onColEnter)
            onColEnter(*this, current.column());
    }
}

void DbGrid::commitData(QWidget* editor)
{
    {
        // The holder is the UI port only while the view commits; notices go into m_heldNotices.
        NoticeHolder<HeldNotice> holder(vx::ui::ui(), m_heldNotices);
        vx::ui::ScopedUi installed(holder);
        QTableView::commitData(editor);
    }
    if (!m_heldNotices.empty())
        QMetaObject::invokeMethod(this, [this] { showHeldNotices(); }, Qt::QueuedConnection);
}

bool DbGrid::commitEditor()
{
    // No open editor counts as a write taken.
    if (state() != EditingState)
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    // The delegate's record of the write is cleared first so the result below is this commit's.
    m_delegate->forgetLastWrite();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Shown now; the queued call from commitData then finds the list empty.
    showHeldNotices();
    return m_delegate->lastWriteTaken();
}

DbGrid* DbGrid::editingGrid()
{
    // Walks up from the focus widget; the nearest enclosing grid decides, even when a grid further
    // out is editing.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* g = qobject_cast<DbGrid*>(w))
            return g->state() == EditingState ? g : nullptr;
    return nullptr;
}

void DbGrid::showHeldNotices()
{
    std::vector<HeldNotice> notices;
    // Swapped out first: notices held while a box runs its event loop go into the fresh list, not
    // into the one being walked.
    notices.swap(m_heldNotices);
    for (const HeldNotice& n : notices) {
        if (n.errorBox)
            vx::ui::ui().errorBox(n.text);
        else
            vx::ui::ui().message(n.text, n.type, n.buttons, n.title);
    }
}

// ---- keys, focus, mouse ----

bool DbGrid::keyHooks(QKeyEvent* event)
{
    if (onKeyDown) {
        int key = event->key();
        // The hook gets the key by reference; setting it to 0 consumes it.
        onKeyDown(*this, key, event->modifiers());
        if (key == 0)
            return true;
    }
    // Only keys with text reach onKeyPress, and only their first character.
    if (onKeyPress && !event->text().isEmpty()) {
        QChar ch = event->text().at(0);
        onKeyPress(*this, ch);
        if (ch.isNull())
            return true;
    }
    return false;
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // A click on the selected cell has the view wait a double-click interval
    // before it opens the editor, and a key typed meanwhile is lost: the wait
    // ends here (an edit asked for on a current change stops it and opens
    // nothing, the grid never editing on that trigger), so the key opens the
    // editor with its character.
    if (state() != EditingState)
        QTableView::edit(currentIndex(), CurrentChanged, nullptr);
    // A consumed key neither moves the cell nor reaches an editor.
    if (keyHooks(event)) {
        event->accept();
        return;
    }
    // An editor this key opens gets the key passed on; the flag keeps eventFilter from running the
    // hooks on it twice.
    m_inKeyPress = true;
    QTableView::keyPressEvent(event);
    m_inKeyPress = false;
}

bool DbGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into a cell editor go through the same hooks, except the key that
    // opened the editor, which the hooks have seen already.
    if (event->type() == QEvent::KeyPress && watched != this && !m_inKeyPress) {
        // A hook that shows a box lets the editor lose the focus, be closed and
        // freed meanwhile: the key then goes nowhere.
        const QPointer<QObject> editor(watched);
        // Also used up when the editor was freed while a hook ran.
        if (keyHooks(static_cast<QKeyEvent*>(event)) || !editor)
            return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DbGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // m_hasFocus keeps moves between the grid and its own editor from firing onEnter again.
    if (!m_hasFocus) {
        m_hasFocus = true;
        if (onEnter)
            onEnter(*this);
    }
}

void DbGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Focus going to a cell editor stays within the grid.
    QWidget* to = QApplication::focusWidget();
    // Focus moving to a child of the grid, such as a cell editor, keeps the grid entered.
    if (m_hasFocus && !(to && isAncestorOf(to))) {
        m_hasFocus = false;
        if (onExit)
            onExit(*this);
    }
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The cell is found at the press position before the base handler runs; the hook runs after it
    // and only on a cell.
    const QModelIndex i = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (i.isValid() && onDblClick)
        onDblClick(*this, i.row(), i.column());
}

} // namespace vx::qt
