#pragma once
// The gauge print's choice: the printable gauges of an analysis window listed
// by title in print order, all ticked; the ticked ones print through the
// template "VxAnalyse.rtm" with their value and picture.
#include <QColor>
#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TGrapheMeter;
namespace vx { class Dataset; }

class TFmSelectCriteresPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFmSelectCriteresPrint(QWidget* parent = nullptr);
    ~TFmSelectCriteresPrint() override;

    // One row of taPrint for a gauge: its title, its value through its mask ("-"
    // when empty or no number), its print picture and its Tag.
    void AjouterJauge(TGrapheMeter& Jauge);
    // Sorts taPrint on ORDRE and lists its titles, ticked; back to the first row.
    void RemplirListe();

    void ListCriteresClickCheck();
    // Drops the unticked rows (by their place in the list), hides the dialog,
    // prints, closes it.
    void btValiderClick();
    // Prints taPrint; false when the template is missing or the print failed
    // (already told to the user).
    bool ImprimerAnalyse();

    QLabel* lbTypeAnalyse = nullptr;
    QListWidget* ListCriteres = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;
    std::unique_ptr<vx::Dataset> taPrint;
    // The legend colours: true-colour screens get the softer triple.
    QColor CouleurVert, CouleurJaune, CouleurRouge;
    // When set, the print is written to this PDF file instead of the preview.
    QString FichierSortie;

private:
    void FormCreate();
};

// The value a gauge prints: Data_Valeur through its mask, "-" when empty or no number.
QString ValeurImprimeeJauge(const TGrapheMeter& Jauge);
