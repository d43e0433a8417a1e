#include "ration/WorkbookOldWriter.h"

#include "core/FieldAccess.h"
#include "core/Traductor.h"
#include "feeds/MvrRatMemTable.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/WorkbookOldLayouts.h"
#include "ration/WorkbookLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

vx::Field& C(vx::Dataset& t, std::string_view nom) { return t.fieldByName(nom); }

// The French text of a text id, or nothing when the table has none for it.
std::string francais(const std::string& id)
{
    if (!Traductor || id.empty())
        return {};
    std::string t = Traductor->TraduireEnFrancais(id);
    return t.rfind(TexteIndefini, 0) == 0 ? std::string() : t;
}

std::string libelleCode(const std::string& code)
{
    std::string label = francais(code);
    return label.empty() ? code : label;
}

// A total or result code as its old label; a code beyond the table keeps its own text.
template <std::size_t N>
std::string ancienLibelle(const std::string& code, const char* const (&libelles)[N], int premier)
{
    if (code.empty())
        return code;
    int n = 0;
    if (!vx::tryStrToInt(code, n))
        throw std::invalid_argument("not a whole-number code: " + code);
    if (n < premier || n >= int(N))
        return code;
    return libelles[std::size_t(n)];
}

void texte(vx::bin::RecordWriter& w, std::size_t position, std::size_t capacite, const std::string& utf8)
{
    w.shortString(position, capacite, vx::utf8ToCp1252(utf8));
}

// Every slot of the layout from the field of the same name, through the shared
// readers and their empty values; Remplacer names the slots written otherwise.
std::string remplir(const DispositionAncienne& d, vx::Dataset& t,
                    const std::map<std::string, std::string, std::less<>>& autreSource = {})
{
    std::string octets(std::size_t(d.Taille), '\0');
    vx::bin::RecordWriter w(octets);
    for (const SlotAncien& s : d.Slots) {
        auto it = autreSource.find(s.Nom);
        const vx::Field& f = C(t, it == autreSource.end() ? s.Nom : it->second);
        const auto p = std::size_t(s.Position);
        switch (s.Encodage) {
        case EncodageAncien::Entier: w.i32(p, LireChampEntier(f)); break;
        case EncodageAncien::Reel: w.f64(p, LireChampReel(f)); break;
        case EncodageAncien::Date: w.f64(p, LireChampDate(f)); break;
        case EncodageAncien::Booleen: w.boolean(p, LireChampBooleen(f)); break;
        case EncodageAncien::Texte: texte(w, p, std::size_t(s.Capacite), LireChampTexte(f)); break;
        }
    }
    return octets;
}

const SlotAncien& slot(const DispositionAncienne& d, std::string_view nom)
{
    for (const SlotAncien& s : d.Slots)
        if (s.Nom == nom)
            return s;
    throw std::logic_error("no slot " + std::string(nom) + " in layout " + d.Id);
}

