// Copying chosen parts of one ration onto another ration of the workbook,
// through private tables so that the source is read whole before the
// destination is written.
#include "ration/DmRation.h"

#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <array>

using namespace dmration;

namespace {

// Pairs each stored field of T whose index lies from De's up to A's, inclusive, with S's field at
// the same index, so both datasets are expected to share their column order; calculated fields are
// skipped, and nothing is copied when A comes before De.
void CopierPlage(vx::Dataset& T, vx::Dataset& S, const char* De, const char* A)
{
    for (int i = T.fieldIndex(De), fin = T.fieldIndex(A); i <= fin; ++i)
        if (T.field(i).kind() == vx::FieldKind::Data)
            CopierChamp(T.field(i), S.field(i));
}

// Empties the stored fields of T's current record from De's index up to A's, leaving calculated
// fields alone.
void ViderPlage(vx::Dataset& T, const char* De, const char* A)
{
    for (int i = T.fieldIndex(De), fin = T.fieldIndex(A); i <= fin; ++i)
        if (T.field(i).kind() == vx::FieldKind::Data)
            T.field(i).clear();
}

// The flags of CopierRation that decide, line by line, what CopierLigne carries over.
struct Options {
    bool quantites;
    bool calcul;
    bool contraintes;
};

// A new line T numbered n from the line S. Losses, densities and distribution
// quantities are left for the engine to recompute.
void CopierLigne(vx::Dataset& S, vx::Dataset& T, int n, const Options& o)
{
    // When no row can be appended, the line is skipped without any report.
    if (!T.append())
        return;
    C(T, "DRA_ORDRE").setAsInteger(C(S, "DRA_ORDRE").asInteger());
    // The order comes from S but the ration number is forced to n, so the copied line belongs to
    // the ration being written.
    C(T, "DRA_NORAT").setAsInteger(n);
    CopierPlage(T, S, "DRA_NOALI", "DRA_TYPE2LIGNE");
    CopierPlage(T, S, "DRA_NOM", "DRA_TYPSPE");
    CopierPlage(T, S, "DRA_NOMEL", "DRA_READONLY");
    ViderPlage(T, "DRA_PERTES", "DRA_VOLUME");
    // For types 3 and 4 the optimisation settings go across in full; for the other types only the
    // three constraint fields go across, and only when constraints are copied.
    const int type = C(S, "DRA_TYPE1LIGNE").asInteger();
    if (type == 3 || type == 4) {
        // A custom compound feed keeps its settings whatever the options.
        CopierPlage(T, S, "DRA_OPTIIDFICH", "DRA_SELECTED");
    } else if (o.contraintes) {
        for (const char* nom : {"DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX", "DRA_OPTIUNITE"})
            CopierChamp(C(T, nom), C(S, nom));
    }
    // Three cases. With quantities, both weights go across, and the two calculation flags are
    // copied only with o.calcul, else set false. Without quantities, a line holding a feed gets
    // weights of 0 and both flags set to o.calcul; a line without a feed gets empty weights and
    // false flags. Example: quantites false, calcul true, DRA_NOALI set gives DRA_KGMS 0 and
    // DRA_CALC true.
    if (o.quantites) {
        CopierChamp(C(T, "DRA_KGMS"), C(S, "DRA_KGMS"));
        CopierChamp(C(T, "DRA_KGMB"), C(S, "DRA_KGMB"));
        for (const char* nom : {"DRA_CALC", "DRA_OPTICALC"}) {
            if (o.calcul)
                CopierChamp(C(T, nom), C(S, nom));
            else
                C(T, nom).setAsBoolean(false);
        }
    } else if (!C(S, "DRA_NOALI").isNull()) {
        C(T, "DRA_KGMS").setAsFloat(0);
        C(T, "DRA_KGMB").setAsFloat(0);
        C(T, "DRA_CALC").setAsBoolean(o.calcul);
        C(T, "DRA_OPTICALC").setAsBoolean(o.calcul);
    } else {
        C(T, "DRA_KGMS").clear();
        C(T, "DRA_KGMB").clear();
        C(T, "DRA_CALC").setAsBoolean(false);
        C(T, "DRA_OPTICALC").setAsBoolean(false);
    }
    // A failed post cancels the new row, so that line is missing from T.
    if (!T.post())
        T.cancel();
}

// Edits the current row of T (inserting one on an empty view), takes S's row
// from the third column on when S shows one, posts.
void CopierContrainte(vx::Dataset& T, vx::Dataset& S)
{
    if (!T.edit())
        return;
    // With S empty, T's row is still edited and posted, keeping its own values.
    if (!S.isEmpty())
        for (int i = 2; i < T.fieldCount(); ++i)
            if (T.field(i).kind() == vx::FieldKind::Data)
                CopierChamp(T.field(i), S.field(i));
    if (!T.post())
        T.cancel();
}

void Refiltrer(vx::Dataset& t)
{
    // Switching the filter off and on makes the view apply its filter again, now to the header
    // located last.
    t.setFiltered(false);
    t.setFiltered(true);
}

} // namespace

