#include "core/ReglagesIni.h"

#include "core/Traductor.h"
#include "platform/ini/IniFile.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>

namespace {

constexpr int kIdValeurRejetee = 100275;

constexpr CleReglage cleMonnaie(const char* section, const char* nom, FormeReglage forme, const char* defaut)
{
    return {FichierReglages::Velantix, section, nom, forme, defaut};
}

// Rows MONNAIE1 to MONNAIE3, columns in the order of ChampMonnaie.
constexpr std::array<std::array<CleReglage, 4>, NbMonnaies> kMonnaies{{
    {cleMonnaie("MONNAIE1", "LIBELLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE1", "NBRE_DECIMALES", FormeReglage::Entier, "2"),
     cleMonnaie("MONNAIE1", "SYMBOLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE1", "NBKGPOURPRIXMP", FormeReglage::Entier, "1")},
    {cleMonnaie("MONNAIE2", "LIBELLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE2", "NBRE_DECIMALES", FormeReglage::Entier, "2"),
     cleMonnaie("MONNAIE2", "SYMBOLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE2", "NBKGPOURPRIXMP", FormeReglage::Entier, "1")},
    {cleMonnaie("MONNAIE3", "LIBELLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE3", "NBRE_DECIMALES", FormeReglage::Entier, "2"),
     cleMonnaie("MONNAIE3", "SYMBOLE", FormeReglage::Texte, ""),
     cleMonnaie("MONNAIE3", "NBKGPOURPRIXMP", FormeReglage::Entier, "1")},
}};

constexpr CleReglage cleValeur(const char* nom, const char* defaut)
{
    return {FichierReglages::Velantix, "VALEURS", nom, FormeReglage::Texte, defaut};
}

constexpr std::array<CleReglage, NbValeursLibres> kLibellesValeurs{
    cleValeur("VAL1", "1"),   cleValeur("VAL2", "2"),   cleValeur("VAL3", "3"),   cleValeur("VAL4", "4"),
    cleValeur("VAL5", "5"),   cleValeur("VAL6", "6"),   cleValeur("VAL7", "7"),   cleValeur("VAL8", "8"),
    cleValeur("VAL9", "9"),   cleValeur("VAL10", "10"), cleValeur("VAL11", "11"), cleValeur("VAL12", "12"),
    cleValeur("VAL13", "13"), cleValeur("VAL14", "14"), cleValeur("VAL15", "15"),
};

constexpr std::array<CleReglage, NbValeursLibres> kUnitesValeurs{
    cleValeur("UNITE_VAL1", "?"),  cleValeur("UNITE_VAL2", "?"),  cleValeur("UNITE_VAL3", "?"),
    cleValeur("UNITE_VAL4", "?"),  cleValeur("UNITE_VAL5", "?"),  cleValeur("UNITE_VAL6", "?"),
    cleValeur("UNITE_VAL7", "?"),  cleValeur("UNITE_VAL8", "?"),  cleValeur("UNITE_VAL9", "?"),
    cleValeur("UNITE_VAL10", "?"), cleValeur("UNITE_VAL11", "?"), cleValeur("UNITE_VAL12", "?"),
    cleValeur("UNITE_VAL13", "?"), cleValeur("UNITE_VAL14", "?"), cleValeur("UNITE_VAL15", "?"),
};

constexpr CleReglage cleRecent(const char* nom)
{
    return {FichierReglages::Velantix, "OLDFILES", nom, FormeReglage::Texte, ""};
}

constexpr std::array<CleReglage, NbFichiersRecents> kFichiersRecents{
    cleRecent("FICHIER1"), cleRecent("FICHIER2"), cleRecent("FICHIER3"), cleRecent("FICHIER4"),
    cleRecent("FICHIER5"), cleRecent("FICHIER6"), cleRecent("FICHIER7"), cleRecent("FICHIER8"),
};

void verifierIndice(int n, int nombre, const char* quoi)
{
    if (n < 1 || n > nombre)
        throw std::out_of_range(std::string(quoi) + " " + std::to_string(n) + " out of 1.." + std::to_string(nombre));
}

void verifierForme(const CleReglage& cle, std::initializer_list<FormeReglage> formes)
{
    if (std::find(formes.begin(), formes.end(), cle.Forme) == formes.end())
        throw std::logic_error(std::string("Key [") + cle.Section + "] " + cle.Nom + " is not read or written this way");
}

void verifierEcriture(const CleReglage& cle, std::initializer_list<FormeReglage> formes)
{
    verifierForme(cle, formes);
    if (cle.Manuelle)
        throw std::logic_error(std::string("Key [") + cle.Section + "] " + cle.Nom + " is only written by hand");
}

const char* texteOui(FormeReglage forme) { return forme == FormeReglage::OuiNon ? "OUI" : "1"; }
const char* texteNon(FormeReglage forme) { return forme == FormeReglage::OuiNon ? "NON" : "0"; }

const char* nomFichier(FichierReglages fichier)
{
    return fichier == FichierReglages::Langue ? "Langue.ini" : "Velantix.ini";
}

// Each "%s" of the text, in order, takes the next value.
std::string remplir(std::string texte, std::initializer_list<std::string> valeurs)
{
    std::size_t pos = 0;
    for (const std::string& v : valeurs) {
        pos = texte.find("%s", pos);
        if (pos == std::string::npos)
            break;
        texte.replace(pos, 2, v);
        pos += v.size();
    }
    return texte;
}

} // namespace

