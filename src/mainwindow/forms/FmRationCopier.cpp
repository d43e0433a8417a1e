#include "mainwindow/forms/FmRationCopier.h"

#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int numeroCourant()
{
    auto& rat = *DmRation->RatFichierRation;
    return rat.isEmpty() ? 0 : rat.fieldByName("RAT_NORAT").asInteger();
}

} // namespace

TFmRationCopier::TFmRationCopier(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmRationCopier");
    lbCopyMode = new QLabel(this);
    lbRations = new QListWidget(this);
    lbRations->setObjectName("lbRations");
    lbCopy = new QLabel(this);
    pnChoix = new QWidget(this);
    pnChoix->setObjectName("pnChoix");
    auto* choix = new QVBoxLayout(pnChoix);
    choix->setContentsMargins(0, 0, 0, 0);
    auto boite = [&](const char* nom, bool coche) {
        auto* c = new QCheckBox(pnChoix);
        c->setObjectName(nom);
        c->setChecked(coche);
        choix->addWidget(c);
        return c;
    };
    cbObjectifs = boite("cbObjectifs", true);
    cbAliments = boite("cbAliments", true);
    cbQuantites = boite("cbQuantites", true);
    cbCalcul = boite("cbCalcul", false);
    cbParamCalc = boite("cbParamCalc", true);
    cbParamEnv = boite("cbParamEnv", true);
    cbParamEco = boite("cbParamEco", true);
    cbContraintes = boite("cbContraintes", false);
    choix->addStretch();

    auto* grille = new QGridLayout(this);
    grille->addWidget(lbCopyMode, 0, 0);
    grille->addWidget(lbCopy, 0, 1);
    grille->addWidget(lbRations, 1, 0);
    grille->addWidget(pnChoix, 1, 1);
    grille->setColumnStretch(0, 1);
    grille->setHorizontalSpacing(16);
    auto* boutons = new QHBoxLayout;
    AjouterValiderAnnuler(*boutons, btValider, btAnnuler);
    grille->addLayout(boutons, 2, 0, 1, 2);

    // A change made by a rule fires the rule of the box it changes in turn.
    connect(cbAliments, &QCheckBox::toggled, this, [this] { cbAlimentsClick(); });
    connect(cbQuantites, &QCheckBox::toggled, this, [this] { cbQuantitesClick(); });
    connect(cbCalcul, &QCheckBox::toggled, this, [this] { cbCalculClick(); });
    for (QCheckBox* c : {cbObjectifs, cbParamEnv, cbParamCalc, cbParamEco, cbContraintes})
        connect(c, &QCheckBox::toggled, this, [this] { cbCommunClick(); });
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(lbRations, &QListWidget::itemDoubleClicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFmRationCopier::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(1033));
    const std::pair<QCheckBox*, int> captions[] = {{cbObjectifs, 6002}, {cbAliments, 6003}, {cbQuantites, 6004},
                                                   {cbCalcul, 6005},    {cbParamCalc, 6006}, {cbParamEnv, 6007},
                                                   {cbParamEco, 6008},  {cbContraintes, 6009}};
    for (const auto& [c, id] : captions)
        c->setText(TexteQt(id));
    lbCopy->setText(TexteQt(6010));
    btValider->setText(TexteQt(100135));
    btAnnuler->setText(TexteQt(100126));
    resize(440, 300);
}

void TFmRationCopier::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

