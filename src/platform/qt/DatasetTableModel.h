#pragma once
// A table model over exactly one record table. It reads the table's row
// snapshot without moving its cursor, follows the table's observer events (a
// change of the whole view is one reset; a change of the current record one
// signal for its row) and writes a typed value through the table's edit, field
// validators and post.
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/Variant.h"
#include "platform/qt/DbGridColumn.h"

#include <QAbstractTableModel>

#include <functional>
#include <string_view>
#include <vector>

namespace vx {
class Dataset;
class Field;
} // namespace vx

namespace vx::qt {

class DatasetTableModel : public QAbstractTableModel, public vx::DatasetObserver {
    Q_OBJECT
public:
    explicit DatasetTableModel(QObject* parent = nullptr);
    ~DatasetTableModel() override;

    // The table shown; null shows nothing. The model does not own it.
    void setDataset(vx::Dataset* dataset);
    vx::Dataset* dataset() const { return m_dataset; }

    // Columns. Changes between beginColumnsUpdate and endColumnsUpdate make one reset.
    void setColumns(std::vector<DbGridColumn> columns);
    const std::vector<DbGridColumn>& columns() const { return m_columns; }
    const DbGridColumn& column(int index) const { return m_columns.at(std::size_t(index)); }
    // Replaces one column (its field binding may change).
    void setColumn(int index, DbGridColumn column);
    void setColumnField(int index, std::string fieldName);
    void beginColumnsUpdate();
    void endColumnsUpdate();
    // The bound field of a column, null when unbound.
    vx::Field* field(int column) const;
    int columnOfField(std::string_view fieldName) const; // -1 when no column shows it

    // Grid-level editing; off makes every cell read-only.
    void setEditing(bool on);
    bool editing() const { return m_editing; }
    // After a cell write the model posts the record when it put the table into
    // edit state itself; off leaves the post to the next move or to the caller.
    void setAutoPost(bool on) { m_autoPost = on; }
    bool autoPost() const { return m_autoPost; }

    // A value of any row of the view by field name, without moving the cursor;
    // null for an unknown field or row.
    vx::Variant value(int row, std::string_view fieldName) const;
    // The text a cell shows (pick text, then the get-text override applied).
    QString displayText(int row, int column) const;
    // The text an editor starts with (pick list columns: the stored value).
    QString editText(int row, int column) const;
    // The view row of the table's current record, -1 for none.
    int currentRow() const;
    // Moves the table to a row of the view; false when the table refused.
    bool gotoRow(int row);
    // Writes a typed or chosen value into a cell through the table: edit, the
    // field's validator and change handler, then post (see autoPost). A value the
    // table refuses leaves the record as it was; a text that is not a number is
    // reported through the user port.
    bool writeCell(int row, int column, const QVariant& value);

    // Replaces the text a cell shows (row, column, text to change).
    std::function<void(int row, int column, QString& text)> onGetText;
    // The hint of a cell; empty for none.
    std::function<QString(int row, int column)> onCellHint;

    // How many resets the model made (bulk changes are one each).
    int resetCount() const { return m_resets; }

    // Header roles of the upper title line: its text and hint per column.
    static constexpr int HeaderRole = Qt::UserRole + 40;
    static constexpr int HeaderHintRole = Qt::UserRole + 41;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Titles (display role) and title hints (tool-tip role) of the columns.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // DatasetObserver
    void dataChanged(vx::Dataset& dataset, vx::DataChange change, const vx::Field* field) override;
    void stateChanged(vx::Dataset& dataset) override;
    void datasetDestroyed(vx::Dataset& dataset) override;

signals:
    // The table's cursor moved (or the view was rebuilt): the grid follows.
    void currentRowChanged(int row);
    // The table went into or out of edit state.
    void editStateChanged();

private:
    void bindColumns();
    void reset();
    // After a cell write: the view changes it waited for.
    void afterWrite();
    bool assign(vx::Field& field, const DbGridColumn& column, const QVariant& value);

    vx::Dataset* m_dataset = nullptr;
    std::vector<DbGridColumn> m_columns;
    std::vector<int> m_fieldIndex; // per column, -1 unbound
    int m_rows = 0;                // row count as last told to the view
    int m_columnsUpdate = 0;
    bool m_columnsDirty = false;
    bool m_editing = true;
    bool m_autoPost = true;
    int m_resets = 0;
    // While a cell is written the view's editor is still open: a change of the
    // whole view waits until the write is over.
    bool m_writing = false;
    bool m_viewChangedWhileWriting = false;
};

} // namespace vx::qt
