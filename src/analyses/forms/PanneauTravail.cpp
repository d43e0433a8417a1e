/*
 * Builds the work panel shown while rations are generated: three labelled values, a status line, a
 * step progress bar and an endless busy bar, all stored through p's members. GenererAvecPanneau
 * switches the stacked pages to that panel and runs Generer with a TCreationRations. That object's
 * progress callbacks write to the panel's labels and advance the bar, and the page goes back to
 * Saisies once Generer returns.
 */
#include "analyses/forms/PanneauTravail.h"

#include "analyses/CreationRations.h"
#include "core/forms/TexteQt.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>

#include <utility>

void CreerPanneauTravail(QWidget* Parent, const PanneauTravail& p)
{
    p.pnWorking = new QWidget(Parent);
    p.pnWorking->setObjectName("pnWorking");
    auto* w = new QGridLayout(p.pnWorking);
    int l = 0;
    // Each tuple gives the caption's text id, the member that receives the value label and its
    // object name; l counts the grid rows.
    for (auto [id, valeur, nom] : {std::tuple{36014, &p.lbRation, "lbRation"}, std::tuple{36015, &p.lbPoids, "lbPoids"},
                                   std::tuple{36016, &p.lbGMQ, "lbGMQ"}}) {
        *valeur = new QLabel(p.pnWorking);
        (*valeur)->setObjectName(nom);
        w->addWidget(new QLabel(TexteQt(id), p.pnWorking), l, 0);
        w->addWidget(*valeur, l++, 1);
    }
    p.pnStatus = new QLabel(p.pnWorking);
    p.pnStatus->setObjectName("pnStatus");
    p.pnStatus->setFrameShape(QFrame::StyledPanel);
    w->addWidget(p.pnStatus, l++, 0, 1, 2);
    p.ProgressBar = new QProgressBar(p.pnWorking);
    p.ProgressBar->setObjectName("ProgressBar");
    w->addWidget(p.ProgressBar, l++, 0, 1, 2);
    p.Animation = new QProgressBar(p.pnWorking);
    p.Animation->setObjectName("Animation");
    // A range of 0 to 0 makes the bar an endless busy indicator.
    p.Animation->setRange(0, 0);
    p.Animation->setTextVisible(false);
    p.Animation->setFixedHeight(8);
    w->addWidget(p.Animation, l++, 0, 1, 2);
    // Stretching the row after the last one keeps the controls at the top.
    w->setRowStretch(l, 1);
}

void GenererAvecPanneau(QStackedWidget& Pages, QWidget& Saisies, const PanneauTravail& p, int NbPas, TDmRation& Dm,
                        IServicesFenetrePrincipale& Fenetre, const std::function<void(TCreationRations&)>& Generer)
{
    QProgressBar* progression = p.ProgressBar;
    // Each status reported with pas set advances the bar by one of NbPas steps.
    progression->setRange(0, NbPas);
    progression->setValue(0);
    Pages.setCurrentWidget(p.pnWorking);
    TSuiviCreation suivi;
    // The callbacks capture the widget pointers themselves, not p.
    suivi.Ration = [ration = p.lbRation, poids = p.lbPoids, gmq = p.lbGMQ](const std::string& r, const std::string& pv,
                                                                         const std::string& g) {
        ration->setText(QString::fromStdString(r));
        poids->setText(QString::fromStdString(pv));
        gmq->setText(QString::fromStdString(g));
    };
    suivi.Statut = [statut = p.pnStatus, progression](const std::string& s, bool pas) {
        statut->setText(QString::fromStdString(s));
        if (pas)
            progression->setValue(progression->value() + 1);
    };
    {
        // The creation object lives only in this scope, so it is destroyed before the page
        // switches back.
        TCreationRations creation(Dm, Fenetre, suivi);
        Generer(creation);
    }
    Pages.setCurrentWidget(&Saisies);
}
