#pragma once
// The working panel both ration generators show while they write and calculate
// their rations: the current ration, weight and gain, a status line, the
// progress and a busy strip. The widgets go to the dialog's own members.
#include <functional>

class IServicesFenetrePrincipale;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QWidget;
class TCreationRations;
class TDmRation;

struct PanneauTravail {
    QWidget*& pnWorking;
    QLabel*& lbRation;
    QLabel*& lbPoids;
    QLabel*& lbGMQ;
    QLabel*& pnStatus;
    QProgressBar*& ProgressBar;
    QProgressBar*& Animation;
};

// Makes the panel as a child of `Parent`.
void CreerPanneauTravail(QWidget* Parent, const PanneauTravail& Panneau);

// The run of a generator: the panel in front of the inputs on Pages, its
// progress over NbPas steps, while Generer writes the rations through a
// creation that reports to the panel; then the inputs in front again.
void GenererAvecPanneau(QStackedWidget& Pages, QWidget& Saisies, const PanneauTravail& Panneau, int NbPas,
                        TDmRation& Dm, IServicesFenetrePrincipale& Fenetre,
                        const std::function<void(TCreationRations&)>& Generer);
