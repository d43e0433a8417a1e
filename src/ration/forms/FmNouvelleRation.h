#pragma once
// The new-ration dialog: the user picks a production in the species tree or a
// model (a model workbook, or one ration of it) from the model folder. The
// choice goes to the application object when the dialog ends with OK; the
// caller creates the ration.
#include "core/forms/FmModale.h"
#include "ration/ArbreEspeces.h"
#include "ration/ModelesRation.h"

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TFmNouvelleRation : public TFmModale {
    Q_OBJECT
public:
    explicit TFmNouvelleRation(QWidget* parent = nullptr);

    // Run before the user's parameter file is restored from the backup, so that
    // no cached copy is written over it later (the main window saves and frees
    // its cached parameter tables).
    std::function<void()> LibererParametres;

    QWidget* pnArbre = nullptr;
    QWidget* pnModeles = nullptr;
    QSplitter* Separateur = nullptr;
    QLabel* lbDispo = nullptr;
    QTreeWidget* lvModeles = nullptr;
    QPushButton* btCreer = nullptr;
    QPushButton* btUtiliserCreer = nullptr;
    QPushButton* btFermer = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* MenuSupprimer = nullptr;
    QMenu* popMenuRestaure = nullptr;
    QAction* MenuParamUser = nullptr;

    // The tree of the expanded group; null when Species.dat offered none.
    QTreeWidget* ArbreCourant() const { return m_arbreCourant; }
    // The header of group k ("Bouton" + k) and its tree.
    QPushButton* BoutonGroupe(int k) const;
    QTreeWidget* ArbreGroupe(int k) const;
    int NombreGroupes() const { return int(m_groupes.size()); }

    void DeplierGroupe(int k);
    void TreeChange();
    void lvModelesChange();
    void btCreerClick();
    void btUtiliserCreerClick();
    void MenuSupprimerClick();
    void MenuParamUserClick();

protected:
    void FormCreate() override;

private:
    struct Groupe {
        QWidget* panel = nullptr;
        QPushButton* bouton = nullptr;
        QTreeWidget* arbre = nullptr;
        int code = 0;
    };
    void ChargerModeles();
    void ListerClasseursModeles();
    void ConstruireArbre();
    void AjouterNoeuds(QTreeWidget* arbre, QTreeWidgetItem* parent, const std::vector<NoeudEspece>& noeuds);

    std::vector<Groupe> m_groupes;
    QTreeWidget* m_arbreCourant = nullptr;
    ListesModeles m_modeles;
};

// Shows the dialog modally (new workbook, add a ration); true when it ended with
// OK and the application object holds the choice.
bool ChoisirNouvelleRation(const std::function<void()>& libererParametres = {});
