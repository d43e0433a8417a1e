#include "mainwindow/forms/FmResultat.h"

#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/Fenetres.h"
#include "core/forms/MvrPanelAutoAlign.h"
#include "core/forms/MvrPanelResultat.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/WindowTitle.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

TFmResultat* FmResultat = nullptr;

namespace {

struct LigneResultat {
    int ordre;
    int code;
    bool avecValeur;
    double valeur;
};

} // namespace

TFmResultat::TFmResultat(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FmResultat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Synthèse"));
    resize(193, 285);
    MvrPanelAutoAlign = new TMvrPanelAutoAlign(this);
    MvrPanelAutoAlign->setObjectName(QStringLiteral("MvrPanelAutoAlign"));
    Timer = new QTimer(this);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TFmResultat::TimerTimer);
    FmResultat = this;
    RefreshSynthese();
}

TFmResultat::~TFmResultat()
{
    if (FmResultat == this)
        FmResultat = nullptr;
}

std::vector<TMvrPanelResultat*> TFmResultat::Panneaux() const
{
    std::vector<TMvrPanelResultat*> v;
    for (QObject* o : MvrPanelAutoAlign->children())
        if (auto* p = qobject_cast<TMvrPanelResultat*>(o))
            v.push_back(p);
    return v;
}

void TFmResultat::RefreshSynthese()
{
    update();
    setWindowTitle(TexteQt(1032));
    std::vector<LigneResultat> lignes;
    if (DmRation && DmRation->RatFichierResultatRation && DmRation->RatFichierResultatRation->active()) {
        auto& res = *DmRation->RatFichierResultatRation;
        for (res.first(); !res.eof(); res.next()) {
            const int ordre = res.fieldByName("RES_ORDRE").asInteger();
            const int code = std::atoi(res.fieldByName("RES_LIBELLE").asString().c_str());
            if (ordre == 0 || code < 1)
                continue;
            const vx::Field& v = res.fieldByName("RES_VALEUR");
            lignes.push_back({ordre, code, !v.isNull(), v.isNull() ? 0.0 : v.asFloat()});
        }
    }
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const LigneResultat& a, const LigneResultat& b) { return a.ordre < b.ordre; });

    std::vector<TMvrPanelResultat*> panneaux = Panneaux();
    std::size_t i = 0;
    for (const LigneResultat& l : lignes) {
        TMvrPanelResultat* p = nullptr;
        if (i < panneaux.size()) {
            p = panneaux[i];
        } else {
            p = new TMvrPanelResultat(MvrPanelAutoAlign);
            p->show();
        }
        ++i;
        p->SetCritereResultat(TexteQt(311000 + l.code));
        const std::size_t nFormats = std::size(TCalculRation::ResultFormats);
        const char* masque = std::size_t(l.code) < nFormats ? TCalculRation::ResultFormats[l.code] : "0.0";
        p->SetCritereValeur(l.avecValeur ? QString::fromStdString(vx::formatFloat(masque, l.valeur)) : QString());
    }
    // The surplus panels, the last first.
    for (std::size_t k = panneaux.size(); k > i; --k)
        delete panneaux[k - 1];
    // Long criterion names stay whole: every panel takes the widest one's width.
    int largeur = 0;
    for (TMvrPanelResultat* p : Panneaux())
        largeur = std::max(largeur, p->LargeurVoulue());
    for (TMvrPanelResultat* p : Panneaux())
        p->DonnerLargeur(largeur);
    MvrPanelAutoAlign->AlignerPanneaux();
    Ajuster();
}

void TFmResultat::Ajuster()
{
    // Without a panel the window keeps its size, so that the next results flow
    // over its width rather than over nothing.
    if (Panneaux().empty())
        return;
    QSize voulue(MvrPanelAutoAlign->LargeurUtile(), MvrPanelAutoAlign->HauteurUtile());
    if (isWindow()) {
        // Floating, the frame shows the caption whole above panels narrower than it.
        voulue.setWidth(std::max(voulue.width(), vx::qt::widthForTitle(windowTitle())));
        if (size() != voulue)
            resize(voulue);
        return;
    }
    // Docked, the dock panel takes the extent; the layout sizes the window.
    if (QWidget* p = parentWidget()) {
        if (DockSide == QLatin1String("Bas"))
            p->setFixedHeight(voulue.height());
        else
            p->setFixedWidth(voulue.width());
    }
}

void TFmResultat::Ancrer(QWidget* panneau, const QString& cote)
{
    DockSide = cote;
    if (!panneau)
        return;
    setParent(panneau, Qt::Widget);
    QLayout* l = panneau->layout();
    if (!l) {
        l = new QVBoxLayout(panneau);
        l->setContentsMargins(0, 0, 0, 0);
    }
    l->addWidget(this);
    if (FmQuantite)
        FmQuantite->DockDrop(cote == QLatin1String("Bas"));
}

void TFmResultat::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Timer->start();
}

void TFmResultat::TimerTimer()
{
    // The user is still resizing or dragging.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    Timer->stop();
    MvrPanelAutoAlign->AlignerPanneaux();
    Ajuster();
}

void TFmResultat::closeEvent(QCloseEvent* event)
{
    if (FmQuantite && !DockSide.isEmpty()) {
        if (DockSide == QLatin1String("Bas"))
            FmQuantite->pnDockBottom->setFixedHeight(0);
        else
            FmQuantite->pnDockRight->setFixedWidth(0);
    }
    if (RatApp) {
        const std::string pos = RatApp->RepertoireData + "Velantix.pos";
        EcrireIni(pos, "Synthese", "Left", std::to_string(x()));
        EcrireIni(pos, "Synthese", "Top", std::to_string(y()));
        EcrireIni(pos, "Synthese", "Width", std::to_string(width()));
        EcrireIni(pos, "Synthese", "Dock", DockSide.toStdString());
    }
    Timer->stop();
    if (FmResultat == this)
        FmResultat = nullptr;
    MarquerFenetreFermee(this);
    event->accept();
}
