#pragma once
// What the two password-change dialogs share: the old password and the new
// one twice, and the check of what was typed. The fields go to the dialog's
// own members.
#include <string>

class QFormLayout;
class QLineEdit;
class QWidget;

struct ChampsMotDePasse {
    QLineEdit*& Ancien;
    QLineEdit*& Nouveau1;
    QLineEdit*& Nouveau2;
};

// The three fields (edOldMotDePasse, edNewMotDePasse1, edNewMotDePasse2) as
// rows of Form, masked, 20 characters at most, LargeurMin wide at least.
void CreerChampsMotDePasse(QWidget* Dialogue, QFormLayout& Form, const ChampsMotDePasse& Champs, int LargeurMin = 0);

// Without a current password there is no old one to type: the field is
// disabled, on the button face.
void GriserAncienMotDePasse(QLineEdit& Ancien);

// Whether the old password typed is Actuel and the new one was typed twice
// alike; else the user is told, the wrong fields are emptied and the first of
// them takes the focus.
bool MotsDePasseSaisisConcordent(const ChampsMotDePasse& Champs, const std::string& Actuel);
