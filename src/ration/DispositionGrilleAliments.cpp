#include "ration/DispositionGrilleAliments.h"

#include "platform/dataset/Variant.h"
#include "ration/RatParametres.h"

std::vector<ColonneGrilleAliments> LireDispositionGrilleAliments(TRatParametres& p)
{
    std::vector<ColonneGrilleAliments> result;
    if (!p.active())
        return result;
    p.SetParamFilter(false, true, CodeTypeDispositionAliments, "PAR_NUM");
    try {
        for (int j = 0; !p.eof(); p.next(), ++j) {
            const std::string formule = p.fieldByName("PAR_FORMULE").asString();
            if (formule.size() <= 4)
                continue;
            ColonneGrilleAliments c;
            c.Champ = "ALI_" + formule.substr(4);
            const vx::Field& larg = p.fieldByName("PAR_LARG");
            c.Largeur = larg.isNull() ? 60 : larg.asInteger();
            const vx::Field& pos = p.fieldByName("PAR_POS");
            const int position = pos.isNull() ? 0 : pos.asInteger();
            // Index 0 was once written for the first column as for a hidden one:
            // the first row is the first column, which stays shown.
            c.Visible = position > 0 || (position == 0 && j == 0);
            result.push_back(std::move(c));
        }
    } catch (...) {
        p.ResetParamFilter();
        throw;
    }
    p.ResetParamFilter();
    return result;
}

void EcrireDispositionGrilleAliments(TRatParametres& p, const std::vector<ColonneGrilleAliments>& colonnes)
{
    if (!p.active())
        return;
    p.SetParamFilter(false, true, CodeTypeDispositionAliments, "");
    try {
        for (std::size_t i = 0; i < colonnes.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            if (p.locate("PAR_ID", vx::Variant(id))) {
                if (!p.edit())
                    continue;
            } else {
                if (!p.append())
                    continue;
                p.fieldByName("PAR_ID").setAsString(id);
                p.fieldByName("PAR_CODETYPE").setAsInteger(CodeTypeDispositionAliments);
                p.fieldByName("PAR_FILE").setAsInteger(TRatParametres::OrigineUtilisateur);
            }
            p.fieldByName("PAR_NUM").setAsInteger(int(i + 1));
            p.fieldByName("PAR_FORMULE").setAsString(colonnes[i].Champ);
            p.fieldByName("PAR_LARG").setAsInteger(colonnes[i].Largeur);
            p.fieldByName("PAR_POS").setAsInteger(colonnes[i].Visible ? int(i) : -1);
            p.post();
        }
    } catch (...) {
        if (p.isEditing())
            p.cancel();
        p.ResetParamFilter();
        throw;
    }
    p.ResetParamFilter();
}

std::vector<ColonneGrilleAliments> DispositionGrilleAlimentsParDefaut(const std::vector<std::string>& champs)
{
    std::vector<ColonneGrilleAliments> result;
    for (const std::string& nom : champs) {
        if (nom == "NO" || nom == "NOM" || nom == "SELECTED" || nom == "IDFICHIER")
            continue;
        ColonneGrilleAliments c;
        c.Champ = "ALI_" + nom;
        result.push_back(std::move(c));
    }
    return result;
}
