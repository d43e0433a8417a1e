// The readers of the workbook versions "1.0" to "3.1", one set per version
// text, built over the old layouts; lines and totals of "3.0" and "3.1" have
// the current layouts and go to the current readers.
#include "ration/WorkbookOldVersions.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/UiPort.h"
#include "ration/ESFichierRation.h"
#include "ration/ESFichierRationTables.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/WorkbookOldLayouts.h"
#include "ration/WorkbookOldReaders.h"

#include <array>
#include <utility>

namespace {

// Versions in the order of VersionsAnciennes().
constexpr std::array<std::string_view, 13> Versions = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",
                                                       "1.7", "1.8", "1.9", "2.0", "3.0", "3.1"};

FluxClasseurAncien flux(TESFichierRation& f)
{
    FluxClasseurAncien x;
    x.Source = [&f](std::size_t taille, std::string_view& e) { return f.LireEnregistrement(taille, e); };
    return x;
}

template <std::size_t I>
bool lireRations(TESFichierRation& f, TRatFichierRation& rations, TRatFichierCumulRation* const* optimisation)
{
    std::array<vx::Dataset*, 5> tables{};
    if (optimisation)
        for (std::size_t k = 0; k < tables.size(); ++k)
            tables[k] = optimisation[k];
    auto x = flux(f);
    return LireRationsVersion(*DispositionRationAncienne(Versions[I]), x, f.BlocCompteurs.NbRations, rations,
                              optimisation ? std::span<vx::Dataset* const>(tables) : std::span<vx::Dataset* const>());
}

template <std::size_t I>
bool lireLignes(TESFichierRation& f, TRatFichierDetailRation& lignes)
{
    const DispositionAncienne* d = DispositionLigneAncienne(Versions[I]);
    if (!d)
        return LireLignesRationCourant(f, lignes);
    ContexteLignesAnciennes ctx;
    ctx.Aliments = f.RatFichierAliment;
    if (f.ProgressionAffichee)
        ctx.Progression = [](int position) { vx::ui::ui().progressSet(position); };
    auto x = flux(f);
    return LireLignesRationVersion(*d, x, f.BlocCompteurs.NbLignes, lignes, ctx);
}

template <std::size_t I>
bool lireCumuls(TESFichierRation& f, TRatFichierCumulRation& cumuls, int n)
{
    if (Versions[I] == "3.0" || Versions[I] == "3.1")
        return LireCumulsCourant(f, cumuls, n);
    auto x = flux(f);
    return LireCumulsVersion(*DispositionCumulAncienne(Versions[I]), x, n, cumuls);
}

template <std::size_t I>
WbTaillesEnregistrements tailles()
{
    const DispositionAncienne* ligne = DispositionLigneAncienne(Versions[I]);
    const DispositionAncienne* cumul = DispositionCumulAncienne(Versions[I]);
    const bool courant = Versions[I] == "3.0" || Versions[I] == "3.1";
    return {std::size_t(DispositionRationAncienne(Versions[I])->Taille), ligne ? std::size_t(ligne->Taille) : 2864,
            (cumul && !courant) ? std::size_t(cumul->Taille) : 896};
}

template <std::size_t... I>
std::array<WbLecteursVersion, sizeof...(I)> construire(std::index_sequence<I...>)
{
    return {WbLecteursVersion{&lireRations<I>, &lireLignes<I>, &lireCumuls<I>, !VersionSansOptimisation(Versions[I]),
                               &tailles<I>}...};
}

const std::array<WbLecteursVersion, Versions.size()> Lecteurs = construire(std::make_index_sequence<Versions.size()>());

} // namespace

const WbLecteursVersion* LecteursVersionAncienne(std::string_view Version)
{
    for (std::size_t i = 0; i < Versions.size(); ++i)
        if (Versions[i] == Version)
            return &Lecteurs[i];
    return nullptr;
}
