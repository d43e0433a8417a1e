#include "analyses/AnalyseEconomique.h"

#include "analyses/LectureRation.h"
#include "analyses/LignesAnalyse.h"
#include "calc/CalculRationEconomie.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <vector>

namespace {

const char* const ValeursAliments[] = {"KGMS", "KGMB", "COUTKGMS", "COUTKGMB", "COUTTOTAL"};

void creerTables(vx::Dataset& aliments, vx::Dataset& synthese)
{
    std::vector<vx::FieldDef> a{{"NOALI", vx::FieldType::Integer}, {"NOM", vx::FieldType::String, 30}};
    for (const char* n : ValeursAliments)
        a.push_back({n, vx::FieldType::Float});
    a.push_back({"TYPEALI", vx::FieldType::Integer});
    aliments.setFieldDefs(a);
    aliments.setName("taAliments");
    aliments.open();

    const std::vector<vx::FieldDef> s{{"NOM", vx::FieldType::String, 30},
                                      {"TOTAL", vx::FieldType::Float},
                                      {"TOTALPARL", vx::FieldType::Float},
                                      {"TOTALPARKG", vx::FieldType::Float},
                                      {"TYPEALI", vx::FieldType::Integer}};
    synthese.setFieldDefs(s);
    synthese.setName("tbSynthese");
    synthese.open();
}

double reel(const vx::Dataset& t, const char* champ)
{
    const vx::Field& f = t.fieldByName(champ);
    return f.isNull() ? 0 : f.asFloat();
}

// The line walk must not run the quantities screen's per-line work.
using Occupation = vx::FlagScope;

} // namespace

std::string FormatMonnaieF1(int Decimales)
{
    return "0." + std::string(std::size_t(std::max(Decimales, 0)), '0');
}

std::string FormatMonnaieF2(int Decimales)
{
    return FormatMonnaieF1(Decimales) + "0";
}

int BaseKgPrix(int NbKgPourPrix)
{
    return std::max(NbKgPourPrix, 1);
}

TAnalyseEconomique::TAnalyseEconomique()
{
    creerTables(taAliments, tbSynthese);
}

void TAnalyseEconomique::AjouterLigneSynthese(const std::string& Libelle, int Classe, double v)
{
    tbSynthese.append();
    tbSynthese.fieldByName("NOM").setAsString(Libelle);
    tbSynthese.fieldByName("TYPEALI").setAsInteger(Classe);
    tbSynthese.fieldByName("TOTAL").setAsFloat(v);
    if (Lait != 0)
        tbSynthese.fieldByName("TOTALPARL").setAsFloat(v / Lait);
    else if (Gain != 0)
        tbSynthese.fieldByName("TOTALPARL").setAsFloat(v * 1000 / Gain);
    if (MS != 0)
        tbSynthese.fieldByName("TOTALPARKG").setAsFloat(v / MS);
    tbSynthese.post();
}

void TAnalyseEconomique::AjouterLigneCharge(const std::string& Libelle, int Classe, double v, bool Echec)
{
    tbSynthese.append();
    tbSynthese.fieldByName("NOM").setAsString(Libelle);
    tbSynthese.fieldByName("TYPEALI").setAsInteger(Classe);
    // A failed item shows no figure rather than a 0 that looks like a cost.
    if (!Echec) {
        tbSynthese.fieldByName("TOTAL").setAsFloat(v);
        if (Lait != 0)
            tbSynthese.fieldByName("TOTALPARL").setAsFloat(v / Lait);
        else if (Gain != 0)
            tbSynthese.fieldByName("TOTALPARL").setAsFloat(v * 1000 / Gain);
    }
    tbSynthese.post();
}

void TAnalyseEconomique::AjouterLigneVide()
{
    tbSynthese.append();
    tbSynthese.post();
}

