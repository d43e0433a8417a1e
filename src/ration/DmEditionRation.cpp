#include "ration/DmEditionRation.h"

#include "core/ConstantTables.h"
#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "ration/RatPrintResultatRation.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// A whole number written alone; nothing for any other text.
std::optional<int> entier(const std::string& s)
{
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v);
    if (s.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return v;
}

// Appends the source's current record to the copy, field by field by index.
void copierEnregistrement(vx::Dataset& source, vx::Dataset& copie)
{
    copie.append();
    const int n = std::min(source.fieldCount(), copie.fieldCount());
    for (int i = 0; i < n; ++i)
        if (!source.field(i).isNull())
            copie.field(i).setValue(source.field(i).value());
}

bool aUnAliment(vx::Dataset& lignes)
{
    const vx::Field& no = lignes.fieldByName("DRA_NOALI");
    return !no.isNull() && no.asInteger() != 0;
}

} // namespace

TDmEditionRation::TDmEditionRation(TRatFichierRation& Rations, TRatFichierDetailRation& Lignes,
                                   TRatFichierCumulRation& Cumuls, TRatFichierResultatRation& Resultats,
                                   vx::Dataset* Parametres)
    : Ration(std::make_unique<TRatFichierRation>()), DetailRation(std::make_unique<TRatFichierDetailRation>()),
      CumulRation(std::make_unique<TRatFichierCumulRation>()), ProdRation(std::make_unique<TRatFichierCumulRation>()),
      ResultatRation(std::make_unique<TRatPrintResultatRation>())
{
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(Ration.get()), static_cast<vx::Dataset*>(DetailRation.get()),
                           static_cast<vx::Dataset*>(CumulRation.get()), static_cast<vx::Dataset*>(ProdRation.get()),
                           static_cast<vx::Dataset*>(ResultatRation.get())})
        t->open();
    if (Rations.active() && !Rations.isEmpty()) {
        copierEnregistrement(Rations, *Ration);
        Ration->post();
    }
    CopierLignes(Lignes);
    CopierCumuls(Cumuls, Parametres);
    CopierResultats(Resultats);
}

TDmEditionRation::~TDmEditionRation() = default;

void TDmEditionRation::CopierLignes(TRatFichierDetailRation& Lignes)
{
    if (!Lignes.active() || Lignes.isEmpty())
        return;
    vx::ControlsDisabled garde(Lignes, true);
    // The last line worth printing: the last with a feed, a custom feed or a mix
    // head; the first line when there is none.
    Lignes.first();
    int dernier = Lignes.fieldByName("DRA_ORDRE").asInteger();
    for (bool encore = Lignes.last(); encore && !Lignes.bof(); encore = Lignes.prior()) {
        const int type = Lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
        if (aUnAliment(Lignes) || type == 4 || type == 5) {
            dernier = Lignes.fieldByName("DRA_ORDRE").asInteger();
            break;
        }
    }
    for (bool encore = Lignes.first(); encore && !Lignes.eof(); encore = Lignes.next()) {
        if (Lignes.fieldByName("DRA_ORDRE").asInteger() > dernier)
            break;
        if (!AvecMelange && !Lignes.fieldByName("DRA_NOMEL").asString().empty())
            AvecMelange = true;
        copierEnregistrement(Lignes, *DetailRation);
        DetailRation->post();
    }
}

void TDmEditionRation::CopierCumuls(TRatFichierCumulRation& Cumuls, vx::Dataset* Parametres)
{
    if (!Cumuls.active() || Cumuls.isEmpty())
        return;
    const std::string prod = Parametres ? GetParamField(Parametres, "CumulPROD", "PAR_FORMULE") : std::string();
    vx::ControlsDisabled garde(Cumuls, true);
    for (bool encore = Cumuls.first(); encore && !Cumuls.eof(); encore = Cumuls.next()) {
        if (Cumuls.fieldByName("CRA_ORDRE").asInteger() <= 0)
            continue;
        const std::string code = Cumuls.fieldByName("CRA_NOMCUMUL").asString();
        TRatFichierCumulRation& copie = !prod.empty() && code == prod ? *ProdRation : *CumulRation;
        copierEnregistrement(Cumuls, copie);
        if (!TRatFichierCumulRation::MontreQuantites(code))
            for (const char* champ : {"CRA_KGMS", "CRA_KGMB"})
                copie.fieldByName(champ).clear();
        if (const std::optional<int> n = entier(code))
            copie.fieldByName("CRA_NOMCUMUL").setAsString(Texte(310000 + *n));
        copie.post();
    }
}

void TDmEditionRation::CopierResultats(TRatFichierResultatRation& Resultats)
{
    if (!Resultats.active() || Resultats.isEmpty())
        return;
    struct Ligne {
        int ordre;
        vx::Variant norat;
        std::optional<int> code;
        std::string libelle;
        std::string valeur;
    };
    std::vector<Ligne> lignes;
    {
        vx::ControlsDisabled garde(Resultats, true);
        for (bool encore = Resultats.first(); encore && !Resultats.eof(); encore = Resultats.next()) {
            const int ordre = Resultats.fieldByName("RES_ORDRE").asInteger();
            if (ordre <= 0)
                continue;
            const std::string code = Resultats.fieldByName("RES_LIBELLE").asString();
            const vx::Field& valeur = Resultats.fieldByName("RES_VALEUR");
            const std::optional<int> n = entier(code);
            std::string texteValeur;
            if (!valeur.isNull())
                texteValeur = n && *n >= 0 && *n < int(ResultFormats.size())
                                  ? vx::formatFloat(ResultFormats[std::size_t(*n)], valeur.asFloat())
                                  : valeur.asString();
            lignes.push_back({ordre, Resultats.fieldByName("RES_NORAT").value(), n, code, texteValeur});
        }
    }
    // In the synthesis window's order, whatever order the table keeps them in.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne& a, const Ligne& b) { return a.ordre < b.ordre; });
    for (const Ligne& l : lignes) {
        ResultatRation->append();
        ResultatRation->fieldByName("RES_NORAT").setValue(l.norat);
        ResultatRation->fieldByName("RES_ORDRE").setAsInteger(l.ordre);
        ResultatRation->fieldByName("RES_VALEUR").setAsString(l.valeur);
        ResultatRation->fieldByName("RES_LIBELLE").setAsString(l.code ? Texte(311000 + *l.code) : l.libelle);
        ResultatRation->post();
    }
}

void TDmEditionRation::ppEpoqueVelageGetText(const std::string& Champ, std::string& Text)
{
    if (Champ != "RAT_VELAGE")
        return;
    const std::optional<int> n = entier(Text);
    if (n == 0)
        Text = Texte(100164);
    else if (n == 1)
        Text = Texte(100163);
}