// Returns false only when either ration number is absent from the header grid. Otherwise it reads
// the source into the local tables, locates the destination and writes from those tables, and
// returns true even when single rows failed to post. An exception is rethrown once filters,
// displays and the busy flag are restored.
bool TDmRation::CopierRation(int NoSource, int NoDestination, bool CopierObjectifs, bool CopierAliments,
                             bool CopierQuantites, bool CopierCalcul, bool CopierParamCalcul,
                             bool CopierParamEnvironnement, bool CopierParamEconomiques, bool CopierContraintes)
{
    // Both rations must exist: a missing source would copy whatever ration the
    // tables show, a missing destination would receive rows of no ration.
    if (!RationExiste(NoSource) || !RationExiste(NoDestination))
        return false;
    auto& rat = *RatFichierRation;
    auto& dra = *RatFichierDetailRation;
    auto& par = *RatFichierParamRation;
    const Options options{CopierQuantites, CopierCalcul, CopierContraintes};
    // One list of parameter type codes serves both the reading pass and the writing pass, so the
    // same groups are read and then written.
    std::vector<int> codes;
    if (CopierParamCalcul)
        codes.push_back(110);
    if (CopierParamEnvironnement)
        codes.push_back(140);
    if (CopierParamEconomiques)
        codes.push_back(500);

    TRatFichierRation enTete;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation mini, maxi;
    TRatFichierParamRation params;
    params.NoRation = NoDestination;
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&enTete, &lignes, &mini, &maxi, &params})
        t->open();
    vx::ui::ui().setStatusText(2, Texte(100021));
    vx::ui::ui().processEvents();
    vx::ui::ui().setBusy(true);

    // The header's display comes back after the hidden objective columns below.
    vx::ControlsDisabled affichageEnTete(rat);
    {
        const auto optim = TablesDuClasseur().Optimisation();
        vx::ControlsDisabled affichageLignes(dra);
        const bool toutesAvant = AfficherToutesLignes;
        const int codeAvant = par.CodeTypeFiltre;
        const bool filtreParamAvant = par.filtered();
        // Counts only the tables whose display was really suspended, so after an exception
        // part-way through the loop, exactly those are re-enabled.
        std::size_t optimSuspendues = 0;
        // Runs on both the normal path and the exception path. Reprise's destructor clears the
        // busy flag, restores the line mode and resumes the displays even if one of the cancels
        // throws. It receives the count of suspended tables as it stands when terminer is called.
        auto terminer = [&] {
            struct Reprise {
                TDmRation& dm;
                const std::array<TRatFichierCumulRation*, 5>& optim;
                std::size_t suspendues;
                bool toutes;
                ~Reprise()
                {
                    dm.DefinirOccupe(false);
                    dm.AfficherToutesLignes = toutes;
                    for (std::size_t i = 0; i < suspendues; ++i)
                        optim[i]->enableControls();
                }
            } reprise{*this, optim, optimSuspendues, toutesAvant};
            // A row whose post failed is given up: the failure reaches the caller.
            for (vx::Dataset* t : {static_cast<vx::Dataset*>(&rat), static_cast<vx::Dataset*>(&dra),
                                   static_cast<vx::Dataset*>(&par)})
                t->cancel();
            for (auto* t : optim)
                t->cancel();
            par.CodeTypeFiltre = codeAvant;
            if (par.filtered() != filtreParamAvant)
                par.setFiltered(filtreParamAvant);
            // The screens rebuilt by the ration-change steps see the normal kinds.
            AfficherLignes(toutesAvant);
            Occupe = false;
            // The ration-change steps run for the destination.
            rat.locate("RAT_NORAT", vx::Variant(std::int32_t(NoDestination)));
        };
        // The busy flag goes up before the source is located, so the locate below does not run the
        // ration-change steps.
        Occupe = true;
        try {
            // Showing all kinds of line makes the loop over dra see every detail row of the
            // source.
            AfficherLignes(true);
            for (auto* t : optim) {
                t->disableControls();
                ++optimSuspendues;
            }
            // With the busy flag set, locating a header only points the filters at it.
            rat.locate("RAT_NORAT", vx::Variant(std::int32_t(NoSource)));
            // Only the objective columns, RAT_PDSVIF through RAT_DUREE, are kept aside.
            if (CopierObjectifs && enTete.append()) {
                CopierPlage(enTete, rat, "RAT_PDSVIF", "RAT_DUREE");
                enTete.post();
            }
            if (CopierAliments)
                for (dra.first(); !dra.eof(); dra.next())
                    CopierLigne(dra, lignes, NoDestination, options);
            if (CopierContraintes) {
                Refiltrer(*RatMin);
                Refiltrer(*RatMax);
                CopierContrainte(mini, *RatMin);
                CopierContrainte(maxi, *RatMax);
            }
            // For each selected code, par is narrowed to that type, and each of its rows is
            // appended to params under the destination number.
            for (int code : codes) {
                par.CodeTypeFiltre = code;
                par.setFiltered(true);
                for (par.first(); !par.eof(); par.next()) {
                    if (!params.append())
                        continue;
                    C(params, "PAR_NORAT").setAsInteger(NoDestination);
                    for (const char* nom : {"PAR_ID", "PAR_VALEUR", "PAR_CODETYPE"})
                        CopierChamp(C(params, nom), C(par, nom));
                    if (!params.post())
                        params.cancel();
                }
                par.setFiltered(false);
            }

            // From here on the tables are only written, to the destination's rows.
            rat.locate("RAT_NORAT", vx::Variant(std::int32_t(NoDestination)));
            if (CopierObjectifs && !enTete.isEmpty() && rat.edit()) {
                enTete.first();
                CopierPlage(rat, enTete, "RAT_PDSVIF", "RAT_DUREE");
                if (!rat.post())
                    rat.cancel();
            }
            if (CopierAliments) {
                // The destination's lines go one by one from the first; the break stops the loop
                // when a row cannot be removed, which would otherwise repeat forever.
                while (!dra.isEmpty()) {
                    dra.first();
                    if (!dra.remove())
                        break;
                }
                for (lignes.first(); !lignes.eof(); lignes.next())
                    CopierLigne(lignes, dra, NoDestination, options);
            }
            if (CopierContraintes) {
                // The optimisation tables are refiltered so their current rows are the
                // destination's before they are overwritten.
                for (auto* t : optim)
                    Refiltrer(*t);
                mini.first();
                maxi.first();
                CopierContrainte(*RatMin, mini);
                CopierContrainte(*RatMax, maxi);
                // The rows of the three result tables are emptied from the third column on, once
                // the destination has new constraints.
                ViderEnregistrement(*RatRes);
                ViderEnregistrement(*RatState);
                ViderEnregistrement(*RatCout);
            }
            // Only values that differ change; a parameter the destination lacks
            // comes with the next update of its copies.
            for (int code : codes) {
                par.CodeTypeFiltre = code;
                params.CodeTypeFiltre = code;
                par.setFiltered(true);
                params.setFiltered(true);
                for (params.first(); !params.eof(); params.next()) {
                    // A copied parameter is skipped when the destination has no row with its
                    // PAR_ID, when the values compare equal as strings (for example "12" and
                    // "12"), or when the row cannot be edited.
                    if (!par.locate("PAR_ID", C(params, "PAR_ID").value())
                        || C(par, "PAR_VALEUR").asString() == C(params, "PAR_VALEUR").asString() || !par.edit())
                        continue;
                    C(par, "PAR_VALEUR").setAsString(C(params, "PAR_VALEUR").asString());
                    if (!par.post())
                        par.cancel();
                }
                par.setFiltered(false);
                params.setFiltered(false);
            }
        } catch (...) {
            // terminer runs before the rethrow, so the tables are restored before the exception
            // reaches the caller.
            terminer();
            throw;
        }
        terminer();
    }

    // Objective columns that the production never shows keep no value.
    if (auto* p = RatApp ? RatApp->ParametresCourants : nullptr; p && p->active() && !rat.isEmpty()) {
        std::vector<vx::Field*> aVider;
        p->SetParamFilter(true, false, 120, "PAR_POS");
        try {
            for (p->first(); !p->eof(); p->next()) {
                const auto& largeur = C(*p, "PAR_LARG");
                const std::string id = C(*p, "PAR_ID").asString();
                // Only parameters with a width below zero and an id longer than three characters
                // count. The header field is "RAT" plus the id from its fourth character, so an id
                // "PAR_X" names "RAT_X".
                if (largeur.isNull() || largeur.asInteger() >= 0 || id.size() <= 3)
                    continue;
                auto* f = rat.findField("RAT" + id.substr(3));
                // Only stored fields that hold a value are collected, so no edit is made when
                // nothing needs emptying.
                if (f && f->kind() == vx::FieldKind::Data && !f->isNull())
                    aVider.push_back(f);
            }
        } catch (...) {
            // The parameter filter is reset on both paths, so the parameter table is left as it
            // was found.
            p->ResetParamFilter();
            throw;
        }
        p->ResetParamFilter();
        if (!aVider.empty()) {
            // Silently: the validators would derive other inputs from the emptied ones.
            Garde g(Occupe);
            if (rat.edit()) {
                for (auto* f : aVider)
                    f->clear();
                if (!rat.post())
                    rat.cancel();
            }
        }
    }
    // Environment coefficients are recomputed only when environment parameters were copied, and
    // only after the header display is back.
    if (CopierParamEnvironnement)
        CalculerCoefficientsEnvironnement();
    return true;
}
