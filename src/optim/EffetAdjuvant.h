#pragma once
// The effect of a tanning adjuvant on the component that carries it in a custom
// compound feed: product regressions on the feed's tannable protein (and, for
// some products, starches) give 15 values per kg of product as fed, which
// replace the component's own in the optimisation model.
#include <array>
#include <string>

struct ContexteOptimisation;
struct TablesOptimisation;
struct TLpModel;

// Positions of the 15 effects (and of the component's own values they start from).
namespace Effet {
enum : int { UFL, UFV, PDIN, PDIE, PDIA, PR, LYSDI, METDI, LEUDI, PHEDI, HISDI, THRDI, AMIDSOLUBLE, AMIDRUMEN,
             AMIDINTES, Nombre };
}
// Their codes, in that order ("UFL" ... "AMIDINTES").
extern const std::array<const char*, Effet::Nombre> CodesEffetsAdjuvant;

// The minimum dose the preparation gives a component whose minimum is empty or 0.
inline constexpr double DoseMiniPreparation = 0.000001;
// "The adjuvant FORMOL needs a minimum quantity above 0" (the dose divides its effect).
inline constexpr int TexteDoseAdjuvantManquante = 100168;
// "The tanning adjuvant "%s" is not one of the products: the component keeps its own values."
inline constexpr int TexteAdjuvantNonReconnu = 100169;

struct EntreesAdjuvant {
    std::string Produit; // compared exactly with the ten product names
    double P = 0;        // tannable protein of the custom feed
    double S = 0, R = 0; // soluble and rumen-degradable starch of the ration per kg DM
    double Q = 0;        // soluble starch of the components per kg of custom feed
    double Dm = 0;       // the component's minimum quantity
    std::array<double, Effet::Nombre> Base{}; // the component's own values
};

struct EffetsAdjuvant {
    std::array<double, Effet::Nombre> Valeurs{}; // per kg of product as fed
    // TexteDoseAdjuvantManquante when the product divides by a dose the user did
    // not type; every effect is then 0.
    int Erreur = 0;
    double operator[](int i) const { return Valeurs[std::size_t(i)]; }
};

// One of the ten products (case-sensitive). Only these make a component the
// adjuvant component; another name leaves an ordinary component.
bool EstProduitAdjuvant(const std::string& Nom);
// The product's effects divide by its minimum dose (FORMOL).
bool AdjuvantDiviseParDose(const std::string& Produit);
// For the line pass, before it raises an empty minimum: TexteDoseAdjuvantManquante
// when the product divides by its dose and the minimum typed (empty reads 0) is
// not above 0; else 0.
int ErreurDoseAdjuvant(const std::string& Produit, double DoseMiniSaisie);

// The 15 effects; all 0 for a dose of 0 or below, or a name not among the ten.
EffetsAdjuvant EffetAdjuvant(const EntreesAdjuvant& Entrees);
// The inputs as the command holds them (P, S, R, Qb, the dose, the component's values).
EntreesAdjuvant EntreesAdjuvantDe(const ContexteOptimisation& Ctx);

// The effects as the user reads them: the product, then one line per value,
// each ended by a carriage return alone, in blocks (energy and protein, amino
// acids, starches); the last line has no carriage return.
std::string TexteEffetAdjuvant(const std::string& Produit, const EffetsAdjuvant& Effets);

// Effect e of one code into the adjuvant column's MIN and MAX rows.
void CoefficientAdjuvant(const ContexteOptimisation& Ctx, const TablesOptimisation& Tables, TLpModel& Modele,
                         const std::string& Code, double e);
// The effects into Ctx.Effets, then the 15 codes' coefficients and the PDIN - PDIE rows.
void AjouterEffetsAdjuvant(ContexteOptimisation& Ctx, const TablesOptimisation& Tables, TLpModel& Modele);
