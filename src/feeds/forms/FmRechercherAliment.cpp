#include "feeds/forms/FmRechercherAliment.h"

#include "core/forms/TexteQt.h"
#include "feeds/DmAlimentsRecherche.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFmRechercherAliment::TFmRechercherAliment(vx::Dataset& Table, QWidget* parent)
    : TFmModale(parent), m_table(Table)
{
    setObjectName("FmRechercherAliment");
    // No title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lbChamp = new QLabel(this);
    lbContient = new QLabel(this);
    cbChamps = new QComboBox(this);
    cbChamps->setObjectName("cbChamps");
    edValeur = new QLineEdit(this);
    edValeur->setObjectName("edValeur");
    btPremier = new QPushButton(this);
    btPremier->setObjectName("btPremier");
    btPremier->setDefault(true);
    btSuivant = new QPushButton(this);
    btSuivant->setObjectName("btSuivant");
    btFemer = new QPushButton(this);
    btFemer->setObjectName("btFemer");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbChamp, 0, 0);
    grid->addWidget(cbChamps, 0, 1);
    grid->addWidget(lbContient, 1, 0);
    grid->addWidget(edValeur, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btPremier);
    buttons->addWidget(btSuivant);
    buttons->addWidget(btFemer);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(btPremier, &QPushButton::clicked, this, &TFmRechercherAliment::btPremierClick);
    connect(btSuivant, &QPushButton::clicked, this, &TFmRechercherAliment::btSuivantClick);
    connect(btFemer, &QPushButton::clicked, this, &QDialog::reject); // Esc as well

    FormCreate();
    setWindowTitle(TexteQt(10002));
    lbChamp->setText(TexteQt(11000));
    lbContient->setText(TexteQt(11001));
    btPremier->setText(TexteQt(11002));
    btSuivant->setText(TexteQt(11003));
    btFemer->setText(TexteQt(100127));
    // Item i searches the table's column at position i: 0 the number, 1 the name.
    cbChamps->addItem(TexteQt(11004));
    cbChamps->addItem(TexteQt(11005));
    cbChamps->setCurrentIndex(1);
}

void TFmRechercherAliment::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    // A character handed in by the picker can be continued.
    edValeur->setFocus();
    edValeur->deselect();
    edValeur->setCursorPosition(int(edValeur->text().size()));
}

void TFmRechercherAliment::btPremierClick()
{
    RechercherAliment(m_table, cbChamps->currentIndex(), edValeur->text().toStdString(), false);
    btSuivant->setFocus();
}

void TFmRechercherAliment::btSuivantClick()
{
    RechercherAliment(m_table, cbChamps->currentIndex(), edValeur->text().toStdString(), true);
}
