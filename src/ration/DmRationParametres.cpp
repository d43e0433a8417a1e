#include "ration/DmRation.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace dmration;

namespace {

constexpr std::array<const char*, 11> ColonnesEnv = {"PAR_LONGMAX", "PAR_DECIMALES", "PAR_BORNEINF",
                                                     "PAR_BORNESUP", "PAR_MIN", "PAR_MAX", "PAR_RECOM",
                                                     "PAR_CAR", "PAR_TOX", "PAR_POIDS_MM", "PAR_POIDS_CT"};

double Nombre(const std::string& texte)
{
    double v = 0;
    return vx::tryStrToFloatAnySeparator(texte, v) ? v : 0;
}

int Famille(int TypeRation)
{
    return std::atoi(std::to_string(TypeRation).substr(0, 2).c_str());
}

} // namespace

void TDmRation::ChargerParametresEspece()
{
    if (!RatApp)
        return;
    const int f = Famille(RatApp->TypeRation);
    if (!RatApp->ParametresDefaut)
        RatApp->ParametresDefaut = std::make_shared<TRatParametres>();
    auto& p = *RatApp->ParametresDefaut;
    if (p.active() && p.TypeRation == f)
        return;
    try {
        // A set that failed to load holds only part of the user's values: saving
        // it would delete the rest from disk.
        if (p.active() && !p.isEmpty() && !m_echecFamille)
            p.SaveParametres();
        p.RepertoireSource = RatApp->RepertoireData;
        p.TypeRation = f;
        if (p.active())
            p.close();
        p.open();
        // A family file is named once, with the productions' files: the family
        // of a production numbered below 100 is that production's own file.
        if (m_cache)
            p.Signaleur = [cache = m_cache](int id, const std::string& fichier) {
                cache->SignalerFichier(id, fichier, 0);
            };
        m_echecFamille = !p.LoadParametres();
        p.Signaleur = {};
    } catch (const std::exception&) {
        p.Signaleur = {};
        m_echecFamille = true;
    }
    if (m_echecFamille) {
        // What was read is dropped: a set without records is never saved, so
        // neither the next family change nor the shutdown writes it over the
        // user's file. The family stays chosen, so it is not read again.
        try {
            if (p.active())
                p.close();
            p.open();
        } catch (const std::exception&) {
        }
        p.MarkLoaded();
        return;
    }
    try {
        p.sortOn("PAR_NUM;PAR_FILE");
        // A user record stays only when the system record right after it backs it.
        struct Rec { vx::Bookmark b; int code; int fichier; std::string id; };
        std::vector<Rec> recs;
        for (p.first(); !p.eof(); p.next())
            recs.push_back({p.bookmark(), C(p, "PAR_CODETYPE").asInteger(), C(p, "PAR_FILE").asInteger(),
                            C(p, "PAR_ID").asString()});
        std::vector<vx::Bookmark> aSupprimer;
        for (std::size_t i = 0; i < recs.size(); ++i) {
            if (recs[i].code == 10 || recs[i].fichier != 0)
                continue;
            if (i + 1 < recs.size() && recs[i + 1].fichier != 0 && recs[i + 1].id == recs[i].id)
                ++i;
            else
                aSupprimer.push_back(recs[i].b);
        }
        for (auto b : aSupprimer)
            if (p.gotoBookmark(b))
                p.remove();
        p.sortOn("PAR_NUM;PAR_FILE");
        p.first();
    } catch (const std::exception&) {
    }
}

void TDmRation::MettreAJourParametresRation(bool Forcer)
{
    auto& rat = *RatFichierRation;
    if (!RatApp || !rat.active() || rat.isEmpty())
        return;
    if (!Forcer && C(rat, "RAT_PARUPTODATE").asBoolean())
        return;
    vx::ui::ui().setStatusText(2, Texte(100011));
    vx::ui::ui().processEvents();
    m_marqueChangement = false;

    TRatParametres* courants = RatApp->ParametresCourants;
    const int tc = RatApp->TypeCalcul;
    const bool economieProduction = typecalcul::Viande(tc);
    TRatParametres* p500 = economieProduction ? courants : RatApp->ParametresDefaut.get();
    if (p500 && p500->active() && (economieProduction || !m_echecFamille))
        CopierParametresCode(500, p500);
    if (courants && courants->active()) {
        CopierParametresCode(110, courants);
        CopierParametresCode(140, courants);
    }
    const bool change = m_marqueChangement;
    CalculerCoefficientsEnvironnement();
    SynchroniserResultats();

    {
        // The mark alone never makes the workbook count as modified.
        Garde g(Occupe);
        const bool modifie = rat.ModifiedSinceLastSave();
        if (rat.edit()) {
            C(rat, "RAT_PARUPTODATE").setAsBoolean(true);
            if (!rat.post())
                rat.cancel();
        }
        if (!modifie)
            rat.MarkLoaded();
    }
    vx::ui::ui().setStatusText(2, change ? Texte(100012) : std::string());
}

