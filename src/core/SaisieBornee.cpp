#include "core/SaisieBornee.h"

#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"

#include <cmath>

namespace {

// "%s" in order, as the other translated messages with values take them.
std::string Remplir(std::string t, std::initializer_list<std::string> valeurs)
{
    std::size_t depart = 0;
    for (const std::string& v : valeurs) {
        const std::size_t p = t.find("%s", depart);
        if (p == std::string::npos)
            break;
        t.replace(p, 2, v);
        depart = p + v.size();
    }
    return t;
}

std::string Borne(double v) { return vx::floatToStr(v); }

} // namespace

std::string NomDeLibelle(std::string t)
{
    while (!t.empty() && (t.back() == ':' || t.back() == ' '))
        t.pop_back();
    return t;
}

bool DansPlage(double Valeur, const TPlageSaisie& Plage)
{
    if (!std::isfinite(Valeur))
        return false;
    if (Plage.Entier && Valeur != std::floor(Valeur))
        return false;
    if (Plage.MinExclu ? Valeur <= Plage.Min : Valeur < Plage.Min)
        return false;
    return Valeur <= Plage.Max;
}

std::string MessageHorsPlage(const TPlageSaisie& Plage)
{
    if (std::isinf(Plage.Max) && !Plage.MinExclu)
        return Remplir(Texte(109174), {Plage.Nom, Borne(Plage.Min)});
    const int id = Plage.MinExclu ? 109171 : Plage.Entier ? 109172 : 109170;
    return Remplir(Texte(id), {Plage.Nom, Borne(Plage.Min), Borne(Plage.Max)});
}

std::string MessageTexteVide(const std::string& Nom) { return Remplir(Texte(109173), {Nom}); }

std::optional<double> LireSaisieBornee(const std::string& Texte, const TPlageSaisie& Plage, std::string* Refus)
{
    double v = 0;
    if (vx::tryStrToFloatAnySeparator(Texte, v) && DansPlage(v, Plage))
        return v;
    if (Refus)
        *Refus = MessageHorsPlage(Plage);
    return std::nullopt;
}

std::optional<double> ControlerSaisie(const std::string& Texte, const TPlageSaisie& Plage)
{
    std::string refus;
    const auto v = LireSaisieBornee(Texte, Plage, &refus);
    if (!v)
        vx::ui::ui().message(refus, vx::ui::Error, vx::ui::ButtonOk);
    return v;
}

TPlageSaisie PlageNombreAnimaux() { return {Texte(16008), 1, 100000, false, true}; }

TPlageSaisie PlageDureeJours() { return {Texte(16007), 1, 3650, false, true}; }

TPlageSaisie PlageTauxConversion() { return {NomDeLibelle(Texte(18051)), 0, 1e6, true, false}; }

std::optional<std::string> DemanderNomNonVide(
    const std::function<std::optional<std::string>(const std::string& Defaut)>& Demander, const std::string& Nom,
    const std::string& Defaut)
{
    for (;;) {
        std::optional<std::string> r = Demander(Defaut);
        if (!r || r->find_first_not_of(" \t\r\n") != std::string::npos)
            return r;
        vx::ui::ui().message(MessageTexteVide(Nom), vx::ui::Error, vx::ui::ButtonOk);
    }
}