const CleReglage& CleMonnaie(int n, ChampMonnaie champ)
{
    verifierIndice(n, NbMonnaies, "Currency");
    return kMonnaies[std::size_t(n - 1)][std::size_t(champ)];
}

const CleReglage& CleLibelleValeur(int n)
{
    verifierIndice(n, NbValeursLibres, "Value");
    return kLibellesValeurs[std::size_t(n - 1)];
}

const CleReglage& CleUniteValeur(int n)
{
    verifierIndice(n, NbValeursLibres, "Value");
    return kUnitesValeurs[std::size_t(n - 1)];
}

const CleReglage& CleFichierRecent(int n)
{
    verifierIndice(n, NbFichiersRecents, "Recent file");
    return kFichiersRecents[std::size_t(n - 1)];
}

const std::vector<CleReglage>& ToutesLesCles()
{
    static const std::vector<CleReglage> cles = [] {
        std::vector<CleReglage> v = {
            CleFichierAlimentDefaut, CleFichierAlimentSecondaire, CleRepertoireModeles, CleRepertoireRations,
            CleNbLignesParRation, CleAfficherCoutContrainte, CleAfficherPxi, CleActivationAutoOptim,
            CleDesactiverMajAliments, CleAfficherLabelQualite, ClePlanLaitObjectif, ClePlanFourragesEnMB,
            CleEditionExpertSeuil5, CleCommentairesListe, CleDernierImport, CleDestinationDernierImport,
            CleSourceDernierExport, CleDernierExport, CleProdPermiseHorsCoef, CleRecoIngestionTheoriqueCaprins,
            CleNomUtilisateur, CleSociete, CleAdresse, CleTelephone, CleFax, CleEmail, CleMailDestinataires,
            CleMailTexte, CleIdSociete, CleLigne1Commentaire, CleLigne2Commentaire, CleFichierLogo,
            CleLigneCommentaireExpert, CleTauxM1VersM2, CleAfficherM2,
        };
        for (const auto& monnaie : kMonnaies)
            v.insert(v.end(), monnaie.begin(), monnaie.end());
        v.insert(v.end(), kLibellesValeurs.begin(), kLibellesValeurs.end());
        v.insert(v.end(), kUnitesValeurs.begin(), kUnitesValeurs.end());
        v.insert(v.end(), kFichiersRecents.begin(), kFichiersRecents.end());
        v.insert(v.end(), {CleRapportRationPerso, CleCalculPRumen, CleLangue});
        return v;
    }();
    return cles;
}

std::string TexteValeurRejetee(const ValeurRejetee& Rejet)
{
    return remplir(Texte(kIdValeurRejetee), {nomFichier(Rejet.Cle.Fichier), Rejet.Cle.Nom, Rejet.Cle.Section,
                                             Rejet.Texte, Rejet.Cle.Defaut});
}

std::string TexteTaux(double Taux)
{
    // The general form carries only digits, signs, "E" and the machine's separator.
    std::string texte = vx::floatToStr(Taux);
    std::replace(texte.begin(), texte.end(), vx::FormatSettings::decimalSeparator(), ',');
    return texte;
}

bool LireTexteTaux(std::string_view Texte, double& Taux)
{
    return vx::tryStrToFloatAnySeparator(Texte, Taux);
}

TReglagesIni::TReglagesIni(std::string RepertoireData) : m_repertoireData(std::move(RepertoireData)) {}

std::string TReglagesIni::Chemin(const CleReglage& Cle) const
{
    return m_repertoireData + nomFichier(Cle.Fichier);
}

std::string TReglagesIni::Brut(const CleReglage& Cle) const
{
    return vx::readIniValue(Chemin(Cle), Cle.Section, Cle.Nom);
}

std::string TReglagesIni::Texte(const CleReglage& Cle) const
{
    verifierForme(Cle, {FormeReglage::Texte, FormeReglage::Lignes});
    std::string valeur = Brut(Cle);
    return valeur.empty() ? std::string(Cle.Defaut) : valeur;
}

bool TReglagesIni::Interrupteur(const CleReglage& Cle) const
{
    verifierForme(Cle, {FormeReglage::OuiNon, FormeReglage::UnZero});
    const std::string valeur = Brut(Cle);
    if (std::string_view(Cle.Defaut) == texteOui(Cle.Forme))
        return valeur != texteNon(Cle.Forme);
    return valeur == texteOui(Cle.Forme);
}

