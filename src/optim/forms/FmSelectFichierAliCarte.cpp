#include "optim/forms/FmSelectFichierAliCarte.h"

#include "core/Traductor.h"
#include "platform/ui/UiPort.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "The amount of this tariff is not a number:", followed by the tariff and its amount.
constexpr int TexteMontantTarifInvalide = 100260;

QString texte(int id) { return QString::fromStdString(Traductor ? Traductor->Traduire(id) : std::string()); }

} // namespace

TFmSelectFichierAliCarte::TFmSelectFichierAliCarte(const std::string& RepertoireData,
                                                   const std::string& DossierProgramme, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FmSelectFichierAliCarte");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* page = new QVBoxLayout(this);
    lbTypeAli = new QLabel(this);
    cbListe = new QComboBox(this);
    cbListe->setObjectName("cbListe");
    lbTarif = new QLabel(this);
    cbTarifs = new QComboBox(this);
    cbTarifs->setObjectName("cbTarifs");
    for (QComboBox* liste : {cbListe, cbTarifs})
        liste->setMinimumWidth(280);
    page->addWidget(lbTypeAli);
    page->addWidget(cbListe);
    page->addWidget(lbTarif);
    page->addWidget(cbTarifs);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    btValider = new QPushButton(this);
    btValider->setObjectName("btValider");
    btValider->setDefault(true);
    btAnnuler = new QPushButton(this);
    btAnnuler->setObjectName("btAnnuler");
    boutons->addWidget(btValider);
    boutons->addWidget(btAnnuler);
    page->addLayout(boutons);
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btAnnulerClick(); });
    connect(cbListe, &QComboBox::currentIndexChanged, this, [this] { cbListeChange(); });
    FormCreate(RepertoireData, DossierProgramme);
}

void TFmSelectFichierAliCarte::FormCreate(const std::string& RepertoireData, const std::string& DossierProgramme)
{
    setWindowTitle(texte(100195));
    lbTypeAli->setText(texte(100196));
    lbTarif->setText(texte(100197));
    btValider->setText(texte(100135));
    btAnnuler->setText(texte(100126));

    m_types = LireFichierExpert(RepertoireData + "Expert.ini", DossierProgramme);
    TexteExpert = m_types.empty() ? std::string() : EcrireTexteExpert(m_types);
    FichiersTypes.clear();
    for (const TypeExpert& type : m_types) {
        cbListe->addItem(QString::fromStdString(type.Nom));
        FichiersTypes.push_back(type.Fichier);
    }
    const ChoixFichierAliCarte choix = ChoixInitialAliCarte(m_types);
    FichierAliments = choix.FichierAliments;
    TypeAliment = choix.TypeAliment;
    NomTarif = choix.NomTarif;
    Tarif = choix.Tarif;
    ChoixNecessaire = choix.ChoixNecessaire;
    if (!m_types.empty()) {
        cbListe->setCurrentIndex(0);
        ChargerTarifs(1);
    }
}

void TFmSelectFichierAliCarte::ChargerTarifs(int n)
{
    ValeursTarifs.clear();
    cbTarifs->clear();
    if (n >= 1 && n <= int(m_types.size()))
        for (const TarifExpert& tarif : m_types[std::size_t(n - 1)].Tarifs) {
            ValeursTarifs.push_back(tarif.Montant);
            cbTarifs->addItem(QString::fromStdString(tarif.Nom));
        }
    const bool tarifs = cbTarifs->count() > 0;
    if (!tarifs)
        cbTarifs->addItem(QString::fromUtf8(TextePasDeTarif));
    cbTarifs->setEnabled(tarifs);
    cbTarifs->setCurrentIndex(0);
}

void TFmSelectFichierAliCarte::cbListeChange()
{
    ChargerTarifs(cbListe->currentIndex() + 1);
}

void TFmSelectFichierAliCarte::btValiderClick()
{
    const int type = cbListe->currentIndex();
    if (type < 0 || type >= int(FichiersTypes.size())) {
        reject();
        return;
    }
    std::string nomTarif;
    double tarif = 0;
    const int choisi = cbTarifs->currentIndex();
    if (cbTarifs->isEnabled() && choisi >= 0 && choisi < int(ValeursTarifs.size())) {
        nomTarif = cbTarifs->currentText().toStdString();
        const auto montant = MontantTarifExpert(ValeursTarifs[std::size_t(choisi)]);
        if (!montant) {
            // Nothing is chosen: the user picks another tariff or cancels.
            vx::ui::ui().message(texte(TexteMontantTarifInvalide).toStdString() + " " + nomTarif + " ("
                                     + ValeursTarifs[std::size_t(choisi)] + ")",
                                 vx::ui::Error, vx::ui::ButtonOk, texte(100195).toStdString());
            return;
        }
        tarif = *montant;
    }
    FichierAliments = FichiersTypes[std::size_t(type)];
    TypeAliment = cbListe->currentText().toStdString();
    NomTarif = nomTarif;
    Tarif = tarif;
    accept();
}

void TFmSelectFichierAliCarte::btAnnulerClick()
{
    reject();
}

void TFmSelectFichierAliCarte::done(int r)
{
    if (r != Accepted) {
        // Cancel, or Escape: nothing is built or updated.
        FichierAliments.clear();
        TypeAliment.clear();
        NomTarif.clear();
        Tarif = 0;
    }
    QDialog::done(r);
    FormClose();
}

void TFmSelectFichierAliCarte::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void TFmSelectFichierAliCarte::FormClose()
{
    FichiersTypes.clear();
    ValeursTarifs.clear();
}
