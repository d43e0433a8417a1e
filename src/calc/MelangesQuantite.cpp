#include "calc/MelangesQuantite.h"

#include "calc/CalculRation.h"
#include "core/ConstantTables.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double valeur(const LigneMelange& l, const std::string& champ)
{
    const auto it = l.find(champ);
    return it == l.end() ? 0.0 : it->second;
}

template <std::size_t N>
void ajouter(std::vector<ItemMelange>& v, const std::array<sv, N>& codes, int sorte)
{
    for (sv c : codes)
        v.push_back(ItemMelange{std::string(c), sorte, 0, 0, false});
}

std::string traduire(int id) { return Traductor ? Traductor->Traduire(id) : std::to_string(id); }

bool estFlottant(vx::FieldType t)
{
    return t == vx::FieldType::Float || t == vx::FieldType::Integer;
}

int noMelange(const vx::Dataset& t)
{
    const vx::Field& f = t.fieldByName("DRA_NOMEL");
    return f.isNull() ? 0 : f.asInteger();
}

} // namespace

std::vector<ItemMelange> CriteresMelange(ListeMelange Liste)
{
    std::vector<ItemMelange> v;
    ajouter(v, ValeursMelangeParKg, 0);
    if (Liste == ListeMelange::NouvelAliment)
        ajouter(v, ChampsMelangeComposition, 1);
    else
        ajouter(v, ValeursMelangeParKgMS, 1);
    ajouter(v, CriteresOptimAcidesAmines, 2);
    if (Liste == ListeMelange::Tete)
        return v;
    ajouter(v, ChampsAGLibre, 3);
    ajouter(v, ChampsMatGraLibre, 4);
    return v;
}

bool CumulMelange::TotalAccepte() const
{
    // Rounded so that shares summing to exactly 99.5 or 100.5 on paper pass.
    const double t = vx::roundHalfEven(Total(), 6);
    return t >= 99.5 && t <= 100.5;
}

CumulMelange CumulerMelange(const std::vector<LigneMelange>& Lignes, const std::string& TypeUE,
                            const std::string& TypeUF, ListeMelange Liste,
                            const std::vector<LigneMelange>& Remplacements)
{
    CumulMelange m;
    m.Criteres = CriteresMelange(Liste);
    for (std::size_t k = 0; k < Lignes.size(); ++k) {
        const LigneMelange& l = Lignes[k];
        const LigneMelange* autres = k < Remplacements.size() ? &Remplacements[k] : nullptr;
        // A criterion reads the line's replacement first.
        const auto critere = [&](const std::string& champ) {
            if (autres) {
                const auto it = autres->find(champ);
                if (it != autres->end())
                    return it->second;
            }
            return valeur(l, champ);
        };
        const auto renseigne = [&](const std::string& champ) {
            return (autres && autres->count(champ)) || l.count(champ);
        };
        m.SommeParts += valeur(l, "DRA_PCTMEL");
        const double p = valeur(l, "DRA_PCTMEL") / 100;
        const double pms = valeur(l, "DRA_PMS");
        double c = 1;
        if (valeur(l, "DRA_" + TypeUE) > 0) {
            // Forage values are per kg of dry matter.
            m.F += p;
            m.SFP += pms * p;
            m.SFE += pms * valeur(l, "DRA_" + TypeUE) * p;
            m.SFU += pms * valeur(l, "DRA_UFL") * p;
            m.QL += valeur(l, "DRA_UEL") * p;
            m.SFL += pms * valeur(l, "DRA_UEL") * p;
            m.QB += valeur(l, "DRA_UEB") * p;
            m.SFB += pms * valeur(l, "DRA_UEB") * p;
            c = pms / 100;
        } else if (valeur(l, "DRA_" + TypeUF) > 0) {
            m.C += p;
            m.SCP += pms * p;
        } else {
            m.O += p;
            m.SOP += pms * p;
        }
        for (ItemMelange& i : m.Criteres) {
            if (renseigne("DRA_" + i.Code))
                i.Renseigne = true;
            const double v = critere("DRA_" + i.Code);
            switch (i.Sorte) {
            case 2: i.Cumul += v / 100 * critere("DRA_PDIE") * p * c; break;
            case 3: i.Cumul += v / 100 * (critere("DRA_AG") / 100) * p * c; break;
            case 4: i.Cumul += v / 100 * (critere("DRA_MATGRA") / 100) * p * c; break;
            default: i.Cumul += v * p * c; break;
            }
        }
    }
    return m;
}