// Walks every row of a table, filter off, and gives back filter and position.
template <typename Action>
bool parcourir(vx::Dataset& t, Action&& action)
{
    try {
        if (!t.checkBrowseMode())
            return false;
        const vx::Bookmark signet = t.bookmark();
        const bool filtre = t.filtered();
        t.setFiltered(false);
        bool ok = true;
        try {
            for (t.first(); ok && !t.eof(); t.next())
                ok = action();
        } catch (...) {
            ok = false;
        }
        t.setFiltered(filtre);
        if (signet && t.bookmarkValid(signet))
            t.gotoBookmark(signet);
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace

std::string RemplirEnregistrementRationV16(vx::Dataset& R, int NbLignes)
{
    const DispositionAncienne& d = *DispositionRationAncienne("1.6");
    std::string octets = remplir(d, R);
    vx::bin::RecordWriter w(octets);
    // The gestation month was a whole number then.
    const double gestation = LireChampReel(C(R, "RAT_GESTATION"));
    std::int32_t mois = ValeurVide;
    if (gestation != double(ValeurVide) && std::isfinite(gestation) && std::fabs(gestation) < 2147483647.0)
        mois = std::int32_t(vx::roundToIntegerHalfEven(gestation));
    w.i32(std::size_t(slot(d, "RAT_GESTATION").Position), mois);
    w.u16(44, 0);
    w.u16(46, std::uint16_t(std::clamp(NbLignes, 0, 32767)));
    return octets;
}

std::string RemplirEnregistrementLigneRationV16(vx::Dataset& L)
{
    const DispositionAncienne& d = *DispositionLigneAncienne("1.6");
    std::string octets = remplir(d, L);
    vx::bin::RecordWriter w(octets);
    const SlotAncien& type = slot(d, "DRA_TYPE");
    const SlotAncien& typeSpe = slot(d, "DRA_TYPSPE");
    texte(w, std::size_t(type.Position), std::size_t(type.Capacite), libelleCode(LireChampTexte(C(L, "DRA_TYPE"))));
    std::string spe = LireChampTexte(C(L, "DRA_TYPSPE"));
    // The head of a custom compound feed kept its identity in the type slot and
    // its version in the minimum-increment slot: the old readers take them there.
    const bool tete = !C(L, "DRA_TYPE1LIGNE").isNull() && C(L, "DRA_TYPE1LIGNE").asInteger() == 4
                      && C(L, "DRA_TYPE2LIGNE").asInteger() == 0;
    if (tete && spe.empty()) {
        texte(w, std::size_t(typeSpe.Position), std::size_t(typeSpe.Capacite), LireChampTexte(C(L, "DRA_OPTIGUID")));
        double version = 0;
        if (C(L, "DRA_OPTIMININC").isNull() && vx::tryStrToFloatAnySeparator(C(L, "DRA_OPTIVERSION").asString(), version))
            w.f64(std::size_t(slot(d, "DRA_OPTIMININC").Position), version);
    } else {
        texte(w, std::size_t(typeSpe.Position), std::size_t(typeSpe.Capacite), libelleCode(spe));
    }
    return octets;
}

std::string RemplirEnregistrementCumulV16(vx::Dataset& T, bool Optimisation)
{
    const DispositionAncienne& d = *DispositionCumulAncienne("1.6");
    std::map<std::string, std::string, std::less<>> autreSource;
    if (Optimisation)
        autreSource = {{"CRA_MGCAR", "CRA_PDINE"}, {"CRA_CACAR", "CRA_CAKG"}, {"CRA_PCAR", "CRA_PKG"},
                       {"CRA_PMS", "CRA_KGCC"}};
    std::string octets = remplir(d, T, autreSource);
    vx::bin::RecordWriter w(octets);
    const SlotAncien& nom = slot(d, "CRA_NOMCUMUL");
    texte(w, std::size_t(nom.Position), std::size_t(nom.Capacite),
          ancienLibelle(LireChampTexte(C(T, "CRA_NOMCUMUL")), AnciensLibellesCumul, 0));
    return octets;
}

std::string RemplirEnregistrementResultatV16(vx::Dataset& T)
{
    std::string octets(48, '\0');
    vx::bin::RecordWriter w(octets);
    w.i32(0, LireChampEntier(C(T, "RES_NORAT")));
    w.i32(4, LireChampEntier(C(T, "RES_ORDRE")));
    texte(w, 8, 30, ancienLibelle(LireChampTexte(C(T, "RES_LIBELLE")), AnciensLibellesResultat, 1));
    w.f64(40, LireChampReel(C(T, "RES_VALEUR")));
    return octets;
}

std::string RemplirEnregistrementParametreV16(vx::Dataset& T)
{
    std::string octets(112, '\0');
    vx::bin::RecordWriter w(octets);
    w.i32(0, LireChampEntier(C(T, "PAR_NORAT")));
    texte(w, 4, 50, LireChampTexte(C(T, "PAR_ID")));
    std::string valeur = LireChampTexte(C(T, "PAR_VALEUR"));
    const int code = LireChampEntier(C(T, "PAR_CODETYPE"));
    if (code == 140) {
        std::string label = francais(valeur);
        if (!label.empty())
            valeur = label;
    }
    texte(w, 55, 50, valeur);
    w.i32(108, code);
    return octets;
}

bool EcrireRationsV16(const SortieV16& Sortie, TMvrRatMemTable& Rations, vx::Dataset& Lignes)
{
    int nbLignes = 0;
    try {
        nbLignes = Lignes.recordCount();
    } catch (...) {
        return false;
    }
    vx::DatasetEvent apres = std::move(Rations.MemAfterScroll);
    Rations.MemAfterScroll = nullptr;
    const bool ok = parcourir(Rations, [&] { return Sortie(RemplirEnregistrementRationV16(Rations, nbLignes)); });
    Rations.MemAfterScroll = std::move(apres);
    return ok;
}

bool EcrireLignesRationV16(const SortieV16& Sortie, vx::Dataset& Lignes, const std::function<void(int)>& Progression)
{
    constexpr int Maximum = 10000;
    int n = 0, position = 0, pas = 0;
    const bool ok = parcourir(Lignes, [&] {
        if (n++ == 0)
            pas = Maximum / std::max(1, Lignes.recordCount());
        if (!Sortie(RemplirEnregistrementLigneRationV16(Lignes)))
            return false;
        position += pas;
        if (Progression)
            Progression(position);
        return true;
    });
    if (ok && Progression)
        Progression(Maximum);
    return ok;
}

bool EcrireCumulsV16(const SortieV16& Sortie, vx::Dataset& Cumuls)
{
    return parcourir(Cumuls, [&] { return Sortie(RemplirEnregistrementCumulV16(Cumuls, false)); });
}

bool EcrireCumulsOptimisationV16(const SortieV16& Sortie, vx::Dataset& Optimisation, TMvrRatMemTable& Rations)
{
    std::map<std::int32_t, std::string> parRation;
    if (!parcourir(Optimisation, [&] {
            const vx::Field& no = C(Optimisation, "CRA_NORAT");
            if (!no.isNull() && !parRation.count(no.asInteger()))
                parRation[no.asInteger()] = RemplirEnregistrementCumulV16(Optimisation, true);
            return true;
        }))
        return false;
    const DispositionAncienne& d = *DispositionCumulAncienne("1.6");
    vx::DatasetEvent apres = std::move(Rations.MemAfterScroll);
    Rations.MemAfterScroll = nullptr;
    const bool ok = parcourir(Rations, [&] {
        const std::int32_t n = LireChampEntier(C(Rations, "RAT_NORAT"));
        auto it = parRation.find(n);
        if (it != parRation.end())
            return Sortie(it->second);
        // A ration without its row gets an empty one.
        std::string vide(std::size_t(d.Taille), '\0');
        vx::bin::RecordWriter w(vide);
        for (const SlotAncien& s : d.Slots)
            if (s.Encodage == EncodageAncien::Reel)
                w.f64(std::size_t(s.Position), ValeurVide);
        w.i32(0, ValeurVide);
        w.i32(4, n);
        return Sortie(vide);
    });
    Rations.MemAfterScroll = std::move(apres);
    return ok;
}

bool EcrireResultatsV16(const SortieV16& Sortie, vx::Dataset& Resultats)
{
    return parcourir(Resultats, [&] { return Sortie(RemplirEnregistrementResultatV16(Resultats)); });
}

bool EcrireParametresV16(const SortieV16& Sortie, vx::Dataset& Parametres)
{
    return parcourir(Parametres, [&] { return Sortie(RemplirEnregistrementParametreV16(Parametres)); });
}
