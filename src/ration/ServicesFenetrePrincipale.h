#pragma once
// What the ration data module asks of the main window and the quantities
// screen. The main window implements it; tests record the calls.
#include <string>

class IServicesFenetrePrincipale {
public:
    virtual ~IServicesFenetrePrincipale() = default;

    virtual void UpdateActions() = 0;
    virtual void UpdateSpeciesMenus() = 0;
    // Disables the undo-calculation action.
    virtual void DesactiverDefaireCalcul() = 0;

    // The quantities screen is open.
    virtual bool QuantiteOuverte() const = 0;
    virtual void RefreshQuantite() = 0;
    virtual void SaveGridLayout() = 0;
    virtual void ApplyLineReadOnly() = 0;

    // What the ration generators drive while they add rations. The defaults
    // serve a program without a quantities screen.
    // The calculate action: the classic calculation, or the optimisation in the
    // optimisation view.
    virtual void acRationCalculerExecute() {}
    // Status panel 2, the program's progress line.
    virtual void AfficherStatut(const std::string& Texte) {}
    // The quantities screen's tabs: the ration tabs of the current group
    // (tsClasseur) and the group tabs (tsRations).
    virtual int NombreOngletsRations() const { return 0; }
    virtual void ViderOngletsRations() {}
    // Adds a ration tab and selects it, as no change of ration.
    virtual void AjouterOngletRationCourant(const std::string& Libelle) {}
    // Adds a group tab and selects it, as no change of group; the group tabs
    // show once there are several groups.
    virtual void AjouterOngletGroupe(const std::string& Libelle) {}
    // Selects a group tab, as no change of group.
    virtual void SelectionnerOngletGroupe(int Onglet) {}
    virtual void RebuildTabs() {}
    virtual void FillRationTabs() {}
    virtual void FocusFirstObjective() {}
    // Selects the ration tab and makes its ration current.
    virtual void tsClasseurChange(int Onglet) {}
    // While false the quantities screen stores no grid layout.
    virtual void SetSaveLayoutEnabled(bool Actif) {}

    // No production's parameter files could ever be read: the program cannot
    // calculate anything and closes as the user would close it (save questions
    // included). Asked once, after the message naming the missing file.
    virtual void TerminerProgramme() {}
};
