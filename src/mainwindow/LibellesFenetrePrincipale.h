#pragma once
// The text ids of the main window's visible texts, by control name, and the
// filters of its file dialogs. The window fetches every text from the
// translation table, so the whole frame follows the chosen language.
#include <span>
#include <string>
#include <string_view>

struct LibelleControle {
    std::string_view Controle;
    int Id = 0;
    bool Bulle = false; // the text is the control's hint (buttons), not its caption
};

// Every caption and hint the frame translates, in menu order.
std::span<const LibelleControle> LibellesFenetrePrincipale();

// The file dialogs of the main window.
enum class DialogueFichier { OuvrirAliment, SauverAliment, OuvrirClasseur, SauverClasseur, SauverModele };

struct DescriptionDialogue {
    int IdTitre = 0;           // 0: the system's title
    int IdLibelleFiltre = 0;   // label of the first filter
    std::string_view Extension; // without the dot
};
DescriptionDialogue DescriptionDialogueFichier(DialogueFichier Dialogue);

// "Label (*.ext)|*.ext|All files (*.*)|*.*" for a translated label and the
// translated "all files" text.
std::string FiltreDialogue(const std::string& Libelle, std::string_view Extension, const std::string& TousFichiers);

// Text id of the "all files" filter label.
inline constexpr int IdFiltreTousFichiers = 100217;
