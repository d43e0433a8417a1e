#include "settings/forms/FmVersionsFichiers.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatParametres.h"
#include "settings/VersionsFichiers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

VersionsFichiers versionsOuvertes()
{
    const TESFichierAliment* aliments = RatApp ? RatApp->FichierAliment.get() : nullptr;
    const TESFichierRation* classeur = DmRation ? &DmRation->FichierRation() : nullptr;
    vx::Dataset* parametres = RatApp ? RatApp->ParametresCourants : nullptr;
    return LireVersionsFichiers(aliments, classeur, parametres);
}

} // namespace

TFmVersionsFichiers::TFmVersionsFichiers(QWidget* parent) : TFmVersionsFichiers(parent, versionsOuvertes()) {}

TFmVersionsFichiers::TFmVersionsFichiers(QWidget* parent, const VersionsFichiers& versions) : TFmModale(parent)
{
    setObjectName("FmVersionsFichiers");
    setWindowTitle(TexteQt(100198));
    auto* racine = new QVBoxLayout(this);

    // A block: its title, then two lines of a caption and a value.
    const auto bloc = [&](const char* nom, int titre, int legende1, const char* nom1, const std::string& valeur1,
                          int legende2, const char* nom2, const std::string& valeur2, QLabel*& l1, QLabel*& l2) {
        auto* boite = new QGroupBox(TexteQt(titre), this);
        boite->setObjectName(nom);
        auto* grille = new QGridLayout(boite);
        l1 = new QLabel(QString::fromStdString(valeur1), boite);
        l1->setObjectName(nom1);
        l2 = new QLabel(QString::fromStdString(valeur2), boite);
        l2->setObjectName(nom2);
        for (QLabel* l : {l1, l2})
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grille->addWidget(new QLabel(TexteQt(legende1), boite), 0, 0);
        grille->addWidget(l1, 0, 1);
        grille->addWidget(new QLabel(TexteQt(legende2), boite), 1, 0);
        grille->addWidget(l2, 1, 1);
        grille->setColumnStretch(1, 1);
        grille->setColumnMinimumWidth(1, 160);
        racine->addWidget(boite);
    };
    bloc("gbAliments", 100003, 100200, "lbAlimentsVerFich", versions.AlimentsVerFich, 100201,
         "lbAlimentsVerProg", versions.AlimentsVerProg, lbAlimentsVerFich, lbAlimentsVerProg);
    bloc("gbAlimentsSec", 100004, 100200, "lbAlimentsSecVerFich", versions.AlimentsSecVerFich, 100201,
         "lbAlimentsSecVerProg", versions.AlimentsSecVerProg, lbAlimentsSecVerFich, lbAlimentsSecVerProg);
    bloc("gbRation", 100199, 100200, "lbRationVerFich", versions.RationVerFich, 100201, "lbRationVerProg",
         versions.RationVerProg, lbRationVerFich, lbRationVerProg);
    bloc("gbParUser", 100203, 100200, "lbParUserVerFich", versions.ParUserVerFich, 100202, "lbParUserTypeFich",
         versions.ParUserTypeFich, lbParUserVerFich, lbParUserTypeFich);
    bloc("gbParSys", 100204, 100200, "lbParSysVerFich", versions.ParSysVerFich, 100202, "lbParSysTypeFich",
         versions.ParSysTypeFich, lbParSysVerFich, lbParSysTypeFich);

    btOK = new QPushButton(TexteQt(100125), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btOK);
    racine->addLayout(boutons);

    FormCreate();
}
