#include "core/forms/MvrPanelAutoAlign.h"

#include "core/AlignementPanneaux.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

#include <vector>

TMvrPanelAutoAlign::TMvrPanelAutoAlign(QWidget* parent) : QWidget(parent)
{
    // Fills its parent, following the parent's size.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

TMvrPanelAutoAlign::~TMvrPanelAutoAlign() = default;

bool TMvrPanelAutoAlign::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TMvrPanelAutoAlign::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AlignerPanneaux();
}

void TMvrPanelAutoAlign::AlignerPanneaux()
{
    std::vector<QWidget*> panneaux;
    std::vector<RectPanneau> rects;
    for (QObject* o : children()) {
        // Panels only: labels and other controls keep their place.
        auto* w = qobject_cast<QFrame*>(o);
        if (!w || qobject_cast<QLabel*>(o) || w->isWindow())
            continue;
        panneaux.push_back(w);
        rects.push_back({w->x(), w->y(), w->width(), w->height()});
    }
    const EtenduePanneaux e = ::AlignerPanneaux(rects, width());
    for (std::size_t i = 0; i < panneaux.size(); ++i)
        panneaux[i]->move(rects[i].Left, rects[i].Top);
    m_hauteurUtile = e.HauteurUtile;
    m_largeurUtile = e.LargeurUtile;
}
