#pragma once
// The parameter-file manager: the species and productions of the species file
// in a column of panels, the parameter files of the chosen one in one editable
// grid filtered by file and by code type, the common files it uses and the
// productions that share them; saving, exporting and importing parameter files.
// Its texts are its own and are not translated. One class over two files:
//   FmSetParams.cpp          creation, loading, grid, filters, memo, links, keys, closing
//   FmSetParamsEspeces.cpp   the species area: panels, buttons, trees and what they load
//   FmSetParamsFichiers.cpp  the save with its choice dialog, the export and the import
#include "core/forms/FmModale.h"
#include "platform/dataset/DatasetObserver.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TRatParametres;
namespace vx {
class Dataset;
}
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
}

class TFmSetParams : public TFmModale, public vx::DatasetObserver {
    Q_OBJECT
public:
    explicit TFmSetParams(QWidget* parent);
    ~TFmSetParams() override;

    // The species area: panels "Choix" + n, each a button "Bouton" + n and a tree.
    QWidget* pnArbre = nullptr;
    QToolButton* sbMasquer = nullptr;
    QToolButton* sbCles = nullptr;
    QToolButton* sbEnregistrer = nullptr;
    QToolButton* sbExporter = nullptr;
    QToolButton* sbImporter = nullptr;
    QToolButton* sbQuitter = nullptr;
    QComboBox* cbSyst = nullptr;
    QComboBox* cbType = nullptr;
    QLabel* lbName = nullptr;
    QLabel* lbLink1 = nullptr;
    QLabel* lbLink2 = nullptr;
    QCheckBox* cbCommonList = nullptr;
    vx::qt::DbGrid* XDBGrid = nullptr;
    // The navigator: first, prior, next, last, insert, delete, post, cancel.
    QWidget* DBNav = nullptr;
    QPlainTextEdit* DBMemo = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The working table; its rows carry PAR_FILE (0 user, 1 specific, 2 and 3 common).
    TRatParametres& Parametres() const { return *m_table; }
    // A file set is loaded: posting and saving are possible.
    bool JeuCharge() const { return m_jeuCharge; }
    bool Modifie() const { return m_modifie; }
    // Text of a status panel (0 to 3).
    QString Panneau(int index) const;
    // The hint (the productions sharing the file) behind a link label.
    const std::string& IndiceLien(int index) const { return m_indices[index]; }
    // The temporary folder of the save, the system's unless a test gives another.
    std::string RepertoireTemporaire;

    // Handlers and own routines.
    QTreeWidgetItem* MarquerNoeudTypeRation(QTreeWidgetItem* Noeud, int Numero, bool Groupe, bool Disponible);
    QWidget* ChercherComposantArbre(const QString& Nom) const;
    void SelectionnerEspece(QPushButton* Bouton);
    void OuvrirTypeRation(QTreeWidgetItem* Noeud);
    void FiltrerParametre(vx::Dataset& Table, bool& Accept);
    void MarquerModifie();
    void AfficherLien(QLabel* Label, const std::string& Id);
    void lbLinkClick(QLabel* Label);
    void cbCommonListClick();
    void cbTypeChange();
    void XDBGridPaintColumnCell(vx::qt::DbGridCellPaint& Cellule);
    void XDBGridColEnter(int Colonne);
    void XDBGridOrderChanged(const std::string& Ordre);
    void DataSource1DataChange();
    void sbMasquerClick();
    void sbClesClick();
    void sbQuitterClick();
    // The save of the loaded set; false when the user cancelled it or it failed
    // (then the modified flag stays set), true when written or nothing to do.
    bool sbEnregistrerClick();
    void sbExporterClick();
    void sbImporterClick();

    // The tree of species n (from 1), null when there is none.
    QTreeWidget* Arbre(int n) const;
    // The species shown open (from 1).
    int EspeceCourante() const { return m_espece; }

    // DatasetObserver
    void dataChanged(vx::Dataset& dataset, vx::DataChange change, const vx::Field* field) override;
    void stateChanged(vx::Dataset& dataset) override;
    void updateData(vx::Dataset& dataset) override;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Issue { Ecrite, Annulee, Echec };
    // The save of the loaded set: written, cancelled by the user, or failed
    // (the user told, the modified flag and every file as they were).
    Issue Enregistrer();
    void FormCreate() override;
    void CreerEspeces();
    void CreerGrille();
    void CreerNavigateur();
    // Posts a pending edit and offers the save of a modified set; false when
    // what was asked for could not be written (the set must then stay).
    bool TerminerEdition();
    // Loads the files of a species code or a production number; false (nothing
    // loaded, the manager empty) when a file is missing or unreadable.
    bool ChargerJeu(int Numero);
    // Empties the manager after a failed load.
    void ViderJeu();
    // Sorts on "PAR_NUM;PAR_FILE", filter on, display back, first row.
    void FinirChargement();
    void AppliquerColonnes();
    void MontrerCompte();
    void ChargerMemo();
    void EcrireMemo();
    // The value check at the post: a TAB, 0xA4 or a line break is refused.
    void VerifierAvantPost();
    void AfficherInformation(const std::string& Texte, bool Avertissement);
    // The loaded set again (after an import over one of its files).
    void RechargerJeu();

    std::unique_ptr<TRatParametres> m_table;
    QLabel* m_panneaux[4] = {};
    int m_espece = 0;
    int m_indexType = 0; // the code-type item, -1 for a typed text
    bool m_jeuCharge = false;
    bool m_modifie = false;
    // What is loaded: the number, and whether it came from a tree node.
    int m_numero = 0;
    QTreeWidgetItem* m_noeud = nullptr;
    std::string m_indices[2];
    int m_colonneMemo = -1;
    bool m_memoModifie = false;
    bool m_memoCharge = false;
    bool m_montre = false;
    bool m_ferme = false;
};
