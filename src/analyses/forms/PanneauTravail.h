#pragma once
// The working panel both ration generators show while they write and calculate
// their rations: the current ration, weight and gain, a status line, the
// progress and a busy strip. The widgets go to the dialog's own members.
class QLabel;
class QProgressBar;
class QWidget;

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
