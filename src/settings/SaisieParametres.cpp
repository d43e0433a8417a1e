#include "settings/SaisieParametres.h"

#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <map>

namespace {

std::string traduireTexte(const std::string& id)
{
    return Traductor ? Traductor->TraduireTexte(id) : std::string(TexteIndefini) + id;
}

bool nombre(const std::string& texte, double& v)
{
    return vx::tryStrToFloat(texte, v);
}

bool aLignesSysteme(TRatParametres* p, int CodeType)
{
    if (!p || !p->active())
        return false;
    TFiltreParametres garde(*p);
    p->SetParamFilter(true, false, CodeType, "PAR_NUM");
    return !p->isEmpty();
}

// The production's set when it has system rows of the code type, else the family's.
TRatParametres* choisirTable(TRatParametres* Courants, TRatParametres* Defaut, int CodeType, bool& Famille)
{
    Famille = false;
    if (aLignesSysteme(Courants, CodeType))
        return Courants;
    if (Defaut && Defaut->active()) {
        Famille = true;
        return Defaut;
    }
    return nullptr;
}

std::string champ(TRatParametres& p, const char* nom)
{
    return p.fieldByName(nom).asString();
}

// A stored value as the value cell shows it.
std::string valeurAffichee(int Type, const std::string& Stocke)
{
    if (Stocke.empty())
        return {};
    if (Type == TypeOuiNon)
        return traduireTexte(Stocke);
    if (Type == TypeMontant)
        return MontantAffiche(Stocke);
    return Stocke;
}

void afficherSource(LigneSaisie& l, const std::string& Stocke)
{
    l[ColValeur] = valeurAffichee(l.Type(), Stocke);
    l.Source = Stocke;
    l.AffichageSource = l[ColValeur];
}

// Columns 0, 1 and 3 to 9 of a system row; amounts in the displayed currency.
LigneSaisie ligneDepuis(TRatParametres& p, bool UniteTraduite)
{
    LigneSaisie l;
    l[ColId] = champ(p, "PAR_ID");
    l[ColNom] = traduireTexte(champ(p, "PAR_NOMLONG"));
    l[ColType] = champ(p, "PAR_TYPE");
    const char* bornes[] = {"PAR_BORNEINF", "PAR_BORNESUP", "PAR_MIN", "PAR_MAX", "PAR_RECOM"};
    for (int c = ColBorneInf; c <= ColRecom; ++c)
        l[c] = champ(p, bornes[c - ColBorneInf]);
    std::string unite = champ(p, "PAR_CAR");
    if (UniteTraduite) {
        int id = 0;
        // A unit is a text id there; a plain unit stays as it is.
        if (l.Type() == TypeOuiNon)
            unite.clear();
        else if (!unite.empty() && vx::tryStrToInt(unite, id))
            unite = traduireTexte(unite);
    }
    l[ColUnite] = unite;
    if (l.Type() == TypeMontant) {
        for (int c = ColBorneInf; c <= ColRecom; ++c)
            l[c] = MontantAffiche(l[c]);
        l[ColUnite] = UniteMontant(l[ColUnite]);
    }
    return l;
}

std::string motifMonnaie(int Decimales)
{
    const int n = std::clamp(Decimales, 0, 5);
    return n == 0 ? std::string("0") : "0." + std::string(std::size_t(n), '0');
}

} // namespace

int LigneSaisie::Type() const
{
    int t = 0;
    return vx::tryStrToInt(Cellules[ColType], t) ? t : 0;
}

bool LigneSaisie::Modifiable() const
{
    const int t = Type();
    return t == TypeEntier || t == TypeReel || t == TypeOuiNon || t == TypeMontant;
}

std::string LigneSaisie::NomAffiche() const
{
    const std::string& unite = Cellules[ColUnite];
    return unite.empty() ? Cellules[ColNom] : Cellules[ColNom] + " (" + unite + ")";
}

int GrilleSaisie::Ligne(const std::string& Id) const
{
    for (std::size_t i = 0; i < Lignes.size(); ++i)
        if (Lignes[i][ColId] == Id)
            return int(i);
    return -1;
}

