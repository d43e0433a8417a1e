#pragma once
// Base of the gauge analysis windows of the current ration: a page of gauges
// that each descendant fills, a page of value detail (the ration's lines and
// total rows in two pairs of grids) and the print of the ticked gauges. The
// window stays on top of the main window; the main window's refresh walk finds
// it by its form name and calls ActualiserJauges, then Actualiser.
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TFormuleGrapheMeter;
class TGrapheMeter;
struct SeuilsJauge;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
}

class TFmAnalyse : public TFmFille, public IFenetreAnalyse {
    Q_OBJECT
public:
    explicit TFmAnalyse(QWidget* parent = nullptr);
    ~TFmAnalyse() override;

    // The base refresh: captions, the totals panel's height and every formula
    // gauge (exactly TFormuleGrapheMeter) loaded from the current parameters. A
    // malformed formula empties its datum; its message is shown once afterwards.
    void ActualiserJauges() override;

    // Loads one formula gauge: an empty id leaves it as it is; an id without a
    // code-100 row clears its thresholds and value. The first malformed
    // formula's message goes to *Erreur.
    static void ChargerSeuilsJauge(TFormuleGrapheMeter& Jauge, std::string* Erreur = nullptr);
    // Puts a row's formulas and evaluated data into the gauge.
    static void AppliquerSeuilsJauge(TFormuleGrapheMeter& Jauge, const SeuilsJauge& Seuils);

    // The gauges offered for printing: exactly TFormuleGrapheMeter or
    // TGrapheMeter, visible to the user, Tag above 0, in component order.
    std::vector<TGrapheMeter*> JaugesImprimables() const;

    // The gauge print (selection dialog, then the report); shared by every descendant.
    void btImprimerClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsControle = nullptr;
    QWidget* tsDetailvaleur = nullptr;
    QWidget* pnDetail = nullptr;
    QWidget* Panel5 = nullptr;
    vx::qt::DbGrid* dbgTitreValeurDetail = nullptr;
    vx::qt::DbGrid* dbgValeurDetail = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* pnCumul = nullptr;
    QWidget* Panel3 = nullptr;
    vx::qt::DbGrid* dbgTitreValeurCumul = nullptr;
    QWidget* Panel9 = nullptr;
    vx::qt::DbGrid* dbgValeurCumul = nullptr;
    QWidget* Panel8 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btImprimer = nullptr;
    QPushButton* btFermer = nullptr;

protected:
    // The value fields of both value grids, without their prefix, in order
    // (each list starts with KGMS, KGMB, PMS); set before FormCreate.
    void DefinirColonnesValeurs(const std::vector<std::string>& Champs);
    // A formula gauge of the window: its name, parameter id, print order, title
    // text id, layout and display mask.
    TFormuleGrapheMeter* CreerJaugeFormule(QWidget* Page, const char* Nom, const char* Id, int Tag, int Titre,
                                           bool Circulaire, const char* Masque);
    // A plain gauge with fixed thresholds (empty texts unused) whose value the window sets.
    struct SeuilsFixes {
        const char* AxeMin = "";
        const char* Carence = "";
        const char* NormaleMin = "";
        const char* Recommandation = "";
        const char* NormaleMax = "";
        const char* Toxicite = "";
        const char* AxeMax = "";
    };
    TGrapheMeter* CreerJauge(QWidget* Page, const char* Nom, int Tag, int Titre, bool Circulaire, const char* Masque,
                             const SeuilsFixes& Seuils);
    // Adds a page before the value-detail page; returns it.
    QWidget* AjouterPage(const QString& Nom, int Position = -1);
    // Grid titles, the child-window step, then ActualiserJauges. A descendant
    // calls it first in its own creation step.
    void FormCreate() override;
    // Spacers, the first line of the ration made current, the first page.
    virtual void FormShow();
    void TranslateCaptions();
    void showEvent(QShowEvent* event) override;

    // Cell colours of the line grids and the totals grids; the digestible twins
    // of a descendant use them too.
    void PeindreCelluleDetail(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void PeindreCelluleCumul(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    // Production total row text of a totals grid.
    void TexteCelluleCumul(vx::qt::DbGrid& Grille, int Ligne, int Colonne, QString& Texte);

    // A value page: the feed lines above, the total rows below, each with its
    // fixed title column, in a vertical splitter filling `Page`; each widget made
    // goes to its member under its form name. The caller sets the scroll bars.
    template <class T>
    struct WidgetNomme {
        T*& Widget;
        const char* Nom;
    };
    struct GrillesValeurs {
        WidgetNomme<QSplitter> Splitter;
        WidgetNomme<QWidget> PnDetail, PanelTitreDetail;
        WidgetNomme<vx::qt::DbGrid> TitreDetail, Detail;
        WidgetNomme<QWidget> PnCumul, PanelTitreCumul;
        WidgetNomme<vx::qt::DbGrid> TitreCumul;
        WidgetNomme<QWidget> PiedTitreCumul;
        WidgetNomme<vx::qt::DbGrid> Cumul;
        WidgetNomme<QWidget> MargeCumul;
    };
    static void CreerGrillesValeurs(QWidget* Page, const GrillesValeurs& g);

private:
    void creerGrilles();
    bool estLigneProduction(vx::qt::DbGrid& Grille, int Ligne) const;
    bool m_premierAffichage = true;
};
