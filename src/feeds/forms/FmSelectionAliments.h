#pragma once
// The feed picker: the user marks feeds of the open library; the marked feeds
// become lines of a target line table (appended when its tag is 1, otherwise
// over the current line and the following ones).
#include "core/forms/FmModale.h"
#include "feeds/forms/GrilleAliments.h"

#include <functional>

class QPushButton;
namespace vx { class Dataset; }
namespace vx::qt { class DbGrid; }
class TDmAliments;

class TFmSelectionAliments : public TFmModale {
    Q_OBJECT
public:
    explicit TFmSelectionAliments(QWidget* parent = nullptr);
    ~TFmSelectionAliments() override;

    vx::Dataset* RatDetailCible = nullptr;
    // Fills a line from a feed; nothing is transferred when unset.
    std::function<void(vx::Dataset& Aliments, vx::Dataset& Ligne)> RemplirLigne;
    // Told true before the transfer and false after it (the owner of the lines
    // holds its own reactions meanwhile); may be unset.
    std::function<void(bool)> Occupe;

    FiltresAliments Filtres;
    vx::qt::DbGrid* dbgSelected;
    vx::qt::DbGrid* dbgTitresAliments;
    vx::qt::DbGrid* dbgListeAliments;
    QPushButton* BtRechercheAliment;
    QPushButton* btAjouter;
    QPushButton* btAnnuler;

    void btAjouterClick();
    void cbFiltreChange();
    // Toggles the mark of the current feed.
    void Marquer();
    // Opens the search dialog with that text typed (number field for a digit).
    void Rechercher(const QString& texte);

public slots:
    // Cancel, Esc and the title bar's close box: the selection ends without transfer.
    void reject() override;

private:
    // Ends the selection once, whatever the way out.
    void Terminer(bool transfert);

    TDmAliments* m_dm;
    const TFiltreAliments* m_filtrePrecedent;
    bool m_termine = false;
};

// The dialog while it is shown; the feed filter reads its selectors.
extern TFmSelectionAliments* FmSelectionAliments;

// Shows the picker modally over that target line table (F4 in the quantities
// screen, the mix calculator, the candidate feeds); its result. The caller, who
// owns the lines, says how a line is filled and who is told around the transfer.
int AfficherSelectionAliments(vx::Dataset& Cible, QWidget* parent = nullptr,
                              std::function<void(vx::Dataset& Aliments, vx::Dataset& Ligne)> Remplir = {},
                              std::function<void(bool)> Occupe = {});
