#include "mainwindow/DetailMelange.h"

#include "core/Routines.h"
#include "feeds/FeedValues.h"
#include "calc/MelangesQuantite.h"
#include "platform/text/NumberFormat.h"

namespace {

// A number as an edit shows it, thousands grouping included; 0 when it is none.
double nombreAffiche(std::string texte)
{
    const char milliers = vx::FormatSettings::thousandSeparator();
    if (milliers != vx::FormatSettings::decimalSeparator())
        std::erase(texte, milliers);
    double v = 0;
    return vx::tryStrToFloat(texte, v) ? v : 0;
}

} // namespace

AffichageDetailMelange ContenuDetailMelange(const ValeursMelange& v, int NoMelange, const std::string& TypeUE,
                                            const std::string& TypeUF, const DialogueDetailMelange& d)
{
    AffichageDetailMelange a;
    auto texte = [&a](const std::string& edit) {
        const auto it = a.Textes.find(edit);
        return it == a.Textes.end() ? std::string() : it->second;
    };
    auto montrer = [&](const std::string& code, double valeur) {
        a.Textes["Edit" + code] = d.Formater("DRA_" + code, valeur);
    };
    a.Textes["EditNom"] = "Mélange n°" + std::to_string(NoMelange);
    montrer("PMS", v.PMS);

    // The production's own fill unit on the window background, and its units in bold.
    auto marquer = [&](const std::string& code, double valeur) {
        if (valeur > 0)
            montrer(code, valeur);
        a.FondFenetre.insert("Edit" + code);
        a.Gras.insert("Label" + code);
        a.Gras.insert("Label" + TypeUF);
    };
    if (TypeUE != "UEL") {
        if (v.UEL > 0) {
            montrer("UEL", v.UEL);
            a.FondFenetre.insert("EditUEL");
        }
        marquer("UEB", v.UEB);
    } else {
        if (v.UEB > 0) {
            montrer("UEB", v.UEB);
            a.FondFenetre.insert("EditUEB");
        }
        marquer("UEL", v.UEL);
    }

    for (const ItemMelange& i : v.Criteres)
        if (d.AEdit("Edit" + i.Code))
            montrer(i.Code, i.Valeur);

    for (const char* code : {"NATOT", "KTOT", "CLTOT", "S"}) {
        const std::string edit = std::string("Edit") + code;
        if (texte(edit).empty())
            a.Textes[edit] = "0";
    }
    montrer("BIOPH", BilanCationAnion(nombreAffiche(texte("EditNATOT")), nombreAffiche(texte("EditKTOT")),
                                      nombreAffiche(texte("EditCLTOT")), nombreAffiche(texte("EditS"))));

    // Absorption ratios: the mix's digestible part of each mineral over its total.
    struct Rapport {
        const char* code;
        const char* total;
        const char* digestible;
    };
    static const Rapport rapports[] = {{"CACAR", "CATOT", "CADIG"}, {"PCAR", "PTOT", "PDIG"},
                                       {"MGCAR", "MGTOT", "MGDIG"}, {"NACAR", "NATOT", "NADIG"},
                                       {"KCAR", "KTOT", "KDIG"},    {"CLCAR", "CLTOT", "CLDIG"}};
    for (const Rapport& r : rapports) {
        const ItemMelange* total = v.Critere(r.total);
        const ItemMelange* dig = v.Critere(r.digestible);
        if (total && dig && !texte(std::string("Edit") + r.total).empty()
            && !texte(std::string("Edit") + r.digestible).empty())
            montrer(r.code, DivisionSure(dig->Cumul, total->Cumul));
        else
            a.Textes[std::string("Edit") + r.code].clear();
    }
    return a;
}
