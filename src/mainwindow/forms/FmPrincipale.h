#pragma once
// The multiple-document main window. For now: its frame, status bar, the
// hand-over from a second instance, the engine and data modules it owns, the
// default feed files and the closing order.
#include "ration/ServicesFenetrePrincipale.h"

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QStatusBar;
class TCalculRation;
class TDmAliments;
class TDmRation;
class TParametresCache;
class TDmAlimentsHote;

class TFmPrincipale : public QMainWindow, public IServicesFenetrePrincipale {
    Q_OBJECT
public:
    explicit TFmPrincipale(std::vector<std::string> args, QWidget* parent = nullptr);
    ~TFmPrincipale() override;

    QMdiArea* ZoneClient = nullptr;
    QStatusBar* sbPrincipale = nullptr;
    // 1 between an activation and the show step it runs.
    int Tag = 0;

    QString Panel(int index) const;
    void SetPanel(int index, const QString& texte);

    // A second instance knocked: restore, come to the front, run the show step.
    void RecevoirActivation();
    // Takes the handed-over path (or the first argument) and opens it.
    void FormShow();
    // The last path the show step took, read or not (tests look at it).
    const std::string& DernierChemin() const { return m_dernierChemin; }

    // Status panel 0: the open feed files.
    void ShowFeedFileNames();
    // Closes the feed library, asking to save each modified file first.
    void acAlimentFermerExecute();
    // Saves and frees the cached parameter tables, then the general and default ones.
    void FreeParamTables();

    // What the ration module asks of the window. The menus and the quantities
    // screen come with the ration commands; until then there is nothing to refresh.
    void UpdateActions() override {}
    void UpdateSpeciesMenus() override {}
    void DesactiverDefaireCalcul() override {}
    bool QuantiteOuverte() const override { return false; }
    void RefreshQuantite() override {}
    void SaveGridLayout() override {}
    void ApplyLineReadOnly() override {}
    // Closes the window as the user would, once the current event is done.
    void TerminerProgramme() override;

signals:
    void cheminRecu(const QString& chemin);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void OpenClasseur(const std::string& chemin);

    void ChargerFichiersAlimentDefaut();
    // Frees the engine and the modules in the closing order; saves the cached
    // parameter tables on the way when asked (a window freed without closing does not).
    void LibererModules(bool sauverParametres);

    std::vector<std::string> m_args;
    // Owned for the window's life; freed in the closing order.
    std::unique_ptr<TDmAlimentsHote> m_hoteAliments;
    std::unique_ptr<TCalculRation> m_calcul;
    std::unique_ptr<TParametresCache> m_cache;
    std::unique_ptr<TDmRation> m_dmRation;
    std::unique_ptr<TDmAliments> m_dmAliments;
    QLabel* m_panels[3] = {};
    bool m_montre = false;
    std::string m_dernierChemin;
};

// The one main window while it exists.
extern TFmPrincipale* FmPrincipale;