double SubstitutionMoteur::TauxLaitDef(double Lait, double Def) { return m_moteur.TauxSubstitutionLaitDef(Lait, Def); }

double SubstitutionMoteur::TauxCalcule(double U, double C) { return m_moteur.TauxSubstitutionCalcule(U, C); }

bool CritereInconnu(const ItemMelange& Item)
{
    static const std::array<sv, 4> prix = {"COUT1", "COUT2", "COUT3", "OPTIPXVENTE"};
    return !Item.Renseigne && std::find(prix.begin(), prix.end(), Item.Code) == prix.end();
}

const ItemMelange* ValeursMelange::Critere(const std::string& Code) const
{
    for (const ItemMelange& i : Criteres)
        if (i.Code == Code)
            return &i;
    return nullptr;
}

ValeursMelange ValeursDuMelange(const CumulMelange& m, const std::string& TypeUE, int TypeCalcul,
                                ISubstitutionMelange& Substitution)
{
    ValeursMelange r;
    r.PMSConcentres = DivisionSure(m.SCP, m.C);
    r.PMS = DivisionSure(m.SFP + m.SCP + m.SOP, m.F + m.C + m.O);
    r.UEL = m.QL;
    r.UEB = m.QB;
    if (m.QL > 0 || m.QB > 0) {
        if (m.SCP > 0) {
            // The concentrates make the animal eat less forage: their dry matter
            // counts as forage fill at the substitution rate.
            const double uef = DivisionSure(m.SFE, m.SFP);
            double x = 0;
            if (typecalcul::VacheLaitiere(TypeCalcul)) {
                r.Substitution = Substitution.TauxLaitDef(30, DivisionSure(m.SFU, m.SFE));
                x = r.Substitution * m.C * r.PMSConcentres * uef;
            } else if (typecalcul::Viande(TypeCalcul)) {
                r.Substitution = Substitution.TauxCalcule(uef, DivisionSure(m.SCP, m.SCP + m.SFP));
                x = r.Substitution * m.C * r.PMSConcentres * uef;
            }
            r.FillConcentres = x;
            if (TypeUE == "UEL") {
                r.UEL = DivisionSure(m.SFL + x, r.PMS);
                r.UEB = DivisionSure(m.SFB + 0.8 * x, r.PMS);
            } else {
                r.UEL = DivisionSure(m.SFL + 1.2 * x, r.PMS);
                r.UEB = DivisionSure(m.SFB + x, r.PMS);
            }
        } else {
            r.UEL = DivisionSure(m.SFL, r.PMS);
            r.UEB = DivisionSure(m.SFB, r.PMS);
        }
    }
    r.Fourrage = r.UEL > 0 || r.UEB > 0;
    const double facteur = r.Fourrage ? DivisionSure(100, r.PMS) : 1;
    double pdie = 0, ag = 0, matgra = 0;
    for (const ItemMelange& i : m.Criteres) {
        if (i.Code == "PDIE")
            pdie = i.Cumul * facteur;
        else if (i.Code == "AG")
            ag = i.Cumul * facteur;
        else if (i.Code == "MATGRA")
            matgra = i.Cumul * facteur;
    }
    r.Criteres = m.Criteres;
    for (ItemMelange& i : r.Criteres) {
        const double v = i.Cumul * facteur;
        switch (i.Sorte) {
        case 2: i.Valeur = DivisionSure(100 * v, pdie); break;
        case 3: i.Valeur = DivisionSure(100 * v, ag / 100); break;
        case 4: i.Valeur = DivisionSure(100 * v, matgra / 100); break;
        default: i.Valeur = v; break;
        }
    }
    return r;
}

std::string MessageTotalMelange(int NoMelange, double Total)
{
    return traduire(100092) + " " + std::to_string(NoMelange) + " " + traduire(100093) + " "
         + vx::formatFloat("0.00", Total) + "%";
}

