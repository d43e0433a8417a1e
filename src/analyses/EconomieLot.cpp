/*
 * Computes a fattening batch's economics over a ring of rations. LireSelectionLot walks the chosen
 * rations to collect durations, the final weight and the stored ring links and batch parameters.
 * EnregistrerSelectionLot writes a ring back, and LireParamEcoLot reads the economic parameters.
 * TEconomieLot sums the feed cost per head over the selected rations, fills the Gains, Charges and
 * Marge tables with each amount spread into five columns, and derives the margin from the totals
 * as shown. Chiffres, Param, D, Decimales and the per-head feed costs must be set before
 * CalculerEcoLot runs.
 */
#include "analyses/EconomieLot.h"

#include "analyses/LignesAnalyse.h"
#include "analyses/ParcoursRations.h"
#include "calc/CalculRationEconomie.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace {

// PRIX1 to PRIX5 hold Repartir's five values in order.
constexpr const char* Prix[] = {"PRIX1", "PRIX2", "PRIX3", "PRIX4", "PRIX5"};
constexpr const char* Total = "Total";
constexpr const char* CoutAlimentaire = "Coût alimentaire";

// Gains and Charges carry a label column; Marge has only the five amounts.
void creerTable(vx::Dataset& t, const char* nom, bool libelle)
{
    std::vector<vx::FieldDef> d;
    if (libelle)
        d.push_back({"LIBELLE", vx::FieldType::String, 50});
    for (const char* p : Prix)
        d.push_back({p, vx::FieldType::String, 20});
    t.setFieldDefs(d);
    t.setName(nom);
    t.open();
}

// A displayed amount read back: thousands separators dropped.
double relire(const std::string& texte)
{
    // A character is dropped only when it is the thousands separator and differs from the decimal
    // separator. With a space for thousands and a comma for decimals, "1 234,50" reads 1234.5.
    // Empty or unparsable text reads 0.
    std::string s;
    for (char c : texte)
        if (c != vx::FormatSettings::thousandSeparator() || c == vx::FormatSettings::decimalSeparator())
            s += c;
    double v = 0;
    return !s.empty() && vx::tryStrToFloat(s, v) ? v : 0;
}