void TDmRation::CopierParametresCode(int Code, TRatParametres* Parametres)
{
    if (!Parametres)
        return;
    auto& pr = *RatFichierParamRation;
    auto& p = *Parametres;
    pr.CodeTypeFiltre = Code;
    pr.setFiltered(false);
    pr.setFiltered(true);
    const bool vide = pr.isEmpty();

    p.SetParamFilter(false, false, Code, "PAR_NUM;PAR_FILE");
    std::set<std::string> ids;
    std::string dernierUtilisateur;
    bool avecUtilisateur = false;
    for (p.first(); !p.eof(); p.next()) {
        const std::string id = C(p, "PAR_ID").asString();
        ids.insert(id);
        if (id.empty())
            continue;
        const bool systeme = C(p, "PAR_FILE").asInteger() != 0;
        if (systeme && avecUtilisateur && id == dernierUtilisateur)
            continue;
        if (Code == 140 && systeme && C(p, "PAR_NOMLONG").asString().empty())
            continue;
        if (!vide && pr.locate("PAR_ID", vx::Variant(id)))
            continue;
        m_marqueChangement = true;
        if (!systeme) {
            dernierUtilisateur = id;
            avecUtilisateur = true;
        }
        if (!pr.append())
            continue;
        C(pr, "PAR_NORAT").setAsInteger(NoRationCourant());
        C(pr, "PAR_ID").setAsString(id);
        C(pr, "PAR_VALEUR").setAsString(C(p, "PAR_FORMULE").asString());
        C(pr, "PAR_CODETYPE").setAsInteger(Code);
        if (!pr.post())
            pr.cancel();
    }
    if (!vide) {
        std::set<std::string> vus;
        for (auto b : Signets(pr)) {
            if (!pr.gotoBookmark(b))
                continue;
            const std::string id = C(pr, "PAR_ID").asString();
            if (!ids.count(id)) {
                pr.remove();
                m_marqueChangement = true;
            } else if (!vus.insert(id).second) {
                pr.remove();
            }
        }
    }
    pr.setFiltered(false);
    p.ResetParamFilter();
}

void TDmRation::CalculerCoefficientsEnvironnement()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !p->active())
        return;
    auto& pr = *RatFichierParamRation;
    std::array<std::string, 11> nom;
    std::array<std::string, 11> valeur;
    valeur.fill("100");
    p->SetParamFilter(true, false, 140, "PAR_NUM");
    // Without an "ENVCODE" record the production names no coefficient.
    if (p->locate("PAR_ID", vx::Variant("ENVCODE")))
        for (std::size_t k = 0; k < nom.size(); ++k)
            nom[k] = C(*p, ColonnesEnv[k]).asString();

    // Rebuilding the same coefficients is no change to the workbook.
    const bool modifieAvant = pr.ModifiedSinceLastSave();
    bool optionRemise = false;
    auto coefficients = [&pr] {
        std::map<std::string, std::string> m;
        for (pr.first(); !pr.eof(); pr.next())
            m[C(pr, "PAR_ID").asString()] += C(pr, "PAR_VALEUR").asString() + '\n';
        return m;
    };
    pr.CodeTypeFiltre = 400;
    pr.setFiltered(false);
    pr.setFiltered(true);
    const auto avant = coefficients();
    while (!pr.isEmpty()) {
        pr.first();
        if (!pr.remove())
            break;
    }
    pr.setFiltered(false);

    pr.CodeTypeFiltre = 140;
    pr.setFiltered(true);
    for (auto b : Signets(pr)) {
        if (!pr.gotoBookmark(b))
            continue;
        const std::string id = C(pr, "PAR_ID").asString();
        const vx::Variant cle[] = {vx::Variant(id), vx::Variant(C(pr, "PAR_VALEUR").asString())};
        if (!p->locate("PAR_ID;PAR_FORMULE", std::span<const vx::Variant>(cle))) {
            // Not an option of its parameter: back to the first option.
            if (!p->locate("PAR_ID", vx::Variant(id)))
                continue; // no such environment parameter: it contributes nothing
            if (pr.edit()) {
                optionRemise = true;
                C(pr, "PAR_VALEUR").setAsString(C(*p, "PAR_FORMULE").asString());
                if (!pr.post())
                    pr.cancel();
            }
        }
        for (std::size_t k = 0; k < valeur.size(); ++k) {
            const std::string pct = C(*p, ColonnesEnv[k]).asString();
            if (pct.empty())
                continue;
            valeur[k] = vx::formatFloat("0.0", Nombre(pct) / 100 * Nombre(valeur[k]));
        }
    }
    pr.setFiltered(false);
    p->ResetParamFilter();
    for (std::size_t k = 0; k < nom.size(); ++k)
        if (!nom[k].empty())
            pr.SetParamValue(nom[k], valeur[k], 400);
    if (!modifieAvant && !optionRemise) {
        pr.CodeTypeFiltre = 400;
        pr.setFiltered(true);
        const bool memes = coefficients() == avant;
        pr.setFiltered(false);
        if (memes)
            pr.MarkLoaded();
    }
}

void TDmRation::SynchroniserResultats()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !p->active())
        return;
    auto& res = *RatFichierResultatRation;
    if (!res.active())
        return;
    if (!res.filtered())
        res.setFiltered(true);
    p->SetParamFilter(true, false, 50, "");
    std::set<std::string> codes;
    for (p->first(); !p->eof(); p->next()) {
        const std::string code = C(*p, "PAR_FORMULE").asString();
        codes.insert(code);
        const int pos = C(*p, "PAR_POS").asInteger();
        if (pos < 0 || res.locate("RES_LIBELLE", vx::Variant(code)) || !res.insert())
            continue;
        C(res, "RES_ORDRE").setAsInteger(pos);
        C(res, "RES_LIBELLE").setAsString(code);
        C(res, "RES_VALEUR").clear();
        if (!res.post())
            res.cancel();
    }
    for (auto b : Signets(res))
        if (res.gotoBookmark(b) && !codes.count(C(res, "RES_LIBELLE").asString()))
            res.remove();
    p->ResetParamFilter();
}