int NoMelangeLigne(vx::Dataset& Lignes)
{
    if (!Lignes.active() || Lignes.isEmpty())
        return 0;
    return noMelange(Lignes);
}

std::vector<LigneMelange> LireLignesMelange(vx::Dataset& Lignes, int NoMelange)
{
    std::vector<LigneMelange> v;
    if (!Lignes.active() || NoMelange == 0 || !Lignes.checkBrowseMode())
        return v;
    vx::ControlsDisabled parcours(Lignes, true);
    for (Lignes.first(); !Lignes.eof(); Lignes.next()) {
        if (noMelange(Lignes) != NoMelange)
            continue;
        LigneMelange l;
        for (int i = 0; i < Lignes.fieldCount(); ++i) {
            const vx::Field& f = Lignes.field(i);
            if (estFlottant(f.type()) && !f.isNull())
                l.emplace(f.name(), f.asFloat());
        }
        v.push_back(std::move(l));
    }
    return v;
}

CompletionMelange CompleterMelange(vx::Dataset& Lignes)
{
    CompletionMelange r;
    r.NoMelange = NoMelangeLigne(Lignes);
    if (r.NoMelange == 0 || !Lignes.checkBrowseMode())
        return r;
    const int ordre = Lignes.fieldByName("DRA_ORDRE").asInteger();
    {
        vx::ControlsDisabled parcours(Lignes, true);
        for (Lignes.first(); !Lignes.eof(); Lignes.next())
            if (noMelange(Lignes) == r.NoMelange && Lignes.fieldByName("DRA_ORDRE").asInteger() != ordre)
                r.AutresParts += Lignes.fieldByName("DRA_PCTMEL").asFloat();
    }
    double x = 100 - r.AutresParts;
    // A rounding residue of the other shares is no excess.
    if (x < 0 && x > -1e-9)
        x = 0;
    if (x < 0) {
        r.Refusee = true;
        return r;
    }
    if (!Lignes.edit())
        return r;
    Lignes.fieldByName("DRA_PCTMEL").setAsFloat(x);
    if (!Lignes.post()) {
        Lignes.cancel();
        return r;
    }
    r.Complete = true;
    return r;
}

std::string MessageCompletionRefusee(int NoMelange, double AutresParts)
{
    return traduire(109151) + " " + std::to_string(NoMelange) + " : " + vx::formatFloat("0.00", AutresParts) + " %";
}

bool EnregistrerMelangeCommeAliment(vx::Dataset& Aliments, int No, const std::string& Nom,
                                    const ValeursMelange& Valeurs)
{
    if (!Aliments.active() || !Aliments.checkBrowseMode())
        return false;
    Aliments.disableControls();
    bool ok = false;
    try {
        if (Aliments.append()) {
            // A value the table's rules refuse (the number without the right) ends the command.
            ok = Aliments.fieldByName("ALI_NO").setAsInteger(No) && Aliments.fieldByName("ALI_NOM").setAsString(Nom)
              && Aliments.fieldByName("ALI_PMS").setAsFloat(Valeurs.PMS);
            if (ok && Valeurs.UEL > 0)
                ok = Aliments.fieldByName("ALI_UEL").setAsFloat(Valeurs.UEL);
            if (ok && Valeurs.UEB > 0)
                ok = Aliments.fieldByName("ALI_UEB").setAsFloat(Valeurs.UEB);
            for (const ItemMelange& i : Valeurs.Criteres) {
                // The second-currency cost follows the first; with no currency rate
                // the mix's is 0, and writing it would clear the first.
                if (!ok || i.Code == "COUT2" || CritereInconnu(i))
                    continue;
                vx::Field* f = Aliments.findField("ALI_" + i.Code);
                if (f && f->kind() == vx::FieldKind::Data)
                    ok = f->setAsFloat(i.Valeur);
            }
            ok = ok && Aliments.post();
            if (!ok && Aliments.isEditing())
                Aliments.cancel();
        }
    } catch (...) {
        if (Aliments.isEditing())
            Aliments.cancel();
        Aliments.enableControls();
        throw;
    }
    Aliments.enableControls();
    return ok;
}
