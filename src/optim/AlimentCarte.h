#pragma once
// The rules of a custom compound feed's candidates, without a window: the
// sale price and share bounds a manufacturer feed gives its candidate, the
// feed's price from the optimised shares, and the captions that name it.
#include <optional>
#include <string>
#include <vector>

// Sale price of a candidate of raw-material cost Cout: with a tariff chosen
// (its name not empty) the cost plus the tariff's amount, whatever the
// margins; otherwise, with a margin, Cout x Marge / 100 for a "%" margin and
// Cout + Marge for any other kind; otherwise the cost.
double PrixVenteCandidatCarte(double Cout, const std::string& NomTarif, double Tarif, std::optional<double> Marge,
                              const std::string& TypeMarge);

// The share bounds of a candidate from the feed's defaults: each default kept
// only strictly between 0 and 100 (else 0 for the minimum, 100 for the
// maximum); the unit "%" when the feed has none.
struct BornesCandidatCarte {
    double Min = 0;
    double Max = 100;
    std::string Unite = "%";
};
BornesCandidatCarte BornesPartCandidatCarte(std::optional<double> DefMin, std::optional<double> DefMax,
                                            const std::string& Unite);

// The feed's price: the sale prices weighted by the shares (percent) of the
// candidates that hold one; 0 before any optimisation.
struct PartCandidatCarte {
    std::optional<double> Part;
    double PrixVente = 0;
};
double PrixAlimentCarte(const std::vector<PartCandidatCarte>& Candidats);

// Caption of a new custom feed: the type, then ", " and the manufacturer
// file's description unless it is empty or the default one, then " (tariff)" when a
// tariff is chosen. Empty when there is no type (the dialog keeps its own).
std::string TitreNouvelAlimentCarte(const std::string& Type, const std::string& Description,
                                    const std::string& DescriptionParDefaut, const std::string& NomTarif);

// Caption of an existing custom feed: "name - GUID-version".
std::string TitreAlimentCarteExistant(const std::string& Nom, const std::string& Guid, const std::string& Version);

// The identity of an existing custom feed: a feed without one gets NouveauGuid
// and, without a version either, version "0". Nouvelle tells whether it changed.
struct IdentiteAlimentCarte {
    std::string Guid;
    std::string Version;
    bool Nouvelle = false;
};
IdentiteAlimentCarte CompleterIdentiteAlimentCarte(const std::string& Guid, const std::string& Version,
                                                   const std::string& NouveauGuid);
