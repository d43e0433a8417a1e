/*
 * Works out a custom compound feed's candidate sale prices and share bounds, the feed's price from
 * its optimised shares, and its captions and GUID identity. The functions share no state; the sale
 * prices from PrixVenteCandidatCarte are what PrixAlimentCarte weights by share.
 */
#include "optim/AlimentCarte.h"

double PrixVenteCandidatCarte(double Cout, const std::string& NomTarif, double Tarif, std::optional<double> Marge,
                              const std::string& TypeMarge)
{
    // The tariff is an amount added to the cost, as the type list stores it.
    if (!NomTarif.empty())
        return Cout + Tarif;
    // Example: cost 20 and margin 10 give 2 with a "%" margin, or 30 with any other kind.
    if (Marge)
        return TypeMarge == "%" ? Cout * *Marge / 100 : Cout + *Marge;
    return Cout;
}

BornesCandidatCarte BornesPartCandidatCarte(std::optional<double> DefMin, std::optional<double> DefMax,
                                            const std::string& Unite)
{
    // Strict bounds: a default of exactly 0 or 100, or none, falls back to 0 or 100.
    auto dedans = [](std::optional<double> v) { return v && *v > 0 && *v < 100; };
    BornesCandidatCarte b;
    b.Unite = Unite.empty() ? "%" : Unite;
    b.Min = dedans(DefMin) ? *DefMin : 0;
    b.Max = dedans(DefMax) ? *DefMax : 100;
    return b;
}

double PrixAlimentCarte(const std::vector<PartCandidatCarte>& Candidats)
{
    double prix = 0;
    for (const PartCandidatCarte& c : Candidats)
        if (c.Part)
            prix += *c.Part * c.PrixVente / 100;
    return prix;
}

std::string TitreNouvelAlimentCarte(const std::string& Type, const std::string& Description,
                                    const std::string& DescriptionParDefaut, const std::string& NomTarif)
{
    if (Type.empty())
        return {};
    std::string titre = Type;
    // A file without description adds nothing.
    if (!Description.empty() && Description != DescriptionParDefaut + " Velantix")
        titre += ", " + Description;
    if (!NomTarif.empty())
        titre += " (" + NomTarif + ")";
    return titre;
}

std::string TitreAlimentCarteExistant(const std::string& Nom, const std::string& Guid, const std::string& Version)
{
    return Nom + " - " + Guid + "-" + Version;
}

IdentiteAlimentCarte CompleterIdentiteAlimentCarte(const std::string& Guid, const std::string& Version,
                                                   const std::string& NouveauGuid)
{
    // A GUID already set keeps its version as given, even an empty one.
    if (!Guid.empty())
        return {Guid, Version, false};
    return {NouveauGuid, Version.empty() ? "0" : Version, true};
}
