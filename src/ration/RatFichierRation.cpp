#include "ration/RatFichierRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("RAT_NORAT", "N° ration"),
    Str("RAT_LIBELLE", 30, "Libellé"),
    Int("RAT_ESPECE", "Espece"),
    Int("RAT_TYPERAT", "Type Ration"),
    Date("RAT_DATERATION", "Date de début de la ration"),
    Bool("RAT_PARUPTODATE"),
    Int("RAT_GROUPNUMBER"),
    Str("RAT_GROUPLIBELLE", 30),
    Str("RAT_GUID", 50),
    Str("RAT_PARAMS1", 255),
    Str("RAT_PARAMS2", 255),
    Str("RAT_PARAMS3", 255),
    Str("RAT_PARAMS4", 255),
    Str("RAT_PARAMS5", 255),
    Str("RAT_COMMENT", 255, "Commentaire"),
    Str("RAT_PRINTCOMMENT", 255, "Commentaire"),
    Str("RAT_CREATEUR", 50, "Créé par"),
    Date("RAT_DATECREATE", "Date de création"),
    Str("RAT_MODIF", 50, "Modifié par"),
    Date("RAT_DATEMODIF", "Date de modification"),
    Int("RAT_NBREANX", "Nombre d'animaux du lot"),
    Flt("RAT_PDSDEB", "", "Poids début (Kg)"),
    Flt("RAT_PDSFIN", "", "Poids fin (Kg)"),
    Flt("RAT_PDSVIF", "", "Poids vif (Kg)"),
    Int("RAT_GMQ", "GMQ (Kg/jour)"),
    Flt("RAT_GESTATION", "", "Mois de gestation"),
    Int("RAT_VELAGE", "Epoque de vélage"),
    Int("RAT_NIV_ETABLE", "Niveau d'étable (l)"),
    Flt("RAT_STADE_LACT", "", "Epoque de vélage"),
    Flt("RAT_ETATCORP", "", "Etat corporel (pt)"),
    Flt("RAT_PRODLAIT", "", "Production de lait (l/jour)"),
    Flt("RAT_PDSVEAU", "", "Poids du veau (Kg)"),
    Flt("RAT_ECARTETAT", "", "Variation d'état (pt)"),
    Flt("RAT_PROLIFICITE", "", "Prolificité  "),
    Flt("RAT_TB", "", "TB (g)"),
    Flt("RAT_TP", "", "TP (g)"),
    Flt("RAT_POURPRIM", "", "% primipare"),
    Int("RAT_DUREE", "Durée (jours)"),
};
static_assert(std::size(kFields) == 38);

} // namespace

TRatFichierRation::TRatFichierRation()
{
    InitialiseFields(Fields());
}

std::span<const TFieldStruct> TRatFichierRation::Fields()
{
    return kFields;
}