AspectSaisie AspectLigneSaisie(const LigneSaisie& Ligne)
{
    AspectSaisie a;
    const int type = Ligne.Type();
    const std::string& valeur = Ligne[ColValeur];
    if (valeur.empty() || (type != TypeEntier && type != TypeReel))
        return a;
    double v = 0;
    if (!nombre(valeur, v)) {
        a.Couleur = CouleurErreurSaisie;
        return a;
    }
    if (const std::string& recom = Ligne[ColRecom]; !recom.empty()) {
        double r = 0;
        if (!nombre(recom, r)) {
            a.Couleur = CouleurErreurSaisie;
            return a;
        }
        if (v < r) {
            a.Couleur = CouleurSousRecommandation;
            a.Fleche = FlecheBas;
        } else if (v > r) {
            a.Couleur = CouleurSurRecommandation;
            a.Fleche = FlecheHaut;
        }
    }
    for (int c : {ColMin, ColMax}) {
        const std::string& borne = Ligne[c];
        if (borne.empty())
            continue;
        double b = 0;
        if (!nombre(borne, b)) {
            // The arrow already decided stays.
            a.Couleur = CouleurErreurSaisie;
            return a;
        }
        if ((c == ColMin && v < b) || (c == ColMax && v > b))
            a.Couleur = CouleurHorsLimites;
    }
    return a;
}

std::uint32_t CouleurLigneDefaut(const LigneSaisie& Ligne)
{
    const std::string& valeur = Ligne[ColValeur];
    return !valeur.empty() && valeur != Ligne[ColInstallation] ? CouleurDifferente : CouleurFenetreSaisie;
}

std::string LibelleValeur(const LigneSaisie& Ligne)
{
    std::string s;
    const int type = Ligne.Type();
    if (!Ligne[ColRecom].empty() && (type == TypeEntier || type == TypeReel || type == TypeMontant))
        s = Texte(100119) + " = " + Ligne[ColRecom] + " ";
    const std::string& min = Ligne[ColMin];
    const std::string& max = Ligne[ColMax];
    if (!min.empty() || !max.empty()) {
        if (!s.empty())
            s += "  ";
        const std::string valeur = Texte(100118);
        if (!min.empty() && !max.empty())
            s += "(" + min + " <= " + valeur + " <= " + max + ")";
        else if (min.empty())
            s += "(" + valeur + " <= " + max + ")";
        else
            s += "(" + min + " <= " + valeur + ")";
    }
    return s;
}

std::optional<std::string> ConfirmerSaisie(const LigneSaisie& Ligne, const std::string& Tape)
{
    const int type = Ligne.Type();
    std::string texte = Tape;
    double v = 0;
    if (type == TypeEntier) {
        int n = 0;
        if (!vx::tryStrToInt(Tape, n))
            return std::nullopt;
        v = n;
    } else if (type == TypeReel || type == TypeMontant) {
        if (!nombre(Tape, v))
            return std::nullopt;
        if (type == TypeMontant) {
            texte = MontantSaisiFormate(Tape);
            nombre(texte, v);
        }
    } else {
        return std::nullopt;
    }
    double b = 0;
    if (!Ligne[ColBorneInf].empty() && nombre(Ligne[ColBorneInf], b) && v < b)
        return std::nullopt;
    if (!Ligne[ColBorneSup].empty() && nombre(Ligne[ColBorneSup], b) && v > b)
        return std::nullopt;
    return texte;
}

std::string MessageRefusSaisie(const LigneSaisie& Ligne)
{
    double inf = 0, sup = 0;
    const bool aInf = !Ligne[ColBorneInf].empty() && nombre(Ligne[ColBorneInf], inf);
    const bool aSup = !Ligne[ColBorneSup].empty() && nombre(Ligne[ColBorneSup], sup);
    if (!aInf)
        return Texte(100117);
    TPlageSaisie plage{Ligne[ColNom], inf, aSup ? sup : std::numeric_limits<double>::infinity()};
    plage.Entier = Ligne.Type() == TypeEntier;
    return MessageHorsPlage(plage);
}

