#include "settings/MiseAJour.h"

#include "core/ResVersion.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

const char* const kSectionMiseAJour = "MISEAJOUR";
const char* const kCleAdresseMiseAJour = "ADRESSE";
const char* const kCheminPageMiseAJour = "/telechargementmvrd/DistribUpdateVelantix.htm";

namespace {

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string sansBlancs(const std::string& s)
{
    std::size_t debut = 0;
    std::size_t fin = s.size();
    while (debut < fin && blanc(s[debut]))
        ++debut;
    while (fin > debut && blanc(s[fin - 1]))
        --fin;
    return s.substr(debut, fin - debut);
}

std::string minuscules(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool queChiffres(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> parties(const std::string& t)
{
    std::vector<std::string> r;
    std::size_t debut = 0;
    for (;;) {
        const std::size_t point = t.find('.', debut);
        r.push_back(t.substr(debut, point == std::string::npos ? std::string::npos : point - debut));
        if (point == std::string::npos)
            return r;
        debut = point + 1;
    }
}

// <0, 0, >0 as a is below, equal to or above b; parts made only of digits compare as
// numbers of any length, the others as text.
int comparerPartie(const std::string& a, const std::string& b)
{
    if (queChiffres(a) && queChiffres(b)) {
        const std::string na = a.substr(std::min(a.find_first_not_of('0'), a.size()));
        const std::string nb = b.substr(std::min(b.find_first_not_of('0'), b.size()));
        if (na.size() != nb.size())
            return na.size() < nb.size() ? -1 : 1;
        return na.compare(nb);
    }
    return a.compare(b);
}

std::string decoderEntites(const std::string& s)
{
    static const std::pair<const char*, char> kEntites[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    std::string r;
    for (std::size_t i = 0; i < s.size();) {
        bool remplace = false;
        if (s[i] == '&')
            for (const auto& [nom, c] : kEntites) {
                const std::string n(nom);
                if (minuscules(s.substr(i, n.size())) == n) {
                    r += c;
                    i += n.size();
                    remplace = true;
                    break;
                }
            }
        if (!remplace)
            r += s[i++];
    }
    return r;
}

int chiffreHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string decoderPourcents(const std::string& s)
{
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && chiffreHexa(s[i + 1]) >= 0 && chiffreHexa(s[i + 2]) >= 0) {
            r += static_cast<char>(chiffreHexa(s[i + 1]) * 16 + chiffreHexa(s[i + 2]));
            i += 2;
        } else {
            r += s[i];
        }
    }
    return r;
}

std::string apresDernierSeparateur(const std::string& s)
{
    const std::size_t p = s.find_last_of("/\\");
    return p == std::string::npos ? s : s.substr(p + 1);
}

} // namespace

std::string PadVersionPart(std::int64_t n)
{
    std::string t = std::to_string(n);
    while (t.size() < 3)
        t.insert(0, "0");
    return t;
}

std::string NormalizeVersionText(std::string t)
{
    const std::size_t premier = t.find_first_not_of('0');
    t.erase(0, premier == std::string::npos ? t.size() : premier);
    for (std::size_t p = t.find(".0"); p != std::string::npos; p = t.find(".0"))
        t.erase(p + 1, 1);
    // Repeated until none is left: "3..." must give 3.0.0.0, not 3.0..0.
    for (std::size_t p = t.find(".."); p != std::string::npos; p = t.find(".."))
        t.replace(p, 2, ".0.");
    if (!t.empty() && t.back() == '.')
        t += '0';
    // A zero major number keeps its one zero, as every other part does.
    if (t.empty() || t.front() == '.')
        t.insert(0, "0");
    return t;
}

std::string VersionProduitMiseAJour(const TResVersion& version)
{
    return PadVersionPart(version.VersionMajeure) + "." + PadVersionPart(version.VersionMineure) + "." +
        PadVersionPart(version.VersionRelease) + "." + PadVersionPart(version.VersionBuild);
}

bool VersionPlusRecente(const std::string& versionPage, const std::string& versionProgramme)
{
    const std::vector<std::string> page = parties(sansBlancs(versionPage));
    const std::vector<std::string> programme = parties(sansBlancs(versionProgramme));
    const std::size_t n = std::max(page.size(), programme.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string a = i < page.size() ? page[i] : "0";
        const std::string b = i < programme.size() ? programme[i] : "0";
        if (const int c = comparerPartie(a, b); c != 0)
            return c > 0;
    }
    return false;
}

std::string AdressePageMiseAJour(const std::string& reglage)
{
    const std::string adresse = sansBlancs(reglage);
    const std::size_t schema = adresse.find("://");
    if (adresse.empty() || schema == std::string::npos)
        return adresse;
    const std::size_t finHote = adresse.find_first_of("/?#", schema + 3);
    if (finHote == std::string::npos)
        return adresse + kCheminPageMiseAJour;
    if (finHote + 1 == adresse.size() && adresse[finHote] == '/')
        return adresse.substr(0, finHote) + kCheminPageMiseAJour;
    return adresse;
}

bool AdresseWebValide(const std::string& adresse)
{
    const std::string a = minuscules(adresse);
    std::size_t debut = 0;
    if (a.rfind("http://", 0) == 0)
        debut = 7;
    else if (a.rfind("https://", 0) == 0)
        debut = 8;
    else
        return false;
    if (std::any_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return false;
    const std::size_t finHote = a.find_first_of("/?#", debut);
    return (finHote == std::string::npos ? a.size() : finHote) > debut;
}

std::optional<InfosMiseAJour> LireInfosMiseAJour(const std::string& page)
{
    const std::string bas = minuscules(page);
    auto lire = [&](const char* nom, std::string& valeur) {
        const std::string ouvrant = "<" + minuscules(nom) + ">";
        const std::string fermant = "</" + minuscules(nom) + ">";
        const std::size_t debut = bas.find(ouvrant);
        if (debut == std::string::npos)
            return false;
        const std::size_t texte = debut + ouvrant.size();
        const std::size_t fin = bas.find(fermant, texte);
        if (fin == std::string::npos)
            return false;
        valeur = decoderEntites(sansBlancs(page.substr(texte, fin - texte)));
        return true;
    };
    InfosMiseAJour infos;
    if (!lire("MVRDVersion", infos.Version) || infos.Version.empty())
        return std::nullopt;
    lire("MVRDAuthor", infos.Auteur);
    lire("MVRDEmail", infos.Email);
    lire("MVRDClientSideName", infos.NomFichierClient);
    lire("MVRDDownload", infos.Telechargement);
    lire("MVRDProduct", infos.Produit);
    lire("MVRDRedirection", infos.Redirection);
    lire("MVRDRunParameters", infos.ParametresExecution);
    return infos;
}

std::string PageSansBalisesMiseAJour(const std::string& page)
{
    std::string r = page;
    for (;;) {
        const std::string bas = minuscules(r);
        const std::size_t debut = bas.find("<mvrd");
        if (debut == std::string::npos)
            return r;
        const std::size_t finNom = bas.find('>', debut);
        if (finNom == std::string::npos)
            return r;
        const std::string fermant = "</" + bas.substr(debut + 1, finNom - debut - 1) + ">";
        const std::size_t fin = bas.find(fermant, finNom);
        // A tag without its end is taken out alone.
        r.erase(debut, fin == std::string::npos ? finNom + 1 - debut : fin + fermant.size() - debut);
    }
}

std::string NomFichierTelechargement(const InfosMiseAJour& infos, const std::string& adresseTelechargement)
{
    std::string nom = infos.NomFichierClient;
    if (nom.empty()) {
        std::string chemin = adresseTelechargement.substr(0, adresseTelechargement.find_first_of("?#"));
        nom = decoderPourcents(apresDernierSeparateur(chemin));
    }
    nom = apresDernierSeparateur(nom);
    std::string propre;
    for (char c : nom) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
            continue;
        propre += c;
    }
    propre = sansBlancs(propre);
    if (propre == "." || propre == "..")
        return {};
    return propre;
}

std::string TexteProgressionTelechargement(std::int64_t recus, std::int64_t total)
{
    const std::string r = vx::formatFloat(",0", static_cast<double>(recus) / 1024.0);
    if (total < 0)
        return r + " Ko";
    return r + " / " + vx::formatFloat(",0", static_cast<double>(total) / 1024.0) + " Ko";
}
