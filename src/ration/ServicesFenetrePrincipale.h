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

    // No production's parameter files could ever be read: the program cannot
    // calculate anything and closes as the user would close it (save questions
    // included). Asked once, after the message naming the missing file.
    virtual void TerminerProgramme() {}
};
