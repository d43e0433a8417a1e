// The custom-feed type and tariff taken before any dialog: whether the user must
// choose, and what applies when not (a single tariff of a single type applies).
#include "optim/ChoixFichierAliCarte.h"

#include <gtest/gtest.h>

namespace {

TEST(ChoixInitialAliCarte, DialogOnlyWhenThereIsAChoice)
{
    const TypeExpert sansTarif{"Vrac", "/a/Vrac.ali", {}};
    const TypeExpert unTarif{"Sac", "/a/Sac.ali", {{"Départ", "12,5"}}};
    const TypeExpert deuxTarifs{"Big bag", "/a/Big.ali", {{"Départ", "0"}, {"Livré", "15"}}};
    const TypeExpert tarifIllisible{"Sac", "/a/Sac.ali", {{"Livré", "quinze"}}};
    struct Cas {
        const char* nom;
        std::vector<TypeExpert> types;
        bool dialogue;
        const char* fichier;
        const char* type;
        const char* tarif;
        double montant;
    };
    const Cas cas[] = {
        {"no type", {}, false, "", "", "", 0},
        {"one type without tariff", {sansTarif}, false, "/a/Vrac.ali", "Vrac", "", 0},
        // The single tariff a manufacturer configured is applied, not dropped.
        {"one type with one tariff", {unTarif}, false, "/a/Sac.ali", "Sac", "Départ", 12.5},
        {"one type with two tariffs", {deuxTarifs}, true, "/a/Big.ali", "Big bag", "", 0},
        {"two types", {sansTarif, unTarif}, true, "/a/Vrac.ali", "Vrac", "", 0},
        // Not applied unseen: the dialog shows it and names it at validation.
        {"a single tariff that is not a number", {tarifIllisible}, true, "/a/Sac.ali", "Sac", "", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const ChoixFichierAliCarte choix = ChoixInitialAliCarte(c.types);
        EXPECT_EQ(choix.ChoixNecessaire, c.dialogue);
        EXPECT_EQ(choix.FichierAliments, c.fichier);
        EXPECT_EQ(choix.TypeAliment, c.type);
        EXPECT_EQ(choix.NomTarif, c.tarif);
        EXPECT_DOUBLE_EQ(choix.Tarif, c.montant);
    }
}

} // namespace
