#include "feeds/ListeAlimentsOutils.h"

#include "core/ConstantTables.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <array>
#include <utility>

ListesFiltreAliments ConstruireListesFiltreAliments(vx::Dataset& t)
{
    ListesFiltreAliments l;
    if (!t.active())
        return l;
    const bool filtre = t.filtered();
    const vx::Bookmark mark = t.bookmark();
    t.disableControls();
    auto remettre = [&] {
        if (filtre)
            t.setFiltered(true);
        if (mark)
            t.gotoBookmark(mark);
        t.enableControls();
    };
    try {
        if (filtre)
            t.setFiltered(false);
        const vx::Field& cat = t.fieldByName("ALI_CAT");
        const vx::Field& type = t.fieldByName("ALI_TYPE");
        for (t.first(); !t.eof(); t.next()) {
            const std::string c = cat.asString();
            if (!c.empty() && std::find(l.Categories.begin(), l.Categories.end(), c) == l.Categories.end())
                l.Categories.push_back(c);
            const std::string ty = type.asString();
            if (!ty.empty() && std::find(l.CodesTypes.begin(), l.CodesTypes.end(), ty) == l.CodesTypes.end())
                l.CodesTypes.push_back(ty);
        }
    } catch (...) {
        remettre();
        throw;
    }
    remettre();
    return l;
}

bool ChampNonDuplique(std::string_view c)
{
    static constexpr std::array<std::string_view, 14> exclus = {
        "ALI_NO", "ALI_IDFICHIER", "ALI_BIOPH", "ALI_LINKEDFILE", "ALI_DEFOPTIMIN", "ALI_DEFOPTIMAX",
        "ALI_OPTIMININC", "ALI_OPTIMARGE", "ALI_OPTITYPEMARGE", "ALI_OPTIPXVENTE", "ALI_OPTIUNITE",
        "ALI_OPTIADJUV", "ALI_OPTIPROTTAN", "ALI_OPTIDEFSELECT"};
    return std::find(exclus.begin(), exclus.end(), c) != exclus.end();
}

namespace {

int nouveauNumero(TDmAliments& dm)
{
    TRatFichierAliment& t = *dm.RatFichierAliment;
    if (!t.active() || !t.checkBrowseMode())
        return -1;
    return dm.NextFreeAliNo();
}

int terminer(TRatFichierAliment& t, int n)
{
    if (!t.post()) {
        if (t.isEditing())
            t.cancel();
        return -1;
    }
    t.sortOn("ALI_NO");
    t.locate("ALI_NO", vx::Variant(std::int32_t(n)));
    return n;
}

} // namespace

int AjouterAliment(TDmAliments& dm)
{
    const int n = nouveauNumero(dm);
    if (n < 0)
        return -1;
    TRatFichierAliment& t = *dm.RatFichierAliment;
    if (!t.append())
        return -1;
    try {
        t.fieldByName("ALI_NO").setAsInteger(n);
    } catch (...) {
        t.cancel();
        throw;
    }
    return terminer(t, n);
}

int DupliquerAliment(TDmAliments& dm)
{
    TRatFichierAliment& t = *dm.RatFichierAliment;
    if (!t.active() || t.isEmpty())
        return -1;
    if (!t.checkBrowseMode())
        return -1;
    // The values before the append moves the cursor.
    std::vector<std::pair<int, vx::Variant>> valeurs;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const vx::Field& f = t.field(i);
        // The second-currency cost follows the first through its validator; written
        // after it, it would derive the first back from itself.
        if (f.kind() != vx::FieldKind::Data || ChampNonDuplique(f.name()) || f.name() == "ALI_COUT2")
            continue;
        valeurs.emplace_back(i, f.value());
    }
    const int n = nouveauNumero(dm);
    if (n < 0 || !t.append())
        return -1;
    try {
        t.fieldByName("ALI_NO").setAsInteger(n);
        for (const auto& [i, v] : valeurs)
            if (!v.isNull())
                t.field(i).setValue(v);
        for (const char* c : {"ALI_READONLY", "ALI_AUTOUPDATE", "ALI_SELECTED"})
            t.fieldByName(c).setAsBoolean(false);
    } catch (...) {
        t.cancel();
        throw;
    }
    return terminer(t, n);
}

int BlocValeursAliment(std::string_view champ)
{
    if (champ.empty())
        return -1;
    for (std::size_t i = 0; i < ChampsValeursAliment.size(); ++i)
        if (ChampsValeursAliment[i] == champ)
            return int(i / TailleBlocValeurs);
    return -1;
}

std::string DescriptionFichierUsine(const std::string& saisie)
{
    constexpr std::size_t capacite = 100;
    if (vx::upperCase(saisie).find("VELANTIX") != std::string::npos && vx::truncateToChars(saisie, capacite) == saisie)
        return saisie;
    const std::string produit = " Velantix";
    return vx::truncateToChars(saisie, capacite - produit.size()) + produit;
}
