#include "core/DialoguesFichiers.h"

#include "core/Traductor.h"

DescriptionDialogue DescriptionDialogueFichier(DialogueFichier Dialogue)
{
    switch (Dialogue) {
    case DialogueFichier::OuvrirAliment: return {0, 100215, "ali"};
    case DialogueFichier::SauverAliment: return {1018, 100215, "ali"};
    case DialogueFichier::OuvrirClasseur: return {0, 100214, "rat"};
    case DialogueFichier::SauverClasseur: return {1005, 100214, "rat"};
    case DialogueFichier::SauverModele: return {1008, 100216, "ram"};
    }
    return {};
}

std::string FiltreDialogue(const std::string& Libelle, std::string_view Extension, const std::string& TousFichiers)
{
    const std::string ext(Extension);
    return Libelle + " (*." + ext + ")|*." + ext + "|" + TousFichiers + " (*.*)|*.*";
}

vx::ui::FileDialogRequest DemandeDialogueFichier(DialogueFichier Dialogue)
{
    const DescriptionDialogue d = DescriptionDialogueFichier(Dialogue);
    vx::ui::FileDialogRequest r;
    if (d.IdTitre)
        r.title = Texte(d.IdTitre);
    r.filter = FiltreDialogue(Texte(d.IdLibelleFiltre), d.Extension, Texte(IdFiltreTousFichiers));
    r.defaultExtension = std::string(d.Extension);
    // Save dialogs ask before overwriting.
    r.overwritePrompt = Dialogue == DialogueFichier::SauverAliment || Dialogue == DialogueFichier::SauverClasseur
        || Dialogue == DialogueFichier::SauverModele;
    return r;
}
