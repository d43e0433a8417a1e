#include "core/forms/Fenetres.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<QMdiArea> g_zone;
constexpr char kFerme[] = "vxFenetreFermee";
} // namespace

void DefinirZoneMDI(QMdiArea* zone)
{
    g_zone = zone;
}

QMdiArea* ZoneMDI()
{
    return g_zone.data();
}

void MarquerFenetreFermee(QWidget* fiche)
{
    if (fiche)
        fiche->setProperty(kFerme, true);
}

bool EstFenetreFermee(const QWidget* fiche)
{
    return fiche->property(kFerme).toBool();
}

QWidget* TrouverFenetreNommee(const QString& nom)
{
    if (QMdiArea* zone = ZoneMDI())
        for (QMdiSubWindow* sub : zone->subWindowList())
            if (QWidget* w = sub->widget(); w && w->objectName() == nom && !EstFenetreFermee(w))
                return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nom && w->isVisible() && !EstFenetreFermee(w))
            return w;
    return nullptr;
}

int ResolutionEcran()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInchX()) : 96;
}

bool EstEcranGrandesPolices()
{
    return ResolutionEcran() > 96;
}

int HauteurLigneGrille()
{
    return HauteurLigneGrille(ResolutionEcran());
}

int HauteurLigneGrille(int resolution)
{
    if (resolution == 96)
        return 19;
    if (resolution == 120)
        return 22;
    return resolution * 19 / 96;
}
