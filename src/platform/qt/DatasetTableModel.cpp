#include "platform/qt/DatasetTableModel.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"

#include <QBrush>
#include <QFont>

#include <stdexcept>
#include <string>

namespace vx::qt {

namespace {

QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

DatasetTableModel::DatasetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DatasetTableModel::~DatasetTableModel()
{
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void DatasetTableModel::setDataset(vx::Dataset* dataset)
{
    if (dataset == m_dataset)
        return;
    beginResetModel();
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    bindColumns();
    m_rows = m_dataset ? m_dataset->viewRowCount() : 0;
    endResetModel();
    ++m_resets;
    emit currentRowChanged(currentRow());
}

void DatasetTableModel::bindColumns()
{
    m_fieldIndex.assign(m_columns.size(), -1);
    if (!m_dataset)
        return;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_fieldIndex[i] = m_columns[i].fieldName.empty() ? -1 : m_dataset->fieldIndex(m_columns[i].fieldName);
}

void DatasetTableModel::reset()
{
    beginResetModel();
    bindColumns();
    m_rows = m_dataset ? m_dataset->viewRowCount() : 0;
    endResetModel();
    ++m_resets;
    emit currentRowChanged(currentRow());
}

void DatasetTableModel::setColumns(std::vector<DbGridColumn> columns)
{
    m_columns = std::move(columns);
    if (m_columnsUpdate > 0)
        m_columnsDirty = true;
    else
        reset();
}

void DatasetTableModel::setColumn(int index, DbGridColumn column)
{
    m_columns.at(std::size_t(index)) = std::move(column);
    if (m_columnsUpdate > 0) {
        m_columnsDirty = true;
        return;
    }
    bindColumns();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (m_rows > 0)
        emit QAbstractTableModel::dataChanged(this->index(0, index), this->index(m_rows - 1, index));
}

void DatasetTableModel::setColumnField(int index, std::string fieldName)
{
    DbGridColumn c = column(index);
    c.fieldName = std::move(fieldName);
    setColumn(index, std::move(c));
}

void DatasetTableModel::beginColumnsUpdate() { ++m_columnsUpdate; }

void DatasetTableModel::endColumnsUpdate()
{
    if (m_columnsUpdate > 0 && --m_columnsUpdate == 0 && m_columnsDirty) {
        m_columnsDirty = false;
        reset();
    }
}

vx::Field* DatasetTableModel::field(int column) const
{
    if (!m_dataset || column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[std::size_t(column)] < 0)
        return nullptr;
    return &m_dataset->field(m_fieldIndex[std::size_t(column)]);
}

int DatasetTableModel::columnOfField(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName == fieldName)
            return int(i);
    return -1;
}

void DatasetTableModel::setEditing(bool on)
{
    if (on == m_editing)
        return;
    m_editing = on;
    if (m_rows > 0 && !m_columns.empty())
        emit QAbstractTableModel::dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

vx::Variant DatasetTableModel::value(int row, std::string_view fieldName) const
{
    if (!m_dataset)
        return {};
    const int f = m_dataset->fieldIndex(fieldName);
    return f < 0 ? vx::Variant() : m_dataset->viewValue(row, f);
}

QString DatasetTableModel::displayText(int row, int column) const
{
    QString text;
    if (vx::Field* f = field(column)) {
        text = fromStd(m_dataset->viewDisplayText(row, f->index()));
        const DbGridColumn& c = m_columns[std::size_t(column)];
        if (!c.pickList.isEmpty())
            text = c.pickTextOf(text);
    }
    if (onGetText)
        onGetText(row, column, text);
    return text;
}

QString DatasetTableModel::editText(int row, int column) const
{
    vx::Field* f = field(column);
    if (!f)
        return {};
    const vx::Variant v = m_dataset->viewValue(row, f->index());
    if (v.isNull())
        return {};
    switch (f->type()) {
    case vx::FieldType::Integer: return QString::number(v.integer());
    case vx::FieldType::Float:
        return fromStd(f->editFormat().empty() ? vx::floatToStr(v.number()) : vx::formatFloat(f->editFormat(), v.number()));
    case vx::FieldType::String: return fromStd(v.string());
    default: return fromStd(f->displayTextOf(v));
    }
}

int DatasetTableModel::currentRow() const
{
    return m_dataset && m_dataset->active() ? m_dataset->viewRowOfCurrent() : -1;
}

bool DatasetTableModel::gotoRow(int row)
{
    if (!m_dataset || !m_dataset->active())
        return false;
    if (m_dataset->viewRowOfCurrent() == row)
        return true;
    // The view asks for the move from within its change of current cell: a
    // rebuild of the view meanwhile (the record left is posted, the table sorted
    // again) would lose the cell it is moving to, and the view would take up the
    // column it left. The rebuild waits until the move is over, as for a write.
    const bool dejaEnAttente = m_writing;
    if (!dejaEnAttente) {
        m_writing = true;
        m_viewChangedWhileWriting = false;
    }
    bool ok = false;
    try {
        ok = m_dataset->gotoViewRow(row);
    } catch (const vx::ConversionError& e) {
        vx::ui::ui().message(e.what(), vx::ui::Error, vx::ui::ButtonOk);
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    }
    if (!dejaEnAttente) {
        m_writing = false;
        afterWrite();
    }
    return ok;
}

bool DatasetTableModel::assign(vx::Field& f, const DbGridColumn& c, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool || (c.checkBox && f.type() == vx::FieldType::Boolean))
        return f.setAsBoolean(value.toBool());
    QString text = value.toString();
    if (!c.pickList.isEmpty()) {
        bool accepted = false;
        text = c.storedOf(text, accepted);
        if (!accepted)
            return false;
    }
    const std::string s = text.toStdString();
    if (f.type() == vx::FieldType::Float) {
        // Either decimal separator is accepted from the keyboard.
        double d = 0;
        if (text.trimmed().isEmpty())
            return f.clear();
        if (vx::tryStrToFloatAnySeparator(s, d))
            return f.setAsFloat(d);
    }
    return f.setAsString(s);
}

bool DatasetTableModel::writeCell(int row, int column, const QVariant& value)
{
    vx::Field* f = field(column);
    if (!f || !m_dataset->active() || m_writing)
        return false;
    vx::Dataset& ds = *m_dataset;
    bool started = false;
    bool ok = false;
    m_writing = true;
    m_viewChangedWhileWriting = false;
    try {
        if (ds.viewRowOfCurrent() == row || ds.gotoViewRow(row)) {
            started = !ds.isEditing();
            if (!started || ds.edit()) {
                ok = assign(*f, m_columns[std::size_t(column)], value);
                if (ok && started && m_autoPost)
                    ok = ds.post();
            } else {
                started = false;
            }
        }
    } catch (const vx::ConversionError& e) {
        vx::ui::ui().message(e.what(), vx::ui::Error, vx::ui::ButtonOk);
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    }
    try {
        // What the model started and could not finish leaves the record as it was.
        if (!ok && started && ds.isEditing())
            ds.cancel();
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    }
    m_writing = false;
    afterWrite();
    return ok;
}

void DatasetTableModel::afterWrite()
{
    if (!m_viewChangedWhileWriting)
        return;
    m_viewChangedWhileWriting = false;
    if (!m_dataset || m_dataset->viewRowCount() != m_rows) {
        // Rows came or went: the view is rebuilt once the editor is closed.
        QMetaObject::invokeMethod(this, [this] { reset(); }, Qt::QueuedConnection);
        return;
    }
    if (m_rows > 0 && !m_columns.empty())
        emit QAbstractTableModel::dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
    emit currentRowChanged(currentRow());
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= m_rows || index.column() >= int(m_columns.size()))
        return {};
    const int row = index.row(), col = index.column();
    const DbGridColumn& c = m_columns[std::size_t(col)];
    switch (role) {
    case Qt::DisplayRole:
        if (c.checkBox)
            return {};
        return displayText(row, col);
    case Qt::EditRole: return editText(row, col);
    case Qt::CheckStateRole: {
        if (!c.checkBox)
            return {};
        vx::Field* f = field(col);
        if (!f)
            return {};
        const vx::Variant v = m_dataset->viewValue(row, f->index());
        const bool on = v.isBoolean() ? v.boolean() : v.isNumber() && v.number() != 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        if (c.centred || c.checkBox)
            return int(Qt::AlignCenter);
        vx::Field* f = field(col);
        return int((c.rightAligned || (f && f->isNumeric() && c.pickList.isEmpty()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ToolTipRole:
        if (onCellHint) {
            QString hint = onCellHint(row, col);
            if (!hint.isEmpty())
                return hint;
        }
        return {};
    case Qt::DecorationRole:
        if (c.imageIndex && !c.images.isEmpty()) {
            const int i = c.imageIndex(row);
            if (i >= 0 && i < c.images.size())
                return c.images[i];
        }
        return {};
    default: return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const DbGridColumn& c = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole) {
        if (!c.title.isEmpty())
            return c.title;
        vx::Field* f = field(section);
        return f ? fromStd(f->displayLabel()) : QString();
    }
    if (role == Qt::ToolTipRole && !c.titleHint.isEmpty())
        return c.titleHint;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && c.titleColour.isValid())
        return QBrush(c.titleColour);
    if (role == Qt::FontRole && c.titleBold) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == HeaderRole)
        return c.header;
    if (role == HeaderHintRole)
        return c.headerHint;
    return {};
}

bool DatasetTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return false;
    DbGridColumn& c = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        c.title = value.toString();
    else if (role == Qt::ToolTipRole)
        c.titleHint = value.toString();
    else
        return false;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DbGridColumn& c = m_columns[std::size_t(index.column())];
    vx::Field* f = field(index.column());
    if (m_editing && !c.readOnly && f && f->kind() == vx::FieldKind::Data)
        fl |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role == Qt::CheckStateRole)
        return writeCell(index.row(), index.column(), QVariant(value.toInt() == Qt::Checked));
    if (role != Qt::EditRole)
        return false;
    return writeCell(index.row(), index.column(), value);
}

void DatasetTableModel::dataChanged(vx::Dataset& dataset, vx::DataChange change, const vx::Field*)
{
    switch (change) {
    case vx::DataChange::Dataset:
        if (m_writing)
            m_viewChangedWhileWriting = true;
        else
            reset();
        return;
    case vx::DataChange::Scroll:
        // Switching the table's filter tells only of the move to its first record:
        // rows that came or went rebuild the view; the same number of rows may be
        // other records, so the rows are read again (one signal for all).
        if (m_writing) {
            m_viewChangedWhileWriting = true;
        } else if (dataset.viewRowCount() != m_rows) {
            reset();
        } else {
            // A refilter lands on the first record; a walk through the rows
            // mostly does not, and repaints only the rows it leaves and enters.
            const int row = currentRow();
            if (row == 0 && m_rows > 0 && !m_columns.empty())
                emit QAbstractTableModel::dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
            emit currentRowChanged(row);
        }
        return;
    case vx::DataChange::Record:
    case vx::DataChange::Field: {
        // A cancelled insert takes its row away with a record change only.
        if (m_writing) {
            if (dataset.viewRowCount() != m_rows)
                m_viewChangedWhileWriting = true;
        } else if (dataset.viewRowCount() != m_rows) {
            reset();
            return;
        }
        const int row = currentRow();
        if (row >= 0 && !m_columns.empty())
            emit QAbstractTableModel::dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        return;
    }
    }
}

void DatasetTableModel::stateChanged(vx::Dataset&) { emit editStateChanged(); }

void DatasetTableModel::datasetDestroyed(vx::Dataset&)
{
    beginResetModel();
    m_dataset = nullptr;
    bindColumns();
    m_rows = 0;
    endResetModel();
    ++m_resets;
}

} // namespace vx::qt
