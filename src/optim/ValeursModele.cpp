#include "optim/ValeursModele.h"

#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"

#include <cmath>
#include <cstdio>

namespace {

// Each "%s" of the text in turn.
std::string Remplir(std::string t, const std::vector<std::string>& valeurs)
{
    std::size_t depuis = 0;
    for (const std::string& v : valeurs) {
        const auto p = t.find("%s", depuis);
        if (p == std::string::npos)
            break;
        t.replace(p, 2, v);
        depuis = p + v.size();
    }
    return t;
}

std::string TexteNombre(double v)
{
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

// What the message calls a field: the captions the optimisation view shows where it has them.
std::string LibelleChamp(const std::string& champ)
{
    const std::string code = champ.rfind("DRA_", 0) == 0 || champ.rfind("CRA_", 0) == 0 ? champ.substr(4) : champ;
    if (code == "COUT1" || code == "OPTIPXVENTE")
        return Texte(100186);
    if (code == "OPTIQTEMIN")
        return "Min";
    if (code == "OPTIQTEMAX")
        return "Max";
    if (code == "PMS")
        return "% MS";
    if (code == "KGMS")
        return Texte(100141);
    return code;
}

const vx::Field* Champ(const vx::Dataset& d, const std::string& nom)
{
    const int i = d.fieldIndex(nom);
    return i < 0 ? nullptr : &d.field(i);
}

} // namespace

bool ValeurUtilisableModele(double Valeur)
{
    return LpUsableValue(Valeur);
}

std::optional<ValeurRefusee> ValeurRefuseeLigne(const vx::Dataset& Lignes, const std::vector<std::string>& Champs,
                                                const std::vector<std::string>& Prix)
{
    const auto nom = [&Lignes] {
        const vx::Field* f = Champ(Lignes, "DRA_NOM");
        std::string n = f && !f->isNull() ? f->asString() : std::string();
        if (n.empty()) {
            const vx::Field* a = Champ(Lignes, "DRA_NOALI");
            n = a && !a->isNull() ? a->asString() : std::string();
        }
        return n;
    };
    const auto lire = [&Lignes](const std::string& champ, double& v) {
        const vx::Field* f = Champ(Lignes, champ);
        if (!f || f->isNull())
            return false;
        v = f->asFloat();
        return true;
    };
    for (const std::string& champ : Prix) {
        double v = 0;
        if (lire(champ, v) && std::isfinite(v) && v < 0)
            return ValeurRefusee{nom(), LibelleChamp(champ), v, true, false};
    }
    for (const std::vector<std::string>* liste : {&Prix, &Champs})
        for (const std::string& champ : *liste) {
            double v = 0;
            if (lire(champ, v) && !ValeurUtilisableModele(v))
                return ValeurRefusee{nom(), LibelleChamp(champ), v, false, false};
        }
    return std::nullopt;
}

std::optional<ValeurRefusee> ValeurRefuseeContrainte(vx::Dataset& Bornes, const std::string& Libelle,
                                                     const std::vector<std::string>& Champs)
{
    if (!Bornes.active() || Bornes.isEmpty())
        return std::nullopt;
    for (const std::string& champ : Champs) {
        const vx::Field* f = Champ(Bornes, champ);
        if (!f || f->isNull())
            continue;
        const double v = f->asFloat();
        if (!ValeurUtilisableModele(v))
            return ValeurRefusee{Libelle, LibelleChamp(champ), v, false, true};
    }
    return std::nullopt;
}

std::string MessageValeurRefusee(const ValeurRefusee& r)
{
    if (r.PrixNegatif)
        return Remplir(Texte(TextePrixNegatif), {r.Ligne, TexteNombre(r.Valeur)});
    const std::string borne = TexteNombre(ValeurMaxModele);
    if (r.Contrainte)
        return Remplir(Texte(TexteValeurContrainteInutilisable),
                       {r.Ligne, r.Champ, TexteNombre(r.Valeur), borne, borne});
    return Remplir(Texte(TexteValeurLigneInutilisable), {r.Ligne, r.Champ, TexteNombre(r.Valeur), borne, borne});
}
