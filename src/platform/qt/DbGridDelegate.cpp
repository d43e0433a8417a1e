#include "platform/qt/DbGridDelegate.h"

#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"

#include "platform/dataset/Field.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QMetaProperty>
#include <QKeyEvent>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace vx::qt {

DbGridDelegate::DbGridDelegate(DbGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QRect DbGridDelegate::ellipsisRect(const QRect& cell)
{
    const int w = qMin(cell.height(), 18);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

bool DbGridDelegate::hasEllipsis(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= m_grid.columnCount())
        return false;
    return m_grid.column(index.column()).ellipsisButton && m_grid.currentIndex() == index;
}

namespace {

// The room a plain text cell gives its text (paint draws it 3 pixels in from each side).
QRect textRect(const QRect& cell) { return cell.adjusted(3, 0, -3, 0); }

} // namespace

bool DbGridDelegate::numberTooWide(const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= m_grid.columnCount())
        return false;
    const DbGridColumn& c = m_grid.column(index.column());
    const vx::Field* f = m_grid.gridModel().field(index.column());
    if (!f || !f->isNumeric() || !c.pickList.isEmpty() || c.checkBox)
        return false;
    // A number column may show a mark of its own in place of the number (">>>>"):
    // only a text that holds a digit would read as another number once cut.
    if (std::none_of(opt.text.cbegin(), opt.text.cend(), [](QChar ch) { return ch.isDigit(); }))
        return false;
    return QFontMetrics(opt.font).horizontalAdvance(opt.text) > textRect(opt.rect).width();
}

QString DbGridDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    return numberTooWide(opt, index) ? QStringLiteral("###") : opt.text;
}

bool DbGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (numberTooWide(opt, index)) {
            QString tip = opt.text;
            const QString hint = index.data(Qt::ToolTipRole).toString();
            if (!hint.isEmpty())
                tip += QLatin1Char('\n') + hint;
            QToolTip::showText(event->globalPos(), tip, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void DbGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_grid.onPaintCell)
        return;
    DbGridCellPaint p;
    p.row = index.row();
    p.column = index.column();
    p.selected = option->state & QStyle::State_Selected;
    p.focused = m_grid.currentIndex() == index;
    p.background = option->backgroundBrush.style() != Qt::NoBrush ? option->backgroundBrush.color()
                                                                  : option->palette.color(QPalette::Base);
    p.foreground = option->palette.color(p.selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background = p.background, foreground = p.foreground;
    m_grid.onPaintCell(m_grid, p);
    // A selected cell whose highlight the hook switched off is painted over the
    // view's highlighted row panel with its own background.
    const bool unselected = !p.selected && (option->state & QStyle::State_Selected);
    if (!p.selected)
        option->state &= ~QStyle::State_Selected;
    if (p.background != background || unselected)
        option->backgroundBrush = p.background;
    if (p.foreground != foreground) {
        option->palette.setColor(QPalette::Text, p.foreground);
        option->palette.setColor(QPalette::HighlightedText, p.foreground);
    }
    if (p.bold)
        option->font.setBold(true);
}

void DbGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.isValid() && index.column() < m_grid.columnCount() && m_grid.column(index.column()).checkBox) {
        // The check box in the middle of its cell.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const Qt::CheckState etat = opt.checkState;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem coche(option);
        coche.rect = checkRect(option);
        coche.state = (coche.state & ~QStyle::State_HasFocus)
                      | (etat == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &coche, painter, opt.widget);
        return;
    }
    if (!hasEllipsis(index)) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A plain text cell, drawn directly: the grid paints many of them.
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup groupe = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(groupe, QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(groupe, selected ? QPalette::HighlightedText : QPalette::Text));
        const QString text = numberTooWide(opt, index) ? QStringLiteral("###") : opt.text;
        painter->drawText(textRect(opt.rect), int(opt.displayAlignment) | Qt::TextSingleLine, text);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.backgroundColor = opt.palette.color(groupe, selected ? QPalette::Highlight : QPalette::Base);
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
        }
        return;
    }
    QStyleOptionViewItem text(option);
    const QRect button = ellipsisRect(option.rect);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton b;
    b.rect = button;
    b.text = QStringLiteral("...");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    b.fontMetrics = option.fontMetrics;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &b, painter, option.widget);
}

QRect DbGridDelegate::checkRect(const QStyleOptionViewItem& option)
{
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

bool DbGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (index.isValid() && index.column() < m_grid.columnCount() && m_grid.column(index.column()).checkBox
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        // A click on the centred box switches it; the rest of the cell only selects.
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint()))
            return false;
        if (event->type() == QEvent::MouseButtonRelease && (model->flags(index) & Qt::ItemIsUserCheckable)) {
            const bool on = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && hasEllipsis(index)) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && ellipsisRect(option.rect).contains(me->position().toPoint())) {
            if (m_grid.onEllipsisClick)
                m_grid.onEllipsisClick(m_grid, index.column());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool DbGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Left to the base, Tab and Backtab would have the view move on by itself,
    // past the last column onto the next row, that is the next record, and the
    // grid's key hooks would never see them; Return and Enter would write the
    // text only from the event loop, after the hooks had posted, moved or
    // rebuilt the rows under the editor: the text was lost, and the view was
    // handed an editor it no longer held. The editor's text is written into the
    // cell it was opened on, the editor closed, and then the key goes through the
    // grid: Tab as on a cell without editor (the hooks, then the view's move),
    // Return to the hooks only, the view taking it as it takes it from an editor.
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if ((tab || entree) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QPointer<DbGrid> grille(&m_grid);
            emit commitData(editor);
            emit closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::SubmitModelCache);
            if (grille) {
                QKeyEvent touche(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                if (tab)
                    QCoreApplication::sendEvent(grille.data(), &touche);
                else
                    grille->keyHooks(&touche);
            }
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const DbGridColumn& c = m_grid.column(index.column());
    QWidget* editor;
    if (!c.pickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(!c.listEntriesOnly);
        combo->addItems(c.pickTexts.isEmpty() ? c.pickList : c.pickTexts);
        // A choice only from the list: the list opens with the editor.
        if (c.listEntriesOnly)
            QTimer::singleShot(0, combo, [combo] {
                if (combo->isVisible())
                    combo->showPopup();
            });
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (editor)
        editor->installEventFilter(&m_grid);
    return editor;
}

void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const DbGridColumn& c = m_grid.column(index.column());
        const QString shown = c.pickTextOf(m_grid.gridModel().editText(index.row(), index.column()));
        const int i = combo->findText(shown);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(shown);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DbGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        m_lastWriteTaken = model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    // As the base writes it: the editor's user property.
    const QByteArray propriete = editor->metaObject()->userProperty().name();
    if (!propriete.isEmpty())
        m_lastWriteTaken = model->setData(index, editor->property(propriete), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void DbGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QRect r = option.rect;
    if (m_grid.column(index.column()).ellipsisButton)
        r.setRight(ellipsisRect(option.rect).left() - 1);
    editor->setGeometry(r);
}

} // namespace vx::qt