int TReglagesIni::Entier(const CleReglage& Cle, std::vector<ValeurRejetee>* Rejets) const
{
    verifierForme(Cle, {FormeReglage::Entier});
    int defaut = 0;
    vx::tryStrToInt(Cle.Defaut, defaut);
    const std::string texte = Brut(Cle);
    int valeur = defaut;
    if (!texte.empty() && !vx::tryStrToInt(texte, valeur)) {
        valeur = defaut;
        if (Rejets)
            Rejets->push_back({Cle, texte});
    }
    if (Cle.Min != 0 || Cle.Max != 0)
        valeur = std::clamp(valeur, Cle.Min, Cle.Max);
    return valeur;
}

double TReglagesIni::Taux(const CleReglage& Cle, std::vector<ValeurRejetee>* Rejets) const
{
    verifierForme(Cle, {FormeReglage::Taux});
    double defaut = 0;
    LireTexteTaux(Cle.Defaut, defaut);
    const std::string texte = Brut(Cle);
    double valeur = defaut;
    if (!texte.empty() && !LireTexteTaux(texte, valeur)) {
        valeur = defaut;
        if (Rejets)
            Rejets->push_back({Cle, texte});
    }
    return valeur;
}

bool TReglagesIni::EcrireTexte(const CleReglage& Cle, const std::string& Valeur) const
{
    TEcritureReglages ecriture(m_repertoireData);
    ecriture.Texte(Cle, Valeur);
    return ecriture.Enregistrer();
}

bool TReglagesIni::EcrireInterrupteur(const CleReglage& Cle, bool Valeur) const
{
    TEcritureReglages ecriture(m_repertoireData);
    ecriture.Interrupteur(Cle, Valeur);
    return ecriture.Enregistrer();
}

bool TReglagesIni::EcrireEntier(const CleReglage& Cle, int Valeur) const
{
    TEcritureReglages ecriture(m_repertoireData);
    ecriture.Entier(Cle, Valeur);
    return ecriture.Enregistrer();
}

bool TReglagesIni::EcrireTaux(const CleReglage& Cle, double Valeur) const
{
    TEcritureReglages ecriture(m_repertoireData);
    ecriture.Taux(Cle, Valeur);
    return ecriture.Enregistrer();
}

// One entry per file: read on its first write; nothing when it could not be read.
struct TEcritureReglages::Fichiers {
    struct Fichier {
        bool utilise = false;
        bool lu = false;
        vx::IniFile ini;
    };
    std::array<Fichier, 2> fichiers;
};

TEcritureReglages::TEcritureReglages(std::string RepertoireData)
    : m_repertoireData(std::move(RepertoireData)), m_fichiers(std::make_unique<Fichiers>())
{
}

TEcritureReglages::~TEcritureReglages() = default;

void TEcritureReglages::Ecrire(const CleReglage& Cle, const std::string& Texte)
{
    auto& f = m_fichiers->fichiers[std::size_t(Cle.Fichier)];
    if (!f.utilise) {
        f.utilise = true;
        f.lu = f.ini.load(m_repertoireData + nomFichier(Cle.Fichier));
    }
    f.ini.writeString(Cle.Section, Cle.Nom, Texte);
}

void TEcritureReglages::Texte(const CleReglage& Cle, const std::string& Valeur)
{
    verifierEcriture(Cle, {FormeReglage::Texte, FormeReglage::Lignes});
    Ecrire(Cle, Valeur);
}

void TEcritureReglages::Interrupteur(const CleReglage& Cle, bool Valeur)
{
    verifierEcriture(Cle, {FormeReglage::OuiNon, FormeReglage::UnZero});
    Ecrire(Cle, Valeur ? texteOui(Cle.Forme) : texteNon(Cle.Forme));
}

void TEcritureReglages::Entier(const CleReglage& Cle, int Valeur)
{
    verifierEcriture(Cle, {FormeReglage::Entier});
    Ecrire(Cle, std::to_string(Valeur));
}

void TEcritureReglages::Taux(const CleReglage& Cle, double Valeur)
{
    verifierEcriture(Cle, {FormeReglage::Taux});
    Ecrire(Cle, TexteTaux(Valeur));
}

bool TEcritureReglages::Enregistrer()
{
    bool ok = true;
    for (std::size_t i = 0; i < m_fichiers->fichiers.size(); ++i) {
        auto& f = m_fichiers->fichiers[i];
        if (!f.utilise)
            continue;
        // An unreadable file is not replaced by the few values written here.
        ok = f.lu && f.ini.save(m_repertoireData + nomFichier(FichierReglages(i))) && ok;
        f.utilise = false; // the next write reads the file again
    }
    return ok;
}
