/*
 * Builds the save-choice dialog: four check boxes, all ticked, stacked above an OK button that
 * accepts it and an Annuler button that rejects it. Each click on a box recomputes whether OK is
 * enabled, so the dialog can only be accepted with at least one box that is both enabled and
 * ticked. A click that ticks one of the two common boxes first asks for a yes/no confirmation
 * quoting that box's hint, and unticks the box on any other answer.
 */
#include "settings/forms/FmSaveChoice.h"

#include "platform/ui/UiPort.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFmSaveChoice::TFmSaveChoice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmSaveChoice"));
    setWindowTitle(QStringLiteral("Sauvegarde"));
    auto* racine = new QVBoxLayout(this);
    // Each box is created ticked and appended to the vertical layout, so the boxes appear in the
    // order of the four calls below.
    auto boite = [&](const char* nom) {
        auto* b = new QCheckBox(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setChecked(true);
        racine->addWidget(b);
        return b;
    };
    cbSyst = boite("cbSyst");
    cbUser = boite("cbUser");
    cbCom1 = boite("cbCom1");
    cbCom2 = boite("cbCom2");
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    boutons->addWidget(btOK);
    boutons->addWidget(btAnnuler);
    racine->addLayout(boutons);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Clicks only: the manager's filling in does not ask.
    connect(cbSyst, &QCheckBox::clicked, this, [this] { cbClick(); });
    connect(cbUser, &QCheckBox::clicked, this, [this] { cbClick(); });
    connect(cbCom1, &QCheckBox::clicked, this, [this] { cbComClick(cbCom1); });
    connect(cbCom2, &QCheckBox::clicked, this, [this] { cbComClick(cbCom2); });
}

void TFmSaveChoice::SansDonnees(QCheckBox* Boite)
{
    Boite->setText(QStringLiteral("Pas de données"));
    Boite->setToolTip({});
    // Once disabled, a box no longer counts in Coche even if it stays ticked, so it cannot keep OK
    // enabled on its own.
    Boite->setEnabled(false);
}

bool TFmSaveChoice::Coche(const QCheckBox* Boite)
{
    return Boite->isEnabled() && Boite->isChecked();
}

void TFmSaveChoice::cbClick()
{
    // Example: with cbSyst and cbUser unticked and both common boxes disabled by SansDonnees,
    // every Coche is false and OK is greyed out.
    btOK->setEnabled(Coche(cbSyst) || Coche(cbUser) || Coche(cbCom1) || Coche(cbCom2));
}

void TFmSaveChoice::cbComClick(QCheckBox* Boite)
{
    // Only a box that has just become ticked asks; unticking needs no confirmation.
    if (Boite->isChecked()) {
        const std::string texte = "Etes vous sûr(e) de vouloir sauvegarder les données communes à :\n"
            + Boite->toolTip().toStdString();
        if (vx::ui::ui().message(texte, vx::ui::Warning, vx::ui::ButtonYes | vx::ui::ButtonNo, "Confirmation")
            != vx::ui::ResultYes)
            Boite->setChecked(false);
    }
    // Runs after a possible untick, so OK reflects the box's final state.
    cbClick();
}
