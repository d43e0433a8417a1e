#pragma once
// The economics of a beef batch over a series of rations: purchases, sales,
// emergency slaughters and the feed cost give the batch margin. The figures
// typed are kept in the first ration of the series when the user says so.
#include "core/forms/FmModale.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEconomieLot;
struct TSelectionLot;
namespace vx::qt {
class DbGrid;
}

class TFmAnalyseGlobaleEcoBV : public TFmModale {
    Q_OBJECT
public:
    explicit TFmAnalyseGlobaleEcoBV(QWidget* parent = nullptr);
    ~TFmAnalyseGlobaleEcoBV() override;

    // The selected rations' numbers, as TFmSelectRations hands them; reads the batch figures.
    void AssignerRations(const std::vector<std::string>& RationsSelectionnees);

    QLabel* lbAvertissement = nullptr;   // shown when the series is not one batch

    // Prints through "EcoLotBV.rtm", to the preview or, when given, to that PDF file.
    bool Imprimer(const QString& FichierPdf = {});

    TEconomieLot& Lot() { return *m_lot; }
    bool VentePoidsVif() const;
    bool ModifieEco = false;

    QLineEdit *EdNbBVAchetes = nullptr, *EdPxAchatBV = nullptr, *edNbAnxAbattus = nullptr, *edPdsFin = nullptr,
              *edPrixKgCarc = nullptr, *edRdmtCarc = nullptr, *edPdsCarcasse = nullptr, *edNbAbattusUrg = nullptr,
              *edPxAbattusUrg = nullptr, *edDureeEngAnxUrg = nullptr, *edHaMaisParAnimal = nullptr;
    QLabel *lblNbBVAchetes = nullptr, *lblMonnaie1 = nullptr, *lbAbattages = nullptr, *lbPdsFin = nullptr,
           *lbPrixKgCarc = nullptr, *lbRdtCarc = nullptr, *lbPdsCarc = nullptr, *lbNbUrg = nullptr,
           *lblMonnaie2 = nullptr, *lbDureeUrg = nullptr, *lbHaMais = nullptr, *lbTitreDuree = nullptr,
           *lbTitreMortalite = nullptr;
    QLabel *lbDuree = nullptr, *lbTauxMortalite = nullptr, *lbCollective = nullptr;
    QLabel *lbAJ = nullptr, *lbAM = nullptr, *lbA = nullptr, *lbP = nullptr, *lbL = nullptr;
    QGroupBox *GroupBoxAchat = nullptr, *GroupBoxAbattages = nullptr, *GroupBoxPoids = nullptr,
              *GroupBoxUrgence = nullptr, *GroupBoxMais = nullptr, *GroupBoxRecap = nullptr;
    vx::qt::DbGrid *dgGains = nullptr, *dgCharges = nullptr, *dgMarge = nullptr;
    QPushButton *spRationParamEco = nullptr, *btImprimer = nullptr, *btFermer = nullptr;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreerControles();
    void CreerGrilles();
    void Brancher();
    void CalculerEcoLot();
    void spRationParamEcoClick();
    void AfficherParametres();
    // The field changed: its figure read, the reactions of that field, the balance.
    void Changer(QLineEdit* Champ);
    void Ecrire(QLineEdit* Champ, const QString& Texte, bool AvecReaction);
    double Lire(QLineEdit* Champ) const;

    std::unique_ptr<TEconomieLot> m_lot;
    std::unique_ptr<TSelectionLot> m_selection;
    std::string m_symbole;
    std::string m_masque;
    bool m_fermetureDemandee = false;
    bool m_enChargement = false;
};
