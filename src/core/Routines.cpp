#include "core/Routines.h"
#include "core/UnitePrix.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/MailPort.h"
#include "platform/ui/UiPort.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Decimals used for display: a stored count below 0 shows none, and more than 15
// would show digits a double does not hold.
int decimalesAffichables(int n) { return std::clamp(n, 0, 15); }

const TRatApplication& application()
{
    if (!RatApp)
        throw std::logic_error("the application object does not exist yet");
    return *RatApp;
}

char majusculeAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void remplacerSansCasse(std::string& texte, std::string_view de, const std::string& par)
{
    std::size_t pos = 0;
    while (pos + de.size() <= texte.size()) {
        bool egal = true;
        for (std::size_t i = 0; i < de.size() && egal; ++i)
            egal = majusculeAscii(texte[pos + i]) == majusculeAscii(de[i]);
        if (egal) {
            texte.replace(pos, de.size(), par);
            pos += par.size();
        } else {
            ++pos;
        }
    }
}

std::string baseDePrix(const TRatMonnaie& monnaie)
{
    return monnaie.NbKgPourPrix < 2 ? std::string("/kg") : "/" + std::to_string(monnaie.NbKgPourPrix) + "kg";
}

std::string motifDecimales(int decimales)
{
    const int n = decimalesAffichables(decimales);
    return n == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(n), '0');
}

// The first code whose French text or own text equals the label; the fallback otherwise.
template <class Codes>
std::string codeDepuisLibelle(const std::string& texte, const Codes& codes, std::string_view parDefaut)
{
    if (texte.empty())
        return {};
    if (Traductor)
        for (std::string_view code : codes)
            if (Traductor->TraduireEnFrancais(std::string(code)) == texte)
                return std::string(code);
    for (std::string_view code : codes)
        if (code == texte)
            return std::string(code);
    return std::string(parDefaut);
}

} // namespace

std::string LireIni(const std::string& Fichier, const std::string& Section, const std::string& Cle)
{
    return vx::readIniValue(Fichier, Section, Cle);
}

bool EcrireIni(const std::string& Fichier, const std::string& Section, const std::string& Cle,
               const std::string& Valeur)
{
    return vx::writeIniValue(Fichier, Section, Cle, Valeur);
}

std::string DossierTemporaire()
{
    const std::string dossier = application().RepertoireData + "Tmp/";
    vx::fs::ensureDirectory(dossier);
    return dossier;
}

bool FichierModifiable(const std::string& Fichier) { return vx::fs::isWritableFile(Fichier); }

int AfficherMessage(const std::string& Texte, int Type, int Boutons)
{
    return vx::ui::ui().message(Texte, Type, Boutons);
}

std::optional<std::string> SaisirTexte(const std::string& Titre, const std::string& Invite, const std::string& Defaut)
{
    return vx::ui::ui().askText({Titre, Invite, Defaut, Texte(100125), Texte(100126)});
}

double DivisionSure(double Dividende, double Diviseur) { return Diviseur == 0 ? 0 : Dividende / Diviseur; }

std::string FormatDecimales(int N)
{
    const std::string zeros(static_cast<std::size_t>(decimalesAffichables(N)), '0');
    return "#,###,###,##0." + zeros + ";- #,###,###,##0." + zeros + ";0." + zeros;
}

std::string RemplacerSymbolesMonnaie(const std::string& Texte)
{
    const TRatApplication& app = application();
    std::string resultat = Texte;
    remplacerSansCasse(resultat, "%M1", app.Monnaie1.Symbole);
    remplacerSansCasse(resultat, "%M2", app.Monnaie2.Symbole);
    remplacerSansCasse(resultat, "%M3", app.Monnaie3.Symbole);
    remplacerSansCasse(resultat, "%QP1", baseDePrix(app.Monnaie1));
    remplacerSansCasse(resultat, "%QP2", baseDePrix(app.Monnaie2));
    remplacerSansCasse(resultat, "%QP3", baseDePrix(app.Monnaie3));
    return resultat;
}

std::string UnitePrixAliment(int Monnaie, bool Fourrage)
{
    const std::string n = std::to_string(std::clamp(Monnaie, 1, 3));
    constexpr int kIdMatiereSeche = 109720, kIdBrut = 109721;
    return RemplacerSymbolesMonnaie("%M" + n + "%QP" + n) + " " + Texte(Fourrage ? kIdMatiereSeche : kIdBrut);
}

std::string FormaterMonnaieAffichee(const std::string& Texte)
{
    if (Texte.empty())
        return {};
    const TRatApplication& app = application();
    const TRatMonnaie& monnaie = app.AfficherM2 ? app.Monnaie2 : app.Monnaie1;
    return vx::formatFloat(motifDecimales(monnaie.NbDecimales), vx::strToFloat(Texte));
}

std::string ConvertirEnMonnaie2(const std::string& Texte)
{
    if (Texte.empty())
        return {};
    const TRatApplication& app = application();
    return vx::formatFloat(motifDecimales(app.Monnaie2.NbDecimales), vx::strToFloat(Texte) * app.CoeffM1VersM2);
}

std::string CodeCategorieAliment(const std::string& Texte)
{
    return codeDepuisLibelle(Texte, CodesCategorieAliment, "33001");
}

std::string CodeTypeAliment(const std::string& Texte)
{
    std::vector<std::string_view> types;
    types.reserve(TableTypesAliment.size());
    for (const auto& ligne : TableTypesAliment)
        types.push_back(ligne[1]);
    return codeDepuisLibelle(Texte, types, TableTypesAliment[0][1]);
}

int EnvoyerMail(const std::string& NomDestinataire, const std::string& AdresseDestinataire,
                const std::string& NomExpediteur, const std::string& AdresseExpediteur, const std::string& Sujet,
                const std::string& Texte, const std::string& PieceJointe)
{
    vx::ui::MailRequest demande;
    demande.to = {NomDestinataire.empty() ? AdresseDestinataire : NomDestinataire, AdresseDestinataire};
    demande.from = {NomExpediteur.empty() ? AdresseExpediteur : NomExpediteur, "SMTP:" + AdresseExpediteur};
    demande.subject = Sujet;
    demande.body = Texte;
    if (!PieceJointe.empty())
        demande.attachment = PieceJointe;
    demande.showDialog = true;
    return vx::ui::mail().send(demande);
}
