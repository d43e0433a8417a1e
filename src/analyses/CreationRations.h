#pragma once
// Writing a series of rations made from the workbook's current ration, as the
// fattening plan and the heifer plan do: a new group when the current one
// already holds several rations, the reference ration moved last, each ration
// copied from it, written, shown as a tab and calculated by the main window's
// calculate action (the optimisation in the optimisation view), then the tabs
// rebuilt and the group's first ration made current.
#include <functional>
#include <string>
#include <vector>

class TDmRation;
class IServicesFenetrePrincipale;
struct TPlanEngraissement;
struct TRationGenisse;
struct TEntreesPlan;
namespace vx { class Dataset; }

// What the dialog's working panel shows as the run goes.
struct TSuiviCreation {
    // lbRation, lbPoids, lbGMQ.
    std::function<void(const std::string& Ration, const std::string& Poids, const std::string& Gmq)> Ration;
    // pnStatus, and one step of the progress bar when Pas.
    std::function<void(const std::string& Statut, bool Pas)> Statut;
};

class TCreationRations {
public:
    TCreationRations(TDmRation& Dm, IServicesFenetrePrincipale& Fenetre, TSuiviCreation Suivi = {});
    ~TCreationRations();
    TCreationRations(const TCreationRations&) = delete;
    TCreationRations& operator=(const TCreationRations&) = delete;

    // The group and the reference ration, then the start of the run: the
    // rations being copied, the status text, the ration tabs cleared.
    void Commencer();
    // The reference ration's number once Commencer ran.
    int Reference() const { return m_reference; }

    // Status and progress of the working panel.
    void Ration(const std::string& Libelle, const std::string& Poids, const std::string& Gmq);
    void Statut(const std::string& Texte, bool Pas);
    // A new ration, copied from the reference with all its parts, made current.
    void NouvelleRation();
    // The current ration's tab added and its header written by Ecrire, with the
    // group fields; posted.
    void EcrireRation(const std::string& Libelle, const std::function<void(vx::Dataset&)>& Ecrire);
    // The current ration's batch option "ENVRATLOT", then its environment coefficients.
    void OptionTypeLot(const std::string& Code);
    // The main window's calculate action on the current ration.
    void Calculer();
    // The end of the run: tabs rebuilt, the group's first ration current.
    // Also run, once, when the run stops on an exception.
    void Terminer();

private:
    TDmRation& m_dm;
    IServicesFenetrePrincipale& m_fenetre;
    TSuiviCreation m_suivi;
    int m_reference = 0;
    bool m_commence = false;
    bool m_termine = false;
};

// The fattening plan written from the current ration: "Libelle" is the
// reference ration's label, each ration's label is it followed by a blank and
// its rank (or text 32014 for the pre-fattening ration).
void GenererRationsEngraissement(TCreationRations& Creation, const TPlanEngraissement& Plan,
                                 const TEntreesPlan& Entrees, const std::string& Libelle);

// The heifer plan written from the current ration: each ration gets the batch
// option "ENVRATLOT" and its environment coefficients before it is calculated.
void GenererRationsGenisse(TCreationRations& Creation, const std::vector<TRationGenisse>& Rations,
                           const std::string& CodeTypeLot);