void TFmRationCopier::FormShow()
{
    if (!DmRation || !DmRation->RatFichierRation->active())
        return;
    m_courante = numeroCourant();
    if (Mode == VersNouvelle) {
        lbCopyMode->hide();
        lbRations->hide();
        // The options alone: the list's column takes no room.
        int largeur = EstEcranGrandesPolices() ? 264 : 220;
        if (auto* grille = qobject_cast<QGridLayout*>(layout())) {
            grille->setColumnStretch(0, 0);
            grille->setHorizontalSpacing(0);
            grille->activate();
            largeur = std::max(largeur, grille->minimumSize().width());
        }
        resize(largeur, height());
        return;
    }
    auto& rat = *DmRation->RatFichierRation;
    {
        // The walk changes no current ration.
        vx::DetachedEvents defilement{&rat.MemBeforeScroll, &rat.MemAfterScroll};
        vx::ControlsDisabled position(rat, true); // back on the row before the handlers come back
        lbRations->clear();
        m_numeros.clear();
        for (rat.first(); !rat.eof(); rat.next()) {
            const int no = rat.fieldByName("RAT_NORAT").asInteger();
            if (no == m_courante)
                continue;
            lbRations->addItem(QString::fromStdString(rat.fieldByName("RAT_LIBELLE").asString()));
            m_numeros.push_back(no);
        }
    }
    if (lbRations->count() > 0)
        lbRations->setCurrentRow(0);
    // Text 6001 says "into the current ration from", 6000 "the current ration to":
    // the caption names the direction the copy really takes.
    lbCopyMode->setText(TexteQt(Mode == DepuisAutre ? 6001 : 6000));
}

void TFmRationCopier::cbAlimentsClick()
{
    if (!cbAliments->isChecked()) {
        cbQuantites->setChecked(false);
        cbCalcul->setChecked(false);
    }
    cbCommunClick();
}

void TFmRationCopier::cbQuantitesClick()
{
    if (cbQuantites->isChecked())
        cbAliments->setChecked(true);
    else
        cbCalcul->setChecked(false);
    cbCommunClick();
}

void TFmRationCopier::cbCalculClick()
{
    if (cbCalcul->isChecked()) {
        cbQuantites->setChecked(true);
        cbAliments->setChecked(true);
    }
    cbCommunClick();
}

void TFmRationCopier::cbCommunClick()
{
    bool un = false;
    for (QCheckBox* c : {cbObjectifs, cbAliments, cbQuantites, cbCalcul, cbParamEnv, cbParamCalc, cbParamEco, cbContraintes})
        un = un || c->isChecked();
    btValider->setEnabled(un);
}

void TFmRationCopier::Copier(int Source, int Destination)
{
    // The copy leaves its status text and hourglass to its caller, also when it fails.
    struct Fin {
        ~Fin()
        {
            vx::ui::ui().setStatusText(2, {});
            vx::ui::ui().setBusy(false);
        }
    } fin;
    DmRation->CopierRation(Source, Destination, cbObjectifs->isChecked(), cbAliments->isChecked(),
                           cbQuantites->isChecked(), cbCalcul->isChecked(), cbParamCalc->isChecked(),
                           cbParamEnv->isChecked(), cbParamEco->isChecked(), cbContraintes->isChecked());
}

void TFmRationCopier::btValiderClick()
{
    if (!btValider->isEnabled() || !DmRation)
        return;
    if (Mode == VersNouvelle) {
        hide();
        auto& rat = *DmRation->RatFichierRation;
        const int avant = rat.recordCount();
        {
            // The new-ration dialog offers no model while a ration is being copied.
            if (RatApp)
                RatApp->RationCopiee = true;
            struct Fin {
                ~Fin()
                {
                    if (RatApp)
                        RatApp->RationCopiee = false;
                }
            } fin;
            if (AjouterRation)
                AjouterRation();
            else if (FmPrincipale)
                FmPrincipale->acRationNouvelleExecute();
        }
        if (rat.recordCount() > avant)
            Copier(m_courante, numeroCourant());
    } else {
        const int i = lbRations->currentRow();
        if (i < 0 || std::size_t(i) >= m_numeros.size() || !lbRations->currentItem()->isSelected())
            return;
        const int autre = m_numeros[std::size_t(i)];
        if (Mode == DepuisAutre) {
            Copier(autre, m_courante);
        } else {
            Copier(m_courante, autre);
            // The copy ends on the ration it wrote; the user stays on his own.
            DmRation->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(m_courante)));
        }
    }
    if (FmPrincipale)
        FmPrincipale->UpdateActions();
    accept();
}