bool AfficherEnMonnaie2()
{
    return RatApp && RatApp->AfficherM2 && RatApp->CoeffM1VersM2 != 0;
}

std::string MontantAffiche(const std::string& Stocke)
{
    if (Stocke.empty() || !RatApp)
        return Stocke;
    try {
        if (AfficherEnMonnaie2())
            return ConvertirEnMonnaie2(Stocke);
        if (RatApp->AfficherM2)
            return vx::formatFloat(motifMonnaie(RatApp->Monnaie1.NbDecimales), vx::strToFloat(Stocke));
        return FormaterMonnaieAffichee(Stocke);
    } catch (const vx::ConversionError&) {
        return Stocke;
    }
}

std::string MontantSaisiFormate(const std::string& Tape)
{
    if (RatApp && RatApp->AfficherM2 && !AfficherEnMonnaie2())
        return vx::formatFloat(motifMonnaie(RatApp->Monnaie1.NbDecimales), vx::strToFloat(Tape));
    return FormaterMonnaieAffichee(Tape);
}

std::string UniteMontant(const std::string& Unite)
{
    if (!AfficherEnMonnaie2())
        return Unite;
    const std::string& s1 = RatApp->Monnaie1.Symbole;
    if (s1.empty())
        return Unite;
    std::string u = Unite;
    for (std::size_t p = u.find(s1); p != std::string::npos; p = u.find(s1, p + RatApp->Monnaie2.Symbole.size())) {
        u.replace(p, s1.size(), RatApp->Monnaie2.Symbole);
    }
    return u;
}

std::string ValeurStockee(const LigneSaisie& Ligne)
{
    const std::string& cellule = Ligne[ColValeur];
    if (cellule == Ligne.AffichageSource)
        return Ligne.Source;
    switch (Ligne.Type()) {
    case TypeMontant:
        if (AfficherEnMonnaie2() && !cellule.empty())
            return vx::floatToStr(vx::strToFloat(cellule) / RatApp->CoeffM1VersM2);
        return cellule;
    case TypeOuiNon:
        return cellule == Texte(100129) ? "100129" : "100130";
    default:
        return cellule;
    }
}

GrilleSaisie ChargerSaisieRation(TRatParametres* Courants, TRatParametres* Defaut, TRatFichierParamRation& Ration,
                                 int CodeType)
{
    GrilleSaisie g;
    g.Table = choisirTable(Courants, Defaut, CodeType, g.Famille);
    if (!g.Table)
        return g;
    std::map<std::string, std::string> valeurs;
    if (Ration.active()) {
        TFiltreCodeType garde(Ration);
        Ration.setFiltered(false);
        Ration.CodeTypeFiltre = CodeType;
        Ration.setFiltered(true);
        vx::Field& id = Ration.fieldByName("PAR_ID");
        vx::Field& valeur = Ration.fieldByName("PAR_VALEUR");
        for (Ration.first(); !Ration.eof(); Ration.next())
            valeurs.emplace(id.asString(), valeur.asString());
    }
    TRatParametres& p = *g.Table;
    TFiltreParametres garde(p);
    p.SetParamFilter(true, false, CodeType, "PAR_NUM");
    for (p.first(); !p.eof(); p.next()) {
        LigneSaisie l = ligneDepuis(p, CodeType == CodeTypeEconomie);
        const auto v = valeurs.find(l[ColId]);
        afficherSource(l, v == valeurs.end() ? std::string() : v->second);
        g.Lignes.push_back(std::move(l));
    }
    return g;
}

void RecopierValeursDefaut(GrilleSaisie& Grille, int CodeType)
{
    if (!Grille.Table)
        return;
    TRatParametres& p = *Grille.Table;
    TFiltreParametres garde(p);
    for (const bool systeme : {true, false}) {
        p.SetParamFilter(systeme, !systeme, CodeType, "PAR_NUM");
        for (p.first(); !p.eof(); p.next()) {
            const int i = Grille.Ligne(champ(p, "PAR_ID"));
            if (i >= 0)
                afficherSource(Grille.Lignes[std::size_t(i)], champ(p, "PAR_FORMULE"));
        }
    }
}

