#include "core/Traductor.h"

#include "core/RatApplication.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/ConversionMessage.h"
#include "platform/text/NumberFormat.h"

#include <charconv>
#include <memory>

TTraductor* Traductor = nullptr;

namespace {

constexpr std::string_view TexteVide = "$EMPTY$";

bool estBlanc(char c) { return c == ' ' || c == '\t'; }

// Decimal integer with optional sign and blanks around it.
bool lireEntier(std::string_view texte, int& valeur)
{
    while (!texte.empty() && estBlanc(texte.front()))
        texte.remove_prefix(1);
    while (!texte.empty() && estBlanc(texte.back()))
        texte.remove_suffix(1);
    if (!texte.empty() && texte.front() == '+')
        texte.remove_prefix(1);
    if (texte.empty())
        return false;
    const char* fin = texte.data() + texte.size();
    const auto [ptr, ec] = std::from_chars(texte.data(), fin, valeur);
    return ec == std::errc() && ptr == fin;
}

void remplacerTout(std::string& texte, std::string_view de, std::string_view par)
{
    for (std::size_t pos = texte.find(de); pos != std::string::npos; pos = texte.find(de, pos + par.size()))
        texte.replace(pos, de.size(), par);
}

bool ligneVide(const std::string& ligne)
{
    for (char c : ligne)
        if (!estBlanc(c))
            return false;
    return true;
}

} // namespace

TTraductor::TTraductor(std::string repertoireData) : m_repertoireData(std::move(repertoireData)) {}

std::string TTraductor::ExtraireChamp(std::string& Ligne)
{
    const std::size_t pos = Ligne.find(';');
    std::string champ;
    if (pos == std::string::npos) {
        champ.swap(Ligne);
    } else {
        champ = Ligne.substr(0, pos);
        Ligne.erase(0, pos + 1);
    }
    return champ;
}

void TTraductor::ChargerLangue(int Langue)
{
    m_lignes.clear();
    m_index.clear();
    m_langue = Langue;
    const std::string chemin = vx::fs::joinPath(m_repertoireData, "Language.csv");
    const auto octets = vx::fs::readFile(chemin);
    if (!octets)
        throw ErreurFichierLangue("Cannot open file \"" + chemin + "\"");
    ChargerDepuisTexte(*octets, Langue);
}

void TTraductor::ChargerDepuisTexte(std::string_view octetsCp1252, int Langue)
{
    m_lignes.clear();
    m_index.clear();
    m_langue = Langue;
    const std::vector<std::string> lignes = vx::fs::readTextLines(octetsCp1252);
    std::vector<LigneTraduction> table;
    table.reserve(lignes.size());
    for (std::size_t n = 1; n < lignes.size(); ++n) { // the header line is skipped
        // A blank line (often the end of a hand-edited file) carries no text.
        if (ligneVide(lignes[n]))
            continue;
        std::string reste = vx::cp1252ToUtf8(lignes[n]);
        LigneTraduction ligne;
        const std::string id = ExtraireChamp(reste);
        if (!lireEntier(id, ligne.ID))
            throw vx::ConversionError("Language.csv, line " + std::to_string(n + 1) + ": '" + id
                                      + "' is not a valid integer value");
        ligne.Controle = vx::truncateToChars(ExtraireChamp(reste), TailleControle);
        ligne.French = vx::truncateToChars(ExtraireChamp(reste), TailleTexte);
        switch (Langue) {
        case LangueFrancais:
            ligne.Translated = ligne.French;
            break;
        case LangueAnglais:
        case LangueEspagnol:
        case LangueItalien:
            for (int saut = 1; saut < Langue; ++saut)
                ExtraireChamp(reste);
            ligne.Translated = vx::truncateToChars(ExtraireChamp(reste), TailleTexte);
            break;
        case LangueIds:
            ligne.Translated = std::to_string(ligne.ID);
            break;
        default: // unknown language: every lookup gives the undefined-id text
            break;
        }
        table.push_back(std::move(ligne));
    }
    m_lignes = std::move(table);
    for (std::size_t i = 0; i < m_lignes.size(); ++i)
        m_index.emplace(m_lignes[i].ID, i); // a repeated id keeps its first row
}

const TTraductor::LigneTraduction* TTraductor::Chercher(int id) const
{
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_lignes[it->second];
}

std::string TTraductor::AppliquerRegles(const std::string& texte, std::string_view idDemande) const
{
    if (texte.empty())
        return std::string(TexteIndefini) + std::string(idDemande);
    std::string resultat;
    if (texte != TexteVide) {
        resultat = texte;
        remplacerTout(resultat, "__", "\r");
    }
    const std::string symbole = RatApp ? RatApp->Monnaie1.Symbole : std::string();
    remplacerTout(resultat, "%M1", symbole);
    return resultat;
}

std::string TTraductor::Traduire(int Id) const
{
    const LigneTraduction* ligne = Chercher(Id);
    return AppliquerRegles(ligne ? ligne->Translated : std::string(), std::to_string(Id));
}

std::string TTraductor::TraduireTexte(const std::string& Id) const
{
    int id = 0;
    const LigneTraduction* ligne = !Id.empty() && lireEntier(Id, id) ? Chercher(id) : nullptr;
    return AppliquerRegles(ligne ? ligne->Translated : std::string(), Id);
}

std::string TTraductor::TraduireEnFrancais(const std::string& Id) const
{
    int id = 0;
    const LigneTraduction* ligne = !Id.empty() && lireEntier(Id, id) ? Chercher(id) : nullptr;
    return AppliquerRegles(ligne ? ligne->French : std::string(), Id);
}

std::optional<int> TTraductor::ChercherIdParControleEtFrancais(std::string_view Controle,
                                                                std::string_view French) const
{
    for (const auto& ligne : m_lignes)
        if (ligne.Controle == Controle && ligne.French == French)
            return ligne.ID;
    return std::nullopt;
}

namespace {

// A text typed where a number is expected is refused in the program's language.
std::string LibelleNonNumerique(vx::NumberKind genre)
{
    if (!Traductor)
        return {};
    const std::string t = Traductor->Traduire(genre == vx::NumberKind::Float ? 109160 : 109161);
    return t.starts_with(TexteIndefini) ? std::string() : t;
}

} // namespace

TTraductor* CreerTraductor(const std::string& repertoireData, int Langue)
{
    auto nouveau = std::make_unique<TTraductor>(repertoireData);
    nouveau->ChargerLangue(Langue);
    delete Traductor;
    Traductor = nouveau.release();
    vx::setConversionWording(LibelleNonNumerique);
    return Traductor;
}

void LibererTraductor()
{
    vx::setConversionWording({});
    delete Traductor;
    Traductor = nullptr;
}

std::string Texte(int id)
{
    return Traductor ? Traductor->Traduire(id) : std::string(TexteIndefini) + std::to_string(id);
}

std::string TexteEchecEcriture(vx::fs::WriteFailure cause)
{
    switch (cause) {
    case vx::fs::WriteFailure::NotAllowed: return Texte(109121);
    case vx::fs::WriteFailure::NoSpace: return Texte(109122);
    default: return Texte(109123);
    }
}
