#pragma once
// The feed table screen: every feed of the open library as a spreadsheet, a
// title grid (number, name) beside a value grid whose columns are laid out from
// the stored layout rows; filters, add, duplicate, delete, search, sort.
#include "core/forms/FmFille.h"
#include "feeds/forms/GrilleAliments.h"

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TDmAliments;
namespace vx::qt { class DbGrid; }

class TFmListeAliments : public TFmFille {
    Q_OBJECT
public:
    explicit TFmListeAliments(QWidget* parent = nullptr);
    ~TFmListeAliments() override;

    vx::qt::DbGrid* dbgTitresAliments;
    vx::qt::DbGrid* dbgListeAliments;
    FiltresAliments Filtres;
    QLabel* lbkgMS;
    QLabel* lbkgMB;
    QPushButton* btAjouterAliment;
    QPushButton* btDupliquerAliment;
    QPushButton* btSupprimerAliment;
    QPushButton* BtRechercheAliment;
    QPushButton* btImprimer;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    QPushButton* btFermer;
    QMenu* pmListeAliments;
    QAction* MenuAlimentsConfigurerGrille;

    // After a post: filter lists again, filter on, position kept.
    void Rafraichir();
    void UpdateColonnesValeurs();
    void btAjouterAlimentClick();
    void btDupliquerAlimentClick();
    void btSupprimerAlimentClick();
    void cbFiltreChange();
    // The current feed changed: type pick list, unit label, delete right.
    void AlimentCourantChange();
    void EtatChange();
    void AppliquerDroits();

    // The commands this screen runs through the main window (search, feed card,
    // print); the main window's actions of those names when unset.
    static std::function<void()> OuvrirFicheAliment;
    static std::function<void()> RechercherAliment;
    static std::function<void()> ImprimerAliments;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TDmAliments* m_dm;
    bool m_place = false;
};
