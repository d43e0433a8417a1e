/*
 * Draws the grid's header as two lines when the shared title line is on. Each section paints its
 * own title in the lower half, then clips to its own slice of the upper half and draws the frame
 * and text of its whole run there, so the slices join into one centred title over the run. Header
 * texts and hints come from the model's HeaderRole and HeaderHintRole. A tooltip over the upper
 * line shows the hint of the section under the pointer.
 */
#include "platform/qt/DbGridHeader.h"

#include "platform/qt/DatasetTableModel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace vx::qt {

DbGridHeader::DbGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void DbGridHeader::setSharedTitleLine(bool on)
{
    m_shared = on;
    viewport()->update();
}

// Half the header's height: a 40-pixel header gives a 20-pixel upper line.
int DbGridHeader::upperLineHeight() const { return m_shared ? height() / 2 : 0; }

QString DbGridHeader::headerText(int logical) const
{
    return model() ? model()->headerData(logical, Qt::Horizontal, DatasetTableModel::HeaderRole).toString()
                   : QString();
}

void DbGridHeader::headerRun(int logical, int& first, int& last) const
{
    first = last = logical;
    const QString text = headerText(logical);
    if (text.isEmpty())
        return;
    // Hidden sections do not break a run: the texts join over them.
    auto voisin = [&](int visual, int step) {
        // Walks outward in visual order past hidden sections and stops at the first visible one,
        // giving it only when its text matches.
        for (int v = visual + step; v >= 0 && v < count(); v += step) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            return headerText(l) == text ? l : -1;
        }
        return -1;
    };
    // Each step starts again from the last match, so the run grows one neighbour at a time until a
    // visible section with other text or the end is met.
    for (int l = voisin(visualIndex(logical), -1); l >= 0; l = voisin(visualIndex(l), -1))
        first = l;
    for (int l = voisin(visualIndex(logical), 1); l >= 0; l = voisin(visualIndex(l), 1))
        last = l;
}

void DbGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_shared) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int haut = upperLineHeight();
    const QRect bas(rect.left(), rect.top() + haut, rect.width(), rect.height() - haut);
    painter->save();
    QHeaderView::paintSection(painter, bas, logicalIndex);
    painter->restore();

    // The upper line: one frame and one text over the whole run, each section
    // drawing its own part of it.
    int first = 0, last = 0;
    headerRun(logicalIndex, first, last);
    const int gauche = sectionViewportPosition(first);
    // For example, first at 100 and last at 180 with width 60 gives a run from 100 to 240.
    const int droite = sectionViewportPosition(last) + sectionSize(last);
    const QRect run(gauche, rect.top(), droite - gauche, haut);
    const QRect haute(rect.left(), rect.top(), rect.width(), haut);
    painter->save();
    // Every section of the run draws the same frame, and each clip keeps only its own part of it.
    painter->setClipRect(haute);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = run;
    opt.section = first;
    opt.text = headerText(logicalIndex);
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

bool DbGridHeader::viewportEvent(QEvent* event)
{
    if (m_shared && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int logical = logicalIndexAt(help->pos());
        // Below the upper line the base shows the title tooltip. Here an empty hint hides any
        // tooltip, and the event is taken either way.
        if (logical >= 0 && help->pos().y() < upperLineHeight()) {
            const QString hint =
                model() ? model()->headerData(logical, Qt::Horizontal, DatasetTableModel::HeaderHintRole).toString()
                        : QString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace vx::qt
