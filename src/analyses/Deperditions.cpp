/*
 * Helpers behind the nitrogen and phosphorus losses window. They test which calculation types the
 * window handles, choose the layout for a type, and turn the engine's balance texts and titles
 * into what the window shows. No state is kept between calls.
 */
#include "analyses/Deperditions.h"
#include "core/TypesCalcul.h"

#include "platform/text/NumberFormat.h"

#include <algorithm>

bool TypeDeperditionsTraite(int typeCalcul)
{
    switch (typeCalcul) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 15: return true;
    default: return false;
    }
}

DispositionDeperditions DispositionSelonType(int typeCalcul)
{
    DispositionDeperditions d;
    // Lactating cow types keep the defaults; any other type gets the bull picture and moved
    // captions.
    if (typecalcul::VacheEnLactation(typeCalcul))
        return d;
    d.Vache = false;
    d.TexteExporte = 8078;
    d.MatTop = 128;
    d.MatLeft = 327;
    d.MidiTop = 88;
    d.MidiLeft = 223;
    return d;
}

std::string IdJaugeUree(int typeCalcul) { return typeCalcul == 1 ? "TauxUree" : std::string(); }

std::string PlageTauxUree(const std::string& texteUree)
{
    double u = 0;
    if (texteUree.empty() || !vx::tryStrToFloat(texteUree, u))
        return {};
    // For example, 250 gives "[187.0-313.0]" and 40 gives "[0.0-103.0]", since the low end is
    // floored at 0.
    return "[" + vx::formatFloat("0.0", std::max(u - 63, 0.0)) + "-" + vx::formatFloat("0.0", u + 63) + "]";
}

std::string TexteRendement(const std::string& texte) { return texte.empty() ? texte : texte + "%"; }

std::string RemplacerParUnite(const std::string& titre, const std::string& unite)
{
    std::string r;
    const std::string motif = "/UF";
    std::size_t debut = 0;
    // Each match is copied with "/" + unit in its place, and the rest after the last match is
    // appended. For example, "g/UF and €/UF" with "UFV" gives "g/UFV and €/UFV"; a title without
    // "/UF" comes back unchanged.
    for (std::size_t p; (p = titre.find(motif, debut)) != std::string::npos; debut = p + motif.size())
        r += titre.substr(debut, p - debut) + "/" + unite;
    return r + titre.substr(debut);
}

std::string RemplacerPremierUF(const std::string& titre, const std::string& unite)
{
    const std::size_t p = titre.find("UF");
    if (p == std::string::npos)
        return titre;
    // The first "UF" is replaced even inside a longer word, so "UFL/j" with "UEL" gives "UELL/j".
    return titre.substr(0, p) + unite + titre.substr(p + 2);
}

std::array<std::string, 12> TextesAffiches(const std::array<std::string, 12>& textesMoteur)
{
    // The nine texts not replaced below are copied unchanged.
    std::array<std::string, 12> t = textesMoteur;
    t[int(TexteDeperdition::RendementMAT)] = TexteRendement(textesMoteur[int(TexteDeperdition::RendementMAT)]);
    t[int(TexteDeperdition::RendementP)] = TexteRendement(textesMoteur[int(TexteDeperdition::RendementP)]);
    t[int(TexteDeperdition::TauxUree)] = PlageTauxUree(textesMoteur[int(TexteDeperdition::TauxUree)]);
    return t;
}
