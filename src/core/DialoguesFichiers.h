#pragma once
// The main window's file dialogs (feed files, workbooks, model workbooks): title,
// filter and default extension. The feed and ration modules run them too.
#include "platform/ui/UiPort.h"

#include <string>
#include <string_view>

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

// The dialog's request with its translated title and filter; the folder and the
// pre-filled name are the caller's.
vx::ui::FileDialogRequest DemandeDialogueFichier(DialogueFichier Dialogue);
