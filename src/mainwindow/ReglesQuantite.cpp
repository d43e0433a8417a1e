#include "mainwindow/ReglesQuantite.h"

#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"

namespace {

// Position of the first occurrence of Motif in Texte, letters compared without case.
std::size_t chercherSansCasse(const std::string& Texte, const std::string& Motif)
{
    return vx::upperCase(Texte).find(vx::upperCase(Motif));
}

} // namespace

std::string CaptionQuantite(const std::string& LibelleEspece, const std::string& LibelleProduction)
{
    std::string production = LibelleProduction;
    // Upper-casing keeps the byte positions of these ASCII patterns.
    if (const auto p = chercherSansCasse(production, "--"); p != std::string::npos)
        production.replace(p, 2, "-");
    if (const auto p = chercherSansCasse(production, "Saanen -"); p != std::string::npos)
        production.erase(p, 8);
    return LibelleEspece + " -> " + production;
}

std::string TexteCoutOptimise(const std::string& Libelle, bool CoutPresent, double Cout, int Decimales,
                              const std::string& Symbole)
{
    if (!CoutPresent)
        return {};
    const std::string masque = Decimales > 0 ? "0." + std::string(std::size_t(Decimales), '0') : "0";
    return Libelle + " = " + vx::formatFloat(masque, Cout) + " " + Symbole;
}

std::string TitreValeurLibre(const std::string& Libelle, const std::string& Unite, bool ParKg)
{
    return Libelle + "\n(" + Unite + (ParKg ? "/kg)" : ")");
}

std::string TexteLigneProduction(const std::string& Texte, int Decimales)
{
    if (Texte.empty())
        return Texte;
    std::string sansMilliers;
    const char milliers = vx::FormatSettings::thousandSeparator();
    for (char c : Texte)
        if (c != milliers)
            sansMilliers += c;
    double v = 0;
    if (!vx::tryStrToFloat(sansMilliers, v))
        return Texte;
    std::string masque = ",0";
    if (Decimales > 0)
        masque += "." + std::string(std::size_t(Decimales), '0');
    return vx::formatFloat(masque, v);
}

std::string NomGroupeOuRation(const std::string& Saisie)
{
    return vx::truncateToChars(Saisie, 30);
}
