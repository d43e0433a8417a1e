#pragma once
// The shared routines that need a window: one window per class, modal
// dialogs, component lookup and screen metrics.
#include "platform/ui/UiPort.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

// The frame's child-window area, set by the main window while it exists.
void DefinirZoneMDI(QMdiArea* zone);
QMdiArea* ZoneMDI();

// Marks a form as closed: a form that frees itself may outlive its close by a
// moment and must not be found as open meanwhile.
void MarquerFenetreFermee(QWidget* fiche);
bool EstFenetreFermee(const QWidget* fiche);

// The open form of class T (or a descendant), top-level or child window, or nothing.
template <class T>
T* TrouverFenetre()
{
    if (QMdiArea* zone = ZoneMDI())
        for (QMdiSubWindow* sub : zone->subWindowList())
            if (T* f = qobject_cast<T*>(sub->widget()); f && !EstFenetreFermee(f))
                return f;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* f = qobject_cast<T*>(w); f && !EstFenetreFermee(f))
            return f;
    return nullptr;
}

// The open form of that form name, child window or visible top-level; null when
// none. For the windows a lower layer knows only by an interface.
QWidget* TrouverFenetreNommee(const QString& nom);

// True when a form of class T is open and the reference is set.
template <class T>
bool EstFenetreOuverte(const T* fiche)
{
    return fiche != nullptr && TrouverFenetre<T>() != nullptr;
}

// The open form of class T, brought to the front when visible, or a new one.
template <class T>
void OuvrirFenetre(T*& fiche)
{
    if (T* open = TrouverFenetre<T>()) {
        fiche = open;
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
        }
        return;
    }
    fiche = new T(nullptr);
}

// As OuvrirFenetre, but a new form becomes a child window of the main frame.
template <class T>
void OuvrirFenetreMDI(T*& fiche)
{
    if (T* open = TrouverFenetre<T>()) {
        fiche = open;
        if (open->isVisible()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()); sub && ZoneMDI())
                ZoneMDI()->setActiveSubWindow(sub);
            else {
                open->raise();
                open->activateWindow();
            }
        }
        return;
    }
    vx::ui::BusyCursor busy;
    fiche = new T(nullptr);
    if (QMdiArea* zone = ZoneMDI()) {
        QMdiSubWindow* sub = zone->addSubWindow(fiche);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    fiche->show();
}

// Creates the dialog, shows it modally and returns its result; the dialog frees
// itself when closed, so the reference is cleared afterwards.
template <class T>
int AfficherDialogueModal(T*& fiche)
{
    fiche = nullptr;
    int result = 0;
    {
        vx::ui::BusyCursor busy;
        try {
            fiche = new T(nullptr);
        } catch (...) {
            fiche = nullptr;
            throw;
        }
    }
    QDialog* dialog = fiche;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    fiche = nullptr;
    result = dialog->exec(); // deletes the dialog on return
    return result;
}

// The first component of the form of class T (or a descendant), or nothing.
template <class T>
T* TrouverComposant(QWidget* fiche)
{
    return fiche ? fiche->findChild<T*>() : nullptr;
}

// Horizontal logical pixels per inch of the screen.
int ResolutionEcran();
bool EstEcranGrandesPolices();
int HauteurLigneGrille();
// The grid row height for a given resolution: 19 at 96, 22 at 120, else res / 96 x 19.
int HauteurLigneGrille(int resolution);
