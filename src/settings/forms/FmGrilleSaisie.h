#pragma once
// What the ration parameter editor and the default values editor share: the
// value grid with its hidden data columns, the inline editor that opens over a
// selected value (an edit line with its confirm button, or a yes/no list, and a
// label with the recommended value and the bounds), the buttons, the closing
// question on unsaved changes and the layout.
#include "core/forms/FmModale.h"
#include "settings/SaisieParametres.h"

#include <string>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TFmGrilleSaisie : public TFmModale {
    Q_OBJECT
public:
    QFrame* pnTitre;
    QLabel* LabelInfo;
    QTableWidget* sgSaisies;
    QFrame* shSaisies; // the grey shadow of the title panel and the grid
    QFrame* pnSaisies;
    QLineEdit* edValeur;
    QToolButton* spOK;
    QComboBox* cbValeur;
    QLabel* lbValeur;
    QLabel* pnPasDeParam;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    QPushButton* btReinitialiser;

    int CodeType() const { return m_codeType; }
    bool Modifie() const { return m_modifie; }
    bool Edition() const { return m_edition; }
    const GrilleSaisie& Grille() const { return m_grille; }

    // Selecting a cell: only the value column sets the editing flag and opens the
    // inline editor over it; any other column clears the flag.
    void sgSaisiesSelectCell(int Ligne, int Colonne);
    // Confirms the typed value; false when it was refused (the editor stays open).
    bool spOKClick();
    void cbValeurChange(int Index);
    void btValiderClick();
    void btAnnulerClick();
    virtual void btReinitialiserClick() = 0;

protected:
    TFmGrilleSaisie(QWidget* parent, const std::string& Titre, int CodeType, int Colonnes, int HauteurTitre);

    // Fills the grid from the rows, paints it, sets the caption and lays the
    // dialog out; the empty-set message when there is no row.
    void FormCreate() override;
    // Each cell of the rows put back into the grid, then painted.
    void RemplirGrille();
    void sgSaisiesDrawCell();
    // The background and arrow of a row.
    virtual void PeindreLigne(int Ligne) = 0;
    // After an accepted change of a value (the coefficients follow it).
    virtual void ApresChangement() {}
    // Writes the values; false when a row could not be written (the dialog stays open).
    virtual bool Enregistrer() = 0;
    // Extra height under the value grid (the coefficient grid) and its layout.
    virtual int HauteurSousGrille(int Haut, int Largeur);
    virtual void BoutonsSupplementaires(int& x, int y) { (void)x; (void)y; }

    void FermerPanneau();
    void DefinirModifie(bool m) { m_modifie = m; }
    GrilleSaisie& GrilleModifiable() { return m_grille; }

    // Closing with unsaved changes asks whether to write them; false keeps the
    // dialog open (a row could not be written).
    bool FormClose();
    // "." and "," typed in the edit line become the decimal separator.
    bool edValeurKeyPress(QKeyEvent* Touche);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

    std::string m_titre;
    int m_codeType;
    GrilleSaisie m_grille;

private:
    void AfficherPanneau(int Ligne);
    void Disposer();
    // Yes to the closing question: confirm an open editor, then write.
    bool Valider();

    int m_hauteurTitre;
    int m_ligneEditee = -1;
    bool m_modifie = false;
    bool m_edition = false;
    bool m_remplissage = false;
};