std::optional<std::string> EnregistrerSaisieRation(const GrilleSaisie& Grille, TRatFichierParamRation& Ration,
                                                   int CodeType)
{
    TFiltreCodeType garde(Ration);
    for (const LigneSaisie& l : Grille.Lignes) {
        try {
            Ration.SetParamValue(l[ColId], ValeurStockee(l), CodeType);
        } catch (const std::exception&) {
            return "\"" + l[ColValeur] + "\" " + Texte(100138) + " " + l[ColNom];
        }
    }
    return std::nullopt;
}

GrilleSaisie ChargerSaisieDefaut(TRatParametres* Courants, TRatParametres* Defaut, int CodeType)
{
    GrilleSaisie g;
    g.Table = choisirTable(Courants, Defaut, CodeType, g.Famille);
    if (!g.Table)
        return g;
    TRatParametres& p = *g.Table;
    TFiltreParametres garde(p);
    p.SetParamFilter(true, false, CodeType, "PAR_NUM");
    for (p.first(); !p.eof(); p.next()) {
        LigneSaisie l = ligneDepuis(p, false);
        l[ColNum] = champ(p, "PAR_NUM");
        afficherSource(l, champ(p, "PAR_FORMULE"));
        l[ColInstallation] = l[ColValeur];
        g.Lignes.push_back(std::move(l));
    }
    p.SetParamFilter(false, true, CodeType, "PAR_NUM");
    for (p.first(); !p.eof(); p.next()) {
        const int i = g.Ligne(champ(p, "PAR_ID"));
        if (i < 0)
            continue;
        LigneSaisie& l = g.Lignes[std::size_t(i)];
        const std::string formule = champ(p, "PAR_FORMULE");
        std::string affiche = formule;
        if (l.Type() == TypeOuiNon && !formule.empty())
            affiche = traduireTexte(formule);
        else if (l.Type() == TypeMontant && AfficherEnMonnaie2())
            affiche = MontantAffiche(formule);
        l[ColValeur] = affiche;
        l.Source = formule;
        l.AffichageSource = affiche;
    }
    return g;
}

bool ReinitialiserSaisieDefaut(GrilleSaisie& Grille)
{
    bool change = false;
    for (LigneSaisie& l : Grille.Lignes) {
        if (l[ColValeur] != l[ColInstallation]) {
            l[ColValeur] = l[ColInstallation];
            change = true;
        }
    }
    return change;
}

void EnregistrerSaisieDefaut(const GrilleSaisie& Grille, int CodeType)
{
    if (!Grille.Table)
        return;
    TRatParametres& p = *Grille.Table;
    TFiltreParametres garde(p);
    p.SetParamFilter(false, true, CodeType, "PAR_NUM");
    p.first();
    while (!p.isEmpty() && !p.eof())
        if (!p.remove())
            break;
    for (const LigneSaisie& l : Grille.Lignes) {
        if (l[ColValeur] == l[ColInstallation])
            continue;
        std::string valeur;
        try {
            valeur = ValeurStockee(l);
        } catch (const vx::ConversionError&) {
            continue; // a typed amount is always a number; nothing else gets here
        }
        if (!p.append())
            continue;
        p.fieldByName("PAR_ID").setAsString(l[ColId]);
        int num = 0;
        if (vx::tryStrToInt(l[ColNum], num))
            p.fieldByName("PAR_NUM").setAsInteger(num);
        p.fieldByName("PAR_CODETYPE").setAsInteger(CodeType);
        p.fieldByName("PAR_FORMULE").setAsString(valeur);
        if (!p.post())
            p.cancel();
    }
}

std::string LibelleEspeceCourante()
{
    std::string s = Texte(200000 + (RatApp ? RatApp->TypeRation : 0));
    // Upper-casing keeps the byte positions of these ASCII patterns.
    if (const auto pos = vx::upperCase(s).find("--"); pos != std::string::npos)
        s.replace(pos, 2, "-");
    if (!EstEditionAlternative())
        if (const auto pos = vx::upperCase(s).find("SAANEN -"); pos != std::string::npos)
            s.erase(pos, 8);
    return s;
}