void TAnalyseEconomique::Actualiser(TDmRation& Dm)
{
    const bool m2 = RatApp && RatApp->AfficherM2;
    const TRatMonnaie monnaie = RatApp ? (m2 ? RatApp->Monnaie2 : RatApp->Monnaie1) : TRatMonnaie{};
    const char* champPrix = m2 ? "DRA_COUT2" : "DRA_COUT1";
    Symbole = monnaie.Symbole;
    Decimales = monnaie.NbDecimales;
    Base = BaseKgPrix(monnaie.NbKgPourPrix);
    F1 = FormatMonnaieF1(Decimales);
    F2 = FormatMonnaieF2(Decimales);
    MS = CF = CC = Lait = Gain = 0;
    Unite = "*";
    Erreur.clear();

    const std::string energie = RatApp && RatApp->ParametresCourants
                                    ? GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE")
                                    : std::string();
    taAliments.disableControls();
    tbSynthese.disableControls();
    struct Reactiver {
        vx::Dataset &a, &s;
        ~Reactiver()
        {
            a.first();
            s.first();
            a.enableControls();
            s.enableControls();
        }
    } reactiver{taAliments, tbSynthese};
    taAliments.emptyTable();
    for (const char* n : ValeursAliments)
        taAliments.fieldByName(n).setDisplayFormat(F1);

    const std::string kgms = Texte(100141), kgmb = Texte(100142);
    TitresAliments[0] = Texte(302000);
    TitresAliments[1] = Texte(302001);
    TitresAliments[2] = kgms;
    TitresAliments[3] = kgmb;
    if (Base < 2) {
        TitresAliments[4] = Symbole + "/" + kgms;
        TitresAliments[5] = Symbole + "/" + kgmb;
    } else {
        const std::string haut = Symbole + "/" + std::to_string(Base) + "\r ";
        TitresAliments[4] = haut + kgms;
        TitresAliments[5] = haut + kgmb;
    }
    TitresAliments[6] = Texte(100143) + " (" + Symbole + ")";

    const int noRation = RatApp ? RatApp->NoRation : 0;
    if (Dm.RatFichierDetailRation && Dm.RatFichierDetailRation->active()) {
        vx::Dataset& lignes = *Dm.RatFichierDetailRation;
        const vx::Field* uf = energie.empty() ? nullptr : lignes.findField("DRA_" + energie);
        auto occupe = Dm.Occuper();
        const vx::Bookmark position = lignes.bookmark();
        lignes.disableControls();
        for (lignes.first(); !lignes.eof(); lignes.next()) {
            if (!LignePrise(lignes))
                continue;
            const double ms = reel(lignes, "DRA_KGMS"), mb = reel(lignes, "DRA_KGMB");
            const double prix = reel(lignes, champPrix);
            const bool fourrage = reel(lignes, "DRA_UEL") != 0;
            MS += ms;
            taAliments.append();
            const vx::Field& noAli = lignes.fieldByName("DRA_NOALI");
            if (!noAli.isNull())
                taAliments.fieldByName("NOALI").setAsInteger(noAli.asInteger());
            taAliments.fieldByName("NOM").setAsString(lignes.fieldByName("DRA_NOM").asString());
            taAliments.fieldByName("KGMS").setAsFloat(ms);
            taAliments.fieldByName("KGMB").setAsFloat(mb);
            const double cout = (fourrage ? ms : mb) * prix / Base;
            taAliments.fieldByName(fourrage ? "COUTKGMS" : "COUTKGMB").setAsFloat(prix);
            taAliments.fieldByName("COUTTOTAL").setAsFloat(cout);
            const bool energetique = uf && !uf->isNull() && uf->asFloat() != 0;
            taAliments.fieldByName("TYPEALI").setAsInteger(fourrage ? 0 : energetique ? 1 : 2);
            taAliments.post();
            (fourrage ? CF : CC) += cout;
        }
        if (position)
            lignes.gotoBookmark(position);
        lignes.enableControls();
    }

    const int type = RatApp ? RatApp->TypeCalcul : 0;
    if (Dm.RatFichierResultatRation && Dm.RatFichierResultatRation->active()) {
        if (typecalcul::Lait(type)) {
            Lait = LireValeurResultat(*Dm.RatFichierResultatRation, noRation, "7").value_or(0);
            Unite = "L";
        } else if (typecalcul::Croissance(type)) {
            Gain = LireValeurResultat(*Dm.RatFichierResultatRation, noRation, "3").value_or(0);
            Unite = Texte(8068);
        }
    }

    tbSynthese.emptyTable();
    tbSynthese.fieldByName("TOTAL").setDisplayFormat(F1);
    tbSynthese.fieldByName("TOTALPARL").setDisplayFormat(F2);
    tbSynthese.fieldByName("TOTALPARKG").setDisplayFormat(F2);
    TitresSynthese[0].clear();
    TitresSynthese[1] = Symbole + Texte(8069);
    TitresSynthese[2] = Symbole + "/" + Unite;
    TitresSynthese[3] = Symbole + "/" + kgms;

    AjouterLigneSynthese(Texte(100144), 2, CF);
    AjouterLigneSynthese(Texte(100145), 2, CC);
    AjouterLigneSynthese(Texte(100146), 2, CF + CC);
    if (Lait != 0 || Gain != 0)
        LignesEconomie(Dm, type);
}

