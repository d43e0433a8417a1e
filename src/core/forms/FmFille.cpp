#include "core/forms/FmFille.h"

#include "core/ProgramBody.h"
#include "core/forms/Fenetres.h"
#include "platform/ini/IniFile.h"
#include "platform/text/NumberFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

TFmFille::TFmFille(QWidget* parent) : TFmInitiale(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

void TFmFille::FormCreate()
{
    TFmInitiale::FormCreate();
}

std::string TFmFille::FichierPlacement()
{
    return DossierProgramme() + "Data/Velantix.pos";
}

namespace {
QWidget* cadreDe(QWidget* fiche)
{
    // A child window's frame is its sub-window in the main frame's area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fiche->parentWidget()))
        return sub;
    return fiche;
}
} // namespace

void TFmFille::RestaurerPlacement()
{
    if (!m_placementActif || objectName().isEmpty())
        return;
    vx::IniFile ini;
    if (!ini.load(FichierPlacement()))
        return;
    const std::string section = objectName().toStdString();
    if (!ini.hasSection(section))
        return;
    QWidget* cadre = cadreDe(this);
    const int l = ini.readInteger(section, "Left", cadre->x());
    const int t = ini.readInteger(section, "Top", cadre->y());
    const int w = ini.readInteger(section, "Width", cadre->width());
    const int h = ini.readInteger(section, "Height", cadre->height());
    if (w > 0 && h > 0)
        cadre->setGeometry(l, t, w, h);
    const int etat = ini.readInteger(section, "State", 0);
    if (etat == 2)
        cadre->showMaximized();
    else if (etat == 1)
        cadre->showMinimized();
}

void TFmFille::EnregistrerPlacement() const
{
    if (!m_placementActif || objectName().isEmpty())
        return;
    vx::IniFile ini;
    if (!ini.load(FichierPlacement()))
        return; // an unreadable store is left as it is
    const std::string section = objectName().toStdString();
    QWidget* cadre = cadreDe(const_cast<TFmFille*>(this));
    const QRect normal = cadre->normalGeometry().isValid() ? cadre->normalGeometry() : cadre->geometry();
    ini.writeInteger(section, "State", cadre->isMaximized() ? 2 : cadre->isMinimized() ? 1 : 0);
    ini.writeInteger(section, "Left", normal.x());
    ini.writeInteger(section, "Top", normal.y());
    ini.writeInteger(section, "Width", normal.width());
    ini.writeInteger(section, "Height", normal.height());
    ini.writeInteger(section, "PixelsPerInch", ResolutionEcran());
    ini.save(FichierPlacement());
}

void TFmFille::showEvent(QShowEvent* event)
{
    TFmInitiale::showEvent(event);
    if (!m_placementRestaure) {
        m_placementRestaure = true;
        RestaurerPlacement();
    }
}

void TFmFille::closeEvent(QCloseEvent* event)
{
    EnregistrerPlacement();
    event->accept();
    MarquerFenetreFermee(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        MarquerFenetreFermee(sub);
        // Closed by its own button or key, the window would leave its empty
        // frame behind, covering the windows under it: the frame follows it.
        // Queued: while the window is being destroyed the frame still holds it.
        connect(this, &QObject::destroyed, sub,
                [sub] { QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection); });
    }
}

QChar TFmFille::CaractereDecimal(QChar tape, char separateurMachine)
{
    if (separateurMachine == ',' && tape == u'.')
        return u',';
    if (separateurMachine == '.' && tape == u',')
        return u'.';
    return tape;
}

bool TFmFille::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_toucheDecimale || event->type() != QEvent::KeyPress)
        return false;
    auto* cible = qobject_cast<QWidget*>(watched);
    if (!cible || (cible != this && !isAncestorOf(cible)))
        return false;
    auto* touche = static_cast<QKeyEvent*>(event);
    if (touche->text().size() != 1)
        return false;
    const QChar tape = touche->text().front();
    const QChar voulu = CaractereDecimal(tape, vx::FormatSettings::decimalSeparator());
    if (voulu == tape)
        return false;
    QKeyEvent remplace(QEvent::KeyPress, voulu == u',' ? Qt::Key_Comma : Qt::Key_Period, touche->modifiers(),
                       QString(voulu), touche->isAutoRepeat(), ushort(touche->count()));
    QCoreApplication::sendEvent(cible, &remplace);
    return true;
}
