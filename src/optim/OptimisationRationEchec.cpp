// A run without solution: the ration's lines and result rows put back as they
// were before it, and the bounds that the failed pass could not meet, told to
// the user by kind (a line's bounds, a nutrient row, the intake).
#include "optim/OptimisationRation.h"

#include "calc/solver/LpModel.h"
#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

struct RationAvantOptim {
    struct Enregistrement {
        vx::Bookmark Marque;
        std::vector<vx::Variant> Valeurs;
    };
    std::vector<Enregistrement> Lignes;
    // The current ration's row of RatRes, RatState and RatCout.
    std::vector<std::pair<vx::Dataset*, Enregistrement>> Resultats;
};

namespace {

RationAvantOptim::Enregistrement Lire(vx::Dataset& t)
{
    RationAvantOptim::Enregistrement e{t.bookmark(), {}};
    e.Valeurs.reserve(std::size_t(t.fieldCount()));
    for (int i = 0; i < t.fieldCount(); ++i)
        e.Valeurs.push_back(t.field(i).value());
    return e;
}

void Remettre(vx::Dataset& t, const RationAvantOptim::Enregistrement& e)
{
    if (!t.gotoBookmark(e.Marque) || !t.edit())
        return;
    for (int i = 0; i < t.fieldCount() && std::size_t(i) < e.Valeurs.size(); ++i) {
        vx::Field& f = t.field(i);
        if (f.kind() == vx::FieldKind::Data && !(f.value() == e.Valeurs[std::size_t(i)]))
            f.setValue(e.Valeurs[std::size_t(i)]);
    }
    if (!t.post())
        t.cancel();
}

bool Commence(const std::string& s, const char* debut)
{
    return s.rfind(debut, 0) == 0;
}

std::string AvecNom(int id, const std::string& nom)
{
    std::string t = Texte(id);
    const auto p = t.find("%s");
    if (p != std::string::npos)
        t.replace(p, 2, nom);
    return t;
}

} // namespace

void TOptimisationRation::MemoriserRation()
{
    auto avant = std::make_shared<RationAvantOptim>();
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    for (l.first(); !l.eof(); l.next())
        avant->Lignes.push_back(Lire(l));
    for (vx::Dataset* t : {m_dm.RatRes.get(), m_dm.RatState.get(), m_dm.RatCout.get()}) {
        t->first();
        if (!t->eof())
            avant->Resultats.emplace_back(t, Lire(*t));
    }
    m_avant = std::move(avant);
}

void TOptimisationRation::RestaurerRation()
{
    if (!m_avant)
        return;
    const std::shared_ptr<RationAvantOptim> avant = std::move(m_avant);
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    if (l.isEditing())
        l.cancel();
    for (const auto& e : avant->Lignes)
        Remettre(l, e);
    for (const auto& [t, e] : avant->Resultats) {
        if (t->isEditing())
            t->cancel();
        Remettre(*t, e);
    }
}

std::string TOptimisationRation::DecrireEchec()
{
    TLpModel& m = *m_modele;
    if (!m.SetupDone || m.ColumnCount < m.RowCount)
        return {};
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    std::vector<std::string> motifs;
    const auto ajouter = [&motifs](std::string t) {
        if (std::find(motifs.begin(), motifs.end(), t) == motifs.end())
            motifs.push_back(std::move(t));
    };
    const auto nomLigne = [&l]() {
        const std::string nom = l.fieldByName("DRA_NOM").asString();
        return nom.empty() ? l.fieldByName("DRA_NOALI").asString() : nom;
    };
    const auto ligne = [&](const std::string& colonne, bool croisee) {
        if (LocaliserLigneColonne(colonne))
            ajouter(AvecNom(croisee ? TexteEchecBornesCroisees : TexteEchecBornesLigne, nomLigne()));
    };
    const auto ingestion = [&](const std::string& quoi, bool max) {
        ajouter(AvecNom(max ? TexteEchecIngestionMax : TexteEchecIngestionMin, quoi));
    };

    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        const bool basique = p <= m.RowCount;
        if (LpIsStructural(c.Kind)) {
            if (!Commence(c.Name, "ALI_"))
                continue;
            // A minimum above the maximum, or a basic column the failed pass left outside its bounds.
            if (c.Lower > c.Upper + 1e-9)
                ligne(c.Name, true);
            else if (basique && c.Status != LpBasic)
                ligne(c.Name, false);
            continue;
        }
        if (!basique || !LpIsLogical(c.Kind))
            continue;
        const int32_t i = LpFindRow(m, c.Name);
        const LigneProgramme* r = Ctx.LignesProgramme.Trouver(c.Name);
        if (i == 0 || !r || r->Borne == BorneLigne::Aucune)
            continue;
        // As the read-back marks a violated row.
        const double g = LpGetRange(m, i);
        if (!(c.Status != LpBasic || (g != 0 && g + 1e-11 < c.Activity)))
            continue;
        const bool max = r->Borne == BorneLigne::Max;
        switch (r->Role) {
        case RoleLigne::Poids:
            ingestion(Texte(r->Code == "KGMS"   ? TexteMatiereSecheTotale
                            : r->Code == "KGMB" ? TexteMatiereSecheFourrages
                                                : TexteConcentresBrut),
                      max);
            break;
        case RoleLigne::Quantite:
            for (l.first(); !l.eof(); l.next())
                if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4) {
                    ajouter(AvecNom(TexteEchecBornesLigne, nomLigne()));
                    break;
                }
            break;
        case RoleLigne::PartLigne:
            ligne(r->Code, false);
            break;
        case RoleLigne::Critere:
            if (r->Code == Ctx.CodeEncombrement)
                ingestion(Ctx.CodeEncombrement, max);
            else
                ajouter(AvecNom(max ? TexteEchecNutrimentMax : TexteEchecNutrimentMin, r->Code));
            break;
        default: // the protein floor is the adjuvant loop's own
            break;
        }
    }
    if (motifs.empty())
        return {};
    std::string texte = Texte(TexteBornesEnEchec);
    for (const std::string& t : motifs)
        texte += "\n" + t;
    return texte;
}

void TOptimisationRation::ReporterEncombrementRation()
{
    vx::Dataset* res = m_dm.RatRes.get();
    vx::Dataset* cumuls = m_dm.RatFichierCumulRation.get();
    vx::Dataset* rations = m_dm.RatFichierRation.get();
    if (Ctx.CodeEncombrement.empty() || !res || !res->active() || !cumuls || !cumuls->active() || !rations ||
        !rations->active() || rations->isEmpty())
        return;
    const std::string champ = "CRA_" + Ctx.CodeEncombrement;
    res->first();
    vx::Field* cible = res->eof() ? nullptr : res->findField(champ);
    if (!cible || cible->isNull())
        return;
    const vx::Bookmark ici = cumuls->bookmark();
    const std::array<vx::Variant, 2> cle{rations->fieldByName("RAT_NORAT").value(), vx::Variant(std::string("1"))};
    double valeur = 0;
    bool trouve = false;
    if (cumuls->locate("CRA_NORAT;CRA_NOMCUMUL", cle)) {
        const vx::Field* f = cumuls->findField(champ);
        trouve = f && !f->isNull();
        valeur = trouve ? f->asFloat() : 0.0;
    }
    cumuls->gotoBookmark(ici);
    if (!trouve || !res->edit())
        return;
    cible->setAsFloat(valeur);
    if (!res->post())
        res->cancel();
}
