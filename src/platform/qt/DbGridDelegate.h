#pragma once
// Draws and edits the cells of a DbGrid: the paint hook's colours and bold, the
// ellipsis button of the current cell, pick-list editors.
#include <QStyledItemDelegate>

namespace vx::qt {

class DbGrid;

class DbGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DbGridDelegate(DbGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The hint of a number too wide for its cell is that number.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The text a cell shows: its display text, or "###" for a number wider than
    // the cell (a cut number would read as another number).
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Where the ellipsis button of a cell lies.
    static QRect ellipsisRect(const QRect& cell);
    // Where the check box of a Boolean column's cell lies (its middle).
    static QRect checkRect(const QStyleOptionViewItem& option);

    // Whether the last text an editor gave the model was taken.
    bool lastWriteTaken() const { return m_lastWriteTaken; }
    void forgetLastWrite() { m_lastWriteTaken = true; }

protected:
    // Tab, Backtab, Return and Enter in a cell editor write its text, then go to the grid.
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool hasEllipsis(const QModelIndex& index) const;
    // A number cell whose text (option initialised) is wider than the cell.
    bool numberTooWide(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    DbGrid& m_grid;
    mutable bool m_lastWriteTaken = true;
};

} // namespace vx::qt
