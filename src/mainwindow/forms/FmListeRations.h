#pragma once
// The ration list: every ration of the open workbook in a tree, a description
// of the selected one, its name and comments edited, rations reordered by drag
// and drop, a double-click making one current. Moving in the list changes no
// current ration: the ration table's scroll handlers stay detached while it is
// open. Names and comments reach the workbook when it closes; a reordering at once.
#include "core/forms/FmModale.h"
#include "platform/dataset/Dataset.h"

#include <string>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QWidget;

class TFmListeRations : public TFmModale {
    Q_OBJECT
public:
    explicit TFmListeRations(QWidget* parent = nullptr);
    ~TFmListeRations() override;

    QTreeWidget* tvRations = nullptr;
    QWidget* PanelDescription = nullptr;
    QLineEdit* edNomRation = nullptr;
    QLabel* lbTypeRation = nullptr;
    QLabel* lbCreation = nullptr;
    QLabel* lbModif = nullptr;
    QToolButton* spCommentaires = nullptr;
    QLabel* lbBtnCommentaires = nullptr;
    QWidget* PanelDetail = nullptr;
    QLabel* lbObjectifs = nullptr;
    QLabel* lbResultats = nullptr;
    QWidget* pnComments = nullptr;
    QLabel* lbCommImpr = nullptr;
    QPlainTextEdit* memPrintComment = nullptr;
    QLabel* lbAutresComm = nullptr;
    QPlainTextEdit* memComment = nullptr;
    QLabel* Info = nullptr;
    QTimer* Timer = nullptr;
    QPushButton* btFermer = nullptr;

    // Each comment holds at most this many characters, a name 30.
    static constexpr int LongueurMax = 255;

    // The handlers, public so that tests drive them as the widgets do.
    void tvRationsChange();
    void TexteChange(bool Nom);
    // The name edit left: an empty name refused, the name before it put back.
    void NomRationTermine();
    void tvRationsDblClick();
    // The selected node dropped on node Cible.
    void tvRationsDragDrop(int Cible);
    void tvRationsMouseMove(const QPoint& Position);
    void spCommentairesClick();

    // The current ration's index as the list follows it; the ration chosen by
    // double-click (0 when none).
    int IndexCourant() const { return m_courant; }
    int RationChoisie() const { return m_choisie; }
    // Caption and value of the run-time labels of the objectives and results.
    std::vector<std::pair<QString, QString>> LignesObjectifs() const;
    std::vector<std::pair<QString, QString>> LignesResultats() const;

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the list shows and edits of a ration until it closes.
    struct Description {
        int No = 0; // RAT_NORAT, read again after each move
        int TypeRation = 0;
        std::string Libelle, Comment, PrintComment, Createur, DateCreation, Modif, DateModif;
        bool Modifie = false;
    };
    void CreerComposants();
    void FormCreate() override;
    void FormClose();
    // The ration table's display, suspended at creation, resumed once.
    void RendreAffichage();
    // The result table as the quantities screen uses it: filtered, by order.
    void RendreResultats();
    // Everything the list held, given back (also after a failure).
    void RendreTables();
    // The optimisation tables' displays after a move's renumbering.
    void RendreOptimisation();
    std::string TexteType(int TypeRation) const;
    void ViderEtiquettes();
    void AjouterLigne(QGridLayout* Grille, int Colonne, std::vector<std::pair<QLabel*, QLabel*>>& Lignes,
                      const QString& Libelle, const QString& Valeur);
    void RemplirObjectifs();
    void RemplirResultats(int No);
    // Text of a comment memo, each line ended by CR LF as the workbook keeps them.
    static std::string DepuisMemo(const QPlainTextEdit& Memo);

    std::vector<Description> m_descriptions;
    std::vector<std::pair<QLabel*, QLabel*>> m_objectifs, m_resultats;
    QGridLayout* m_grilleDetail = nullptr;
    int m_courant = 0;
    int m_choisie = 0;
    vx::Bookmark m_position;
    vx::DatasetEvent m_avantDefilement, m_apresDefilement;
    bool m_courantDeplace = false;
    bool m_depose = false;
    bool m_remplissage = false;
    bool m_refusNom = false;   // an empty name is being refused
    std::string m_nomAvant;    // the shown ration's name before the edit under way
    bool m_affichageSuspendu = false;
    bool m_resultatsSuspendus = false;
    bool m_cree = false;
    bool m_ferme = false;
};
