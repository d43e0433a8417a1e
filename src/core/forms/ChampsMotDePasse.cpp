#include "core/forms/ChampsMotDePasse.h"

#include "core/forms/TexteQt.h"
#include "platform/ui/UiPort.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>

void CreerChampsMotDePasse(QWidget* Dialogue, QFormLayout& Form, const ChampsMotDePasse& Champs, int LargeurMin)
{
    auto champ = [&](QLineEdit*& e, const char* nom, int id) {
        e = new QLineEdit(Dialogue);
        e->setObjectName(nom);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(20);
        if (LargeurMin > 0)
            e->setMinimumWidth(LargeurMin);
        Form.addRow(TexteQt(id), e);
    };
    champ(Champs.Ancien, "edOldMotDePasse", 9000);
    champ(Champs.Nouveau1, "edNewMotDePasse1", 9001);
    champ(Champs.Nouveau2, "edNewMotDePasse2", 9002);
}

void GriserAncienMotDePasse(QLineEdit& Ancien)
{
    Ancien.setEnabled(false);
    QPalette pal = Ancien.palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Ancien.setPalette(pal);
}

bool MotsDePasseSaisisConcordent(const ChampsMotDePasse& Champs, const std::string& Actuel)
{
    auto refuser = [] { vx::ui::ui().message(TexteQt(100047).toStdString(), vx::ui::Error, vx::ui::ButtonOk); };
    if (Champs.Ancien->text().toStdString() != Actuel) {
        refuser();
        Champs.Ancien->clear();
        Champs.Ancien->setFocus();
        return false;
    }
    if (Champs.Nouveau1->text() != Champs.Nouveau2->text()) {
        refuser();
        Champs.Nouveau1->clear();
        Champs.Nouveau2->clear();
        Champs.Nouveau1->setFocus();
        return false;
    }
    return true;
}
