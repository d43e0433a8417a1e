#pragma once
// The custom-feed type list as a tree, for the options dialog: each type with its
// manufacturer feed file and its tariffs, read from and written to Expert.ini.
#include <QWidget>

#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TypeExpert;

class TFrArbreExpert : public QWidget {
    Q_OBJECT
public:
    // The node kinds, by their image.
    enum { ImageType = 0, ImageTypeChoisi = 1, ImageFichier = 2, ImageTarif = 3 };

    explicit TFrArbreExpert(QWidget* parent = nullptr);
    ~TFrArbreExpert() override;

    QTreeWidget* tvFichiers;
    QPushButton* btNouveauFichier;
    QPushButton* btSetFichier;
    QPushButton* btSupprimer;
    QPushButton* btSetTarif;
    QPushButton* btNouvelleMarge;
    QPushButton* btRenommer;
    QPushButton* btUp;
    QPushButton* btDown;

    // The modified mark: 0 at creation, 1 after any change of the tree.
    int Tag = 0;
    // Expert.ini, and the folder a relative file path in it is taken from; the data
    // folder's file and the program folder unless told otherwise.
    std::string FichierExpert;
    std::string DossierProgramme;

    // Fills the tree from the file (a missing file gives an empty tree).
    void ChargerArbreExpert();
    // Writes the tree to the file; false, the user told and the mark kept, when it fails.
    bool EnregistrerArbreExpert();
    // The tree as the file holds it, in tree order.
    std::vector<TypeExpert> TypesArbre() const;
    // The node's image: ImageType, ImageFichier or ImageTarif; -1 for none.
    static int ImageNoeud(const QTreeWidgetItem* noeud);

    void btNouveauFichierClick();
    void btSetFichierClick();
    void btSupprimerClick();
    void btSetTarifClick();
    void btNouvelleMargeClick();
    void btRenommerClick();
    void btUpClick();
    void btDownClick();
    void tvFichiersChange();
    void tvFichiersDblClick(QTreeWidgetItem* noeud);

private:
    QTreeWidgetItem* noeudChoisi() const;
    QTreeWidgetItem* ajouterType(const std::string& nom, const std::string& fichier);
    QTreeWidgetItem* ajouterTarif(QTreeWidgetItem* type, const std::string& libelle);
    void choisir(QTreeWidgetItem* noeud);
    void modifie();
    void majFleches();
    int nombreNoeuds() const;
};
