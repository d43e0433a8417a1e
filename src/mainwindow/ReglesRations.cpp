#include "mainwindow/ReglesRations.h"

#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "ration/EditionRation.h"

int IndexCourantApresDeplacement(int Source, int Cible, int Courant, bool& Deplace)
{
    const int bas = Source < Cible ? Source : Cible;
    const int haut = Source < Cible ? Cible : Source;
    Deplace = Source != Cible && Courant >= bas && Courant <= haut;
    if (!Deplace)
        return Courant;
    if (Courant == Source)
        return Cible;
    if (Courant == Cible)
        return Cible < Source ? Cible + 1 : Cible - 1;
    return Source < Cible ? Courant - 1 : Courant + 1;
}

int FamilleTypeCalcul(int TypeCalcul)
{
    if (typecalcul::VacheLaitiere(TypeCalcul))
        return 1;
    if (typecalcul::Croissance(TypeCalcul))
        return 2;
    if (typecalcul::Velage(TypeCalcul))
        return 3;
    if (typecalcul::Caprin(TypeCalcul))
        return 4;
    return typecalcul::Famille9a14(TypeCalcul) ? 5 : 0;
}

bool RationProposee(bool Stock, int Reference, int Type)
{
    if (Stock)
        return true;
    // A type of no family goes only with itself.
    const int f = FamilleTypeCalcul(Reference);
    return f != 0 ? f == FamilleTypeCalcul(Type) : Reference == Type;
}

// A zero yield or gain is no production to show.
std::string TexteRationSelection(const std::string& Libelle, std::optional<double> Lait, std::optional<double> Gmq)
{
    if (Lait && *Lait != 0)
        return Libelle + " (" + vx::formatFloat("0.0", *Lait) + " L)";
    if (Gmq && *Gmq != 0)
        return Libelle + " (" + vx::formatFloat("0", *Gmq) + " g)";
    return Libelle;
}

std::string TexteTypeRation(int Espece, int TypeRation)
{
    return TRatApplication::LibelleCode(Espece) + ", " + RationTypeLabel(TypeRation);
}