void TAnalyseEconomique::LignesEconomie(TDmRation& Dm, int Type)
{
    if (!Dm.RatFichierParamRation || !Dm.RatFichierRation)
        return;
    TRatFichierParamRation& par = *Dm.RatFichierParamRation;
    const int no = RatApp ? RatApp->NoRation : 0;
    // Each item's error, kept apart so that only the failed rows go empty.
    struct Poste {
        double v = 0;
        std::string erreur;
        bool echec() const { return !erreur.empty(); }
    };
    auto noter = [this](const Poste& p) {
        if (p.echec() && Erreur.empty())
            Erreur = p.erreur;
    };
    Poste veto, autres, renouv, lait, viande, prime;
    veto.v = FraisVeto(par, no, &veto.erreur);
    autres.v = FraisElevage(par, no, Lait, &autres.erreur);
    const bool laitier = Lait > 0 && Type != 5;
    double marge = 0;
    bool margeEchec = false;
    if (laitier) {
        const vx::Dataset& rat = *Dm.RatFichierRation;
        lait.v = ProduitLait(par, no, Lait, reel(rat, "RAT_TB"), reel(rat, "RAT_TP"), &lait.erreur);
        viande.v = ProduitViande(par, no, 0, &viande.erreur);
        renouv.v = CoutRenouvellement(par, no, Lait, &renouv.erreur);
        marge = lait.v + viande.v - CF - CC - veto.v - autres.v - renouv.v;
        margeEchec = lait.echec() || viande.echec() || veto.echec() || autres.echec() || renouv.echec();
    } else {
        viande.v = ProduitViande(par, no, Type == 5 ? Lait : Gain, &viande.erreur);
        prime.v = PrimeJB(par, no, &prime.erreur);
        marge = prime.v + viande.v - CF - CC - veto.v - autres.v;
        margeEchec = prime.echec() || viande.echec() || veto.echec() || autres.echec();
    }
    for (const Poste* p : {&veto, &autres, &renouv, &lait, &viande, &prime})
        noter(*p);

    AjouterLigneVide();
    AjouterLigneCharge(Texte(315009), 2, veto.v, veto.echec());
    AjouterLigneCharge(Texte(315010), 2, autres.v, autres.echec());
    if (laitier)
        AjouterLigneCharge(Texte(8070), 2, renouv.v, renouv.echec());
    AjouterLigneVide();
    if (laitier) {
        AjouterLigneCharge(Texte(8071), 2, lait.v, lait.echec());
        AjouterLigneCharge(Texte(8072), 2, viande.v, viande.echec());
    } else if (Lait > 0) {
        AjouterLigneCharge(Texte(8074), 2, viande.v, viande.echec());
        AjouterLigneCharge(Texte(8073), 2, prime.v, prime.echec());
        AjouterLigneVide();
    } else {
        AjouterLigneCharge(Texte(8072), 2, viande.v, viande.echec());
        AjouterLigneCharge(Texte(8073), 2, prime.v, prime.echec());
        AjouterLigneVide();
    }
    AjouterLigneVide();
    AjouterLigneCharge(Texte(8075), -1, marge, margeEchec);
}
