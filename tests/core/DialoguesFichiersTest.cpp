// The main window's file dialogs: translated titles and filters, extensions.
#include "core/DialoguesFichiers.h"
#include "core/Traductor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DialoguesFichiers, TitlesFiltersAndExtensions)
{
    const std::string csv = "ID;Controle;French;English;Spanish;Italian\r\n"
                            "1005;;Enregistrer le classeur;;;\r\n1008;;Enregistrer comme ration modele;;;\r\n"
                            "1018;;Enregistrer le fichier d'aliments;;;\r\n100214;;Classeurs;;;\r\n"
                            "100215;;Aliments;;;\r\n100216;;Modeles;;;\r\n100217;;Tous les fichiers;;;\r\n";
    TTraductor table("");
    table.ChargerDepuisTexte(csv, LangueFrancais);
    TTraductor* avant = Traductor;
    Traductor = &table;
    struct Cas {
        DialogueFichier dialogue;
        const char* titre;
        const char* filtre;
        const char* extension;
        bool ecrase;
    };
    const Cas cas[] = {
        {DialogueFichier::OuvrirAliment, "", "Aliments (*.ali)|*.ali|Tous les fichiers (*.*)|*.*", "ali", false},
        {DialogueFichier::SauverAliment, "Enregistrer le fichier d'aliments",
         "Aliments (*.ali)|*.ali|Tous les fichiers (*.*)|*.*", "ali", true},
        {DialogueFichier::OuvrirClasseur, "", "Classeurs (*.rat)|*.rat|Tous les fichiers (*.*)|*.*", "rat", false},
        {DialogueFichier::SauverClasseur, "Enregistrer le classeur",
         "Classeurs (*.rat)|*.rat|Tous les fichiers (*.*)|*.*", "rat", true},
        {DialogueFichier::SauverModele, "Enregistrer comme ration modele",
         "Modeles (*.ram)|*.ram|Tous les fichiers (*.*)|*.*", "ram", true},
    };
    for (const Cas& c : cas) {
        const vx::ui::FileDialogRequest r = DemandeDialogueFichier(c.dialogue);
        EXPECT_EQ(r.title, c.titre);
        EXPECT_EQ(r.filter, c.filtre);
        EXPECT_EQ(r.defaultExtension, c.extension);
        EXPECT_EQ(r.overwritePrompt, c.ecrase);
    }
    Traductor = avant;
}

} // namespace
