#pragma once
// The custom compound feed of a ration line: the raw materials of a
// manufacturer feed file become candidates, with their selection mark, share
// bounds, cost and sale price; on validation the line becomes the feed's head
// (kind 4) followed by one component line (kind 3) per candidate. An existing
// feed's candidates are edited and the changed ones written back. The
// candidates live in the ration data module's work table, and whatever the
// dialog does to the head (its identity, a new name, the price) waits for the
// validation too: Cancel leaves the ration as it was.
#include "core/forms/FmModale.h"

#include "platform/dataset/Dataset.h"

#include <optional>
#include <string>

class QChar;
class QPushButton;
class QString;
class QWidget;
class TDmRation;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
} // namespace vx::qt

class TFmListeAlimentsCarte : public TFmModale {
    Q_OBJECT
public:
    // On the data module's current ration line. A line that is not yet a
    // custom feed takes its candidates from the manufacturer file, priced with
    // the tariff (none when its name is empty).
    TFmListeAlimentsCarte(TDmRation& Dm, QWidget* Owner, const std::string& TypeAliment,
                          const std::string& FichierAliments, const std::string& NomTarif, double Tarif);
    ~TFmListeAlimentsCarte() override;

    // Made and shown modally; a manufacturer file that does not load shows its
    // message and no dialog.
    static void CreateCarte(TDmRation& Dm, QWidget* Owner, const std::string& TypeAliment,
                            const std::string& FichierAliments, const std::string& NomTarif, double Tarif);

    QWidget* pnGauche = nullptr;
    vx::qt::DbGrid* dbgAlimOptim = nullptr;
    QWidget* pnHeightScroll = nullptr;
    vx::qt::DbGrid* dbgNutriAlimOptim = nullptr;
    QPushButton* btAnnuler = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btUpdatePrix = nullptr;
    QPushButton* btUpdateContraintes = nullptr;
    QPushButton* btCalcPrix = nullptr;

    bool EnModification() const { return m_enModification; }
    bool Modifie() const { return m_modifie; }
    // The candidates could be made (false: no line, or the file did not load).
    bool Charge() const { return m_charge; }

    void btOKClick();
    void btAnnulerClick();
    void btCalcPrixClick();
    void btUpdatePrixClick();
    void btUpdateContraintesClick();
    void dbgAlimOptimKeyPress(vx::qt::DbGrid& Grille, QChar& Touche);
    // A cell typed into, in either grid.
    void dbgAlimOptimColSetText();
    void dbgAlimOptimColGetText(int Ligne, int Colonne, QString& Texte);
    void dbgAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgNutriAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    void MettreAJourDepuisFichier(bool Contraintes);
    void RenommerAlimentCarte(const std::string& Nom);
    void TraduireColonnesCarte();
    void Colonnes();
    void CandidatsExistants();
    void CandidatsNouveaux();
    void AppliquerDroits();
    void AjusterLargeur();
    // The head line of the feed in the (unfiltered) line table; false when gone.
    bool AllerTete();
    void EcrireTete();
    void EcrireComposants();

    TDmRation& m_dm;
    std::string TypeAliment, FichierAliments, NomTarif;
    double Tarif = 0;
    bool m_enModification = false;
    bool m_modifie = false;
    bool m_charge = false;
    int m_noRat = 0, m_ordre = 0;
    vx::Bookmark m_ligne; // the current line, the head to be of a new feed
    // The head as validation will write it.
    std::string m_nomTete;               // an existing feed's name
    std::string m_guid, m_version;       // its identity as it will be
    bool m_identiteEnAttente = false;    // given here to a feed without one
    bool m_renomme = false;              // renamed by an update
    std::optional<double> m_prix;        // calculated price
    // Writes of the dialog itself, which are no user's edit.
    int m_interne = 0;
    vx::DatasetEvent m_avantPostTravail;
};