double valeurParam(TRatFichierParamRation& Table, int NoRation, const char* Nom)
{
    // A parameter that raises a standard exception counts as 0, so one bad value does not stop the
    // whole calculation.
    try {
        return ValeurParamEco(Nom, Table, NoRation);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::string JoindreParametresLot(const TTextesLot& Textes)
{
    std::string s;
    // Fields are joined with '$' between them: "a", "b" gives "a$b".
    for (std::size_t i = 0; i < Textes.size(); ++i) {
        if (i > 0)
            s += '$';
        s += Textes[i];
    }
    return s;
}

TTextesLot LireParametresLot(const std::string& Texte)
{
    TTextesLot t;
    std::size_t debut = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::string v;
        if (debut <= Texte.size()) {
            // The last field takes the rest of the text, including any '$'. Once no '$' remains,
            // debut is moved past the end, so every later field reads empty and becomes "0".
            const std::size_t fin = i + 1 < t.size() ? Texte.find('$', debut) : std::string::npos;
            v = Texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
            debut = fin == std::string::npos ? Texte.size() + 1 : fin + 1;
        }
        // Only the first '.' or ',' becomes the decimal separator: "1.5" reads "1,5" when the
        // separator is a comma.
        if (const std::size_t p = v.find_first_of(".,"); p != std::string::npos)
            v[p] = vx::FormatSettings::decimalSeparator();
        t[i] = v.empty() ? "0" : v;
    }
    return t;
}

double NombreLot(const std::string& Texte)
{
    double v = 0;
    // Either separator is accepted. Text that does not parse or is not finite gives 0.
    return vx::tryStrToFloatAnySeparator(Texte, v) && std::isfinite(v) ? v : 0;
}

TSelectionLot LireSelectionLot(TDmRation& Dm, const std::vector<std::string>& Rations)
{
    TSelectionLot s;
    if (!Dm.RatFichierRation || !Dm.RatFichierRation->active())
        return s;
    vx::Dataset& rat = *Dm.RatFichierRation;
    // The head count comes from the ration that is current before the walk.
    if (!rat.isEmpty()) {
        const vx::Field& n = rat.fieldByName("RAT_NBREANX");
        s.N = n.isNull() ? 0 : n.asInteger();
    }
    TParcoursRations parcours(Dm, {});
    std::string lien, guidPrecedent;
    std::set<std::string> vus;
    bool valide = true;
    for (const std::string& texte : Rations) {
        int no = 0;
        // Texts that are not whole numbers, and rations not found, are skipped without breaking
        // the ring test.
        if (!vx::tryStrToInt(texte, no) || !parcours.AllerRation(no))
            continue;
        const std::string guid = rat.fieldByName("RAT_GUID").asString();
        // A ration without a GUID of its own cannot be told from another: no ring holds it.
        if (guid.empty() || !vus.insert(guid).second)
            valide = false;
        if (s.Rations.empty()) {
            lien = rat.fieldByName("RAT_PARAMS1").asString();
            s.ParametresLot = rat.fieldByName("RAT_PARAMS2").asString();
        } else if (rat.fieldByName("RAT_PARAMS1").asString() != guidPrecedent) {
            valide = false;
        }
        guidPrecedent = guid;
        s.Rations.push_back(no);
        s.Libelles += rat.fieldByName("RAT_LIBELLE").asString() + ", ";
        // A ration without a duration counts no day.
        const vx::Field& duree = rat.fieldByName("RAT_DUREE");
        const int d = duree.isNull() ? 0 : duree.asInteger();
        s.Durees.push_back(d);
        s.D += d;
        const vx::Field& pds = rat.fieldByName("RAT_PDSFIN");
        if (!pds.isNull())
            s.Wf = std::max(s.Wf, double(vx::roundToIntegerHalfEven(pds.asFloat())));
    }
    s.AnneauValide = valide && !s.Rations.empty() && lien == guidPrecedent;
    if (s.Libelles.size() >= 2)
        s.Libelles.replace(s.Libelles.size() - 2, 2, ".");
    return s;
}

void EnregistrerSelectionLot(TDmRation& Dm, const std::vector<int>& Rations, const std::string& ParametresLot)
{
    if (Rations.empty() || !Dm.RatFichierRation || !Dm.RatFichierRation->active())
        return;
    vx::Dataset& rat = *Dm.RatFichierRation;
    TParcoursRations parcours(Dm, {});
    std::string precedent;
    std::set<std::string> vus;
    // Each ration is linked to the one before it; the first gets an empty link until it is
    // revisited after the loop.
    for (int no : Rations) {
        if (!parcours.AllerRation(no))
            continue;
        std::string guid = rat.fieldByName("RAT_GUID").asString();
        rat.edit();
        // An older workbook may lack them, or a ration share another's: the ring
        // needs one GUID per ration.
        if (guid.empty() || vus.count(guid) > 0) {
            guid = TDmRation::NouveauGuid();
            rat.fieldByName("RAT_GUID").setAsString(guid);
        }
        vus.insert(guid);
        rat.fieldByName("RAT_PARAMS1").setAsString(precedent);
        rat.post();
        precedent = guid;
    }
    // Closing the ring: the first ration links to the last GUID and keeps the batch parameters.
    // With one ration, it links to itself, which LireSelectionLot accepts.
    if (parcours.AllerRation(Rations.front())) {
        rat.edit();
        rat.fieldByName("RAT_PARAMS1").setAsString(precedent);
        rat.fieldByName("RAT_PARAMS2").setAsString(ParametresLot);
        rat.post();
    }
}

TParamEcoLot LireParamEcoLot(TRatFichierParamRation& Table, int NoRation, int Mode)
{
    TParamEcoLot p;
    // Mode 0 chooses live weight when a live-weight price exists, mode 2 forces live weight, and
    // any other mode uses carcass. The carcass yield is read only in carcass mode.
    p.VentePoidsVif = Mode == 0 ? ExisteParamEco("ECOPRIXKGPDSVIF", Table, NoRation) : Mode == 2;
    auto v = [&](const char* nom) { return valeurParam(Table, NoRation, nom); };
    if (p.VentePoidsVif) {
        p.PrixKg = v("ECOPRIXKGPDSVIF");
    } else {
        p.PrixKg = v("ECOPRIXKGCARC");
        p.RdtCarc = v("ECORDTCARC");
    }
    p.PAB = v("ECOPAB");
    p.AutresFrais = v("ECOAUTRESFRAIS");
    p.FraisVeto = v("ECOFRAISVETO");
    p.PMais = v("ECOPMAIS");
    p.VideSanitaire = int(vx::roundToIntegerHalfEven(v("ECOVIDESANITAIRE")));
    p.TauxInterets = v("ECOTAUXINTERETS");
    // Under the second currency the prices are multiplied by the conversion coefficient. The
    // interest rate and the sanitary break are left as they are.
    if (RatApp && RatApp->AfficherM2)
        for (double* m : {&p.PrixKg, &p.PAB, &p.AutresFrais, &p.FraisVeto, &p.PMais})
            *m *= RatApp->CoeffM1VersM2;
    return p;
}

std::string MasqueMonnaieLot(int Decimales)
{
    // For example, 2 decimals give "0.00" and 0 gives "0".
    return Decimales > 0 ? "0." + std::string(std::size_t(Decimales), '0') : "0";
}

TEconomieLot::TEconomieLot()
{
    creerTable(Gains, "Gains", true);
    creerTable(Charges, "Charges", true);
    creerTable(Marge, "Marge", false);
}

std::string TEconomieLot::Format(int Colonne) const
{
    // Per day the currency's decimals, one less per month, place and animal,
    // two less per batch; never fewer than none.
    const int moins = Colonne <= 1 ? 0 : Colonne <= 4 ? 1 : 2;
    const int d = std::max(Decimales - moins, 0);
    return d > 0 ? ",0." + std::string(std::size_t(d), '0') : ",0";
}

std::array<std::string, 5> TEconomieLot::Repartir(double x, bool Reparti) const
{
    const TEconomieLot& l = *this;
    const double N = l.Chiffres[LotNbAchetes], Ns = l.Chiffres[LotNbAbattus], Nu = l.Chiffres[LotNbUrgence],
                 Du = l.Chiffres[LotDureeUrgence];
    const double parTete = DivisionSure(x, N);
    std::array<double, 5> v{};
    // With x = 1000, N = 10 and D = 100: 1 per animal per day, 30.4, 100 per head, and 292 for a
    // year when the sanitary break is 25.
    v[0] = DivisionSure(x, N * D);
    v[1] = DivisionSure(parTete * 30.4, D);
    v[2] = parTete;
    // Rations without days and no sanitary break: no year to spread over.
    v[3] = DivisionSure(parTete * 365, D + Param.VideSanitaire);
    // When spread, the batch amount covers only the days animals actually lived. With Ns = 9, Nu =
    // 1, Du = 50 and the figures above, it is 1 * (900 + 50) = 950.
    v[4] = Reparti ? DivisionSure(x, N * D) * (Ns * D + Nu * Du) : x;
    std::array<std::string, 5> t;
    for (int i = 0; i < 5; ++i)
        t[std::size_t(i)] = vx::formatFloat(Format(i + 1), v[std::size_t(i)]);
    return t;
}

void TEconomieLot::AjouterLigneEco(vx::Dataset& Table, const std::string& Libelle, double x, bool Reparti)
{
    const auto t = Repartir(x, Reparti);
    Table.append();
    Table.fieldByName("LIBELLE").setAsString(Libelle);
    for (std::size_t i = 0; i < 5; ++i)
        Table.fieldByName(Prix[i]).setAsString(t[i]);
    Table.post();
}

void TEconomieLot::AjouterLigneVide(vx::Dataset& Table)
{
    Table.append();
    Table.post();
}

void TEconomieLot::AjouterTotalEco(vx::Dataset& Table)
{
    // The figures as the user reads them add up to the total he sees.
    std::array<double, 5> somme{};
    for (Table.first(); !Table.eof(); Table.next()) {
        // Blank rows are skipped, and so is the feed cost line, because its two "dont" lines below
        // already add up to it.
        if (Table.fieldByName("PRIX1").asString().empty() || Table.fieldByName("LIBELLE").asString() == CoutAlimentaire)
            continue;
        for (std::size_t i = 0; i < 5; ++i)
            somme[i] += relire(Table.fieldByName(Prix[i]).asString());
    }
    Table.append();
    Table.fieldByName("LIBELLE").setAsString(Total);
    for (std::size_t i = 0; i < 5; ++i)
        Table.fieldByName(Prix[i]).setAsString(vx::formatFloat(Format(int(i) + 1), somme[i]));
    Table.post();
}

void TEconomieLot::CalculerCoutAlimentaire(TDmRation& Dm, const TSelectionLot& Selection)
{
    FourrageParTete = ConcentreParTete = 0;
    if (!Dm.RatFichierDetailRation || !Dm.RatFichierDetailRation->active())
        return;
    const bool m2 = RatApp && RatApp->AfficherM2;
    const TRatMonnaie monnaie = RatApp ? (m2 ? RatApp->Monnaie2 : RatApp->Monnaie1) : TRatMonnaie{};
    // The price is per NbKgPourPrix kilograms, floored at 1 so that the division has a divisor.
    const double k = std::max(monnaie.NbKgPourPrix, 1);
    const char* champPrix = m2 ? "DRA_COUT2" : "DRA_COUT1";
    vx::Dataset& lignes = *Dm.RatFichierDetailRation;
    TParcoursRations parcours(Dm, {&lignes});
    // Nothing on screen follows the walk.
    auto occupe = Dm.Occuper();
    vx::ControlsDisabled calme(lignes);
    auto reel = [&](const char* champ) {
        const vx::Field& f = lignes.fieldByName(champ);
        return f.isNull() ? 0.0 : f.asFloat();
    };
    for (lignes.first(); !lignes.eof(); lignes.next()) {
        const int no = lignes.fieldByName("DRA_NORAT").asInteger();
        const auto it = std::find(Selection.Rations.begin(), Selection.Rations.end(), no);
        // The lines of unselected rations, and lines LignePrise rejects, are skipped. The position
        // in Rations indexes Durees.
        if (it == Selection.Rations.end() || !LignePrise(lignes))
            continue;
        const double d = Selection.Durees[std::size_t(it - Selection.Rations.begin())];
        const double prix = reel(champPrix);
        // A forage carries a fill unit; a concentrate's is empty or 0.
        if (reel("DRA_UEB") != 0)
            FourrageParTete += d * (reel("DRA_KGMS") * prix / k);
        else
            ConcentreParTete += d * (reel("DRA_KGMB") * prix / k);
    }
}

void TEconomieLot::CalculerEcoLot()
{
    const auto& c = Chiffres;
    const double N = c[LotNbAchetes], PA = c[LotPxAchat], Ns = c[LotNbAbattus], Wf = c[LotPdsFin],
                 Wc = c[LotPdsCarcasse], Nu = c[LotNbUrgence], Pu = c[LotPxUrgence], H = c[LotHaMais];
    // Per-head feed costs are scaled to the animals bought.
    const double F = FourrageParTete * N, C = ConcentreParTete * N;
    for (vx::Dataset* t : {&Gains, &Charges, &Marge}) {
        t->disableControls();
        t->emptyTable();
    }

    // Kilogram price times animals slaughtered times the live final weight or the carcass weight,
    // according to Param.
    AjouterLigneEco(Gains, "Vente d'animaux", Param.PrixKg * Ns * (Param.VentePoidsVif ? Wf : Wc), false);
    AjouterLigneEco(Gains, "Abattages d'urgence", Pu * Nu, false);
    AjouterLigneVide(Gains);
    AjouterLigneEco(Gains, "Prime animal", (Ns + Nu) * Param.PAB, false);
    AjouterLigneEco(Gains, "Prime Maïs ensilages", H * Param.PMais * N, false);
    AjouterTotalEco(Gains);
    // Products are read back from the batch column's total as shown, so the margin matches the
    // screen.
    ProduitsLot = relire(Gains.fieldByName("PRIX5").asString());

    AjouterLigneEco(Charges, "Achat des animaux", N * PA, false);
    AjouterLigneVide(Charges);
    AjouterLigneEco(Charges, CoutAlimentaire, F + C, true);
    AjouterLigneEco(Charges, " - dont Fourrages", F, true);
    AjouterLigneEco(Charges, " - dont Concentrés", C, true);
    AjouterLigneVide(Charges);
    AjouterLigneEco(Charges, "Frais vétérinaire", N * Param.FraisVeto, false);
    AjouterLigneEco(Charges, "Frais d'élevage", N * Param.AutresFrais, false);
    AjouterLigneVide(Charges);
    // The average capital is half of purchase plus forage, charged at the yearly rate for D days.
    // For example, 10000 + 2000 at 4 % for 180 days gives 6000 * 0.04 * 180 / 365 = 118.36.
    AjouterLigneEco(Charges, "Frais financiers", (N * PA + F) / 2 * Param.TauxInterets / 100 * D / 365, false);
    AjouterTotalEco(Charges);
    ChargesLot = relire(Charges.fieldByName("PRIX5").asString());

    MargeLot = ProduitsLot - ChargesLot;
    const auto m = Repartir(MargeLot, false);
    Marge.append();
    for (std::size_t i = 0; i < 5; ++i)
        Marge.fieldByName(Prix[i]).setAsString(m[i]);
    Marge.post();

    for (vx::Dataset* t : {&Gains, &Charges, &Marge}) {
        t->first();
        t->enableControls();
    }
}

std::string TEconomieLot::TauxMortalite() const
{
    const auto& c = Chiffres;
    // The share of bought animals neither slaughtered nor emergency-killed. For example, 100, 95
    // and 2 give "3.0".
    return vx::formatFloat(
        "0.0", DivisionSure((c[LotNbAchetes] - c[LotNbAbattus] - c[LotNbUrgence]) * 100, c[LotNbAchetes]));
}

double TEconomieLot::PrixAnimal() const
{
    // Final weight times the kilogram price: 700 kg at 2.5 gives 1750.
    return Chiffres[LotPdsFin] * Param.PrixKg;
}
