#include "feeds/ImportFichierAli.h"

#include "core/ValeursVides.h"
#include "feeds/FeedFileServices.h"
#include "feeds/FichierTexteAliment.h"
#include "feeds/RatFichierAliment.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Why a file or a line could not be read; shown after text 100222.
class ErreurTexte : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void erreur(const std::string& texte) { vx::ui::ui().message(texte, vx::ui::Error, vx::ui::ButtonOk); }
std::string traduire(int id) { return feedFileServices().traduire(id); }

// A value quoted in a message, cut so that a huge value keeps the box readable.
std::string cite(std::string_view v)
{
    constexpr std::size_t kMax = 40;
    if (vx::cp1252Length(v) <= kMax)
        return "'" + std::string(v) + "'";
    return "'" + vx::truncateToChars(v, kMax) + "...'";
}

std::string ligneNo(std::size_t n) { return "line " + std::to_string(n) + ": "; }

// Bytes that a Windows-1252 text never holds.
bool octetHorsTexte(unsigned char c)
{
    return c == 0x00 || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// "#RC", "#LF", "#TAB" back to their characters; inside quotes "##" is "#".
std::string decoder(std::string_view t, bool estCite)
{
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '#') {
            const std::string_view reste = t.substr(i);
            if (estCite && reste.starts_with("##")) {
                out += '#';
                i += 2;
                continue;
            }
            if (reste.starts_with("#RC")) {
                out += '\r';
                i += 3;
                continue;
            }
            if (reste.starts_with("#LF")) {
                out += '\n';
                i += 3;
                continue;
            }
            if (reste.starts_with("#TAB")) {
                out += '\t';
                i += 4;
                continue;
            }
        }
        out += t[i++];
    }
    return out;
}

// The value starting at pos; true when a separator ends it (pos then after it).
// A value starting with a double quote and closed by one before the separator
// or the end is quoted ("" inside stands for "); any other value is taken as it
// stands, as older files wrote every value.
bool lireValeur(const std::string& l, std::size_t& pos, char sep, std::string& val, bool& estCite)
{
    val.clear();
    estCite = false;
    if (pos < l.size() && l[pos] == '"') {
        std::string q;
        std::size_t i = pos + 1;
        while (i < l.size()) {
            if (l[i] == '"') {
                if (i + 1 < l.size() && l[i + 1] == '"') {
                    q += '"';
                    i += 2;
                    continue;
                }
                break;
            }
            q += l[i++];
        }
        if (i < l.size() && (i + 1 == l.size() || l[i + 1] == sep)) {
            val = std::move(q);
            estCite = true;
            pos = i + 1;
            if (pos < l.size()) {
                ++pos;
                return true;
            }
            return false;
        }
    }
    const std::size_t fin = l.find(sep, pos);
    if (fin == std::string::npos) {
        val = l.substr(pos);
        pos = l.size();
        return false;
    }
    val = l.substr(pos, fin - pos);
    pos = fin + 1;
    return true;
}

} // namespace

void TImportFichierAli::OuvrirFichierTexte(std::string& contenu)
{
    std::optional<std::string> octets = vx::fs::readFile(FichierSource);
    if (!octets)
        throw ErreurTexte("cannot open " + FichierSource);
    std::size_t ligne = 1;
    for (unsigned char c : *octets) {
        if (c == '\n')
            ++ligne;
        else if (octetHorsTexte(c))
            throw ErreurTexte(ligneNo(ligne) + "byte " + std::to_string(unsigned(c)) +
                              " is not Windows-1252 text");
    }
    contenu = vx::cp1252ToUtf8(*octets);
}

void TImportFichierAli::LireLignes()
{
    Lignes.clear();
    std::string contenu;
    OuvrirFichierTexte(contenu);
    std::vector<std::string> toutes = vx::fs::readTextLines(contenu);
    const std::string premiere = toutes.empty() ? std::string() : toutes.front();
    PasDuProduit = vx::upperCase(vx::truncateToChars(premiere, NomProduitTexteAliment.size())) !=
                   vx::upperCase(NomProduitTexteAliment);
    if (PasDuProduit)
        throw ErreurTexte(ligneNo(1) + "the file does not start with " + std::string(NomProduitTexteAliment));
    Lignes.assign(std::make_move_iterator(toutes.begin() + 1), std::make_move_iterator(toutes.end()));
}

void TImportFichierAli::CalculerNumeroMax()
{
    TRatFichierAliment& t = *TableDestination;
    NumeroMax = 0;
    m_numeros.clear();
    const vx::Field& no = t.fieldByName("ALI_NO");
    for (t.first(); !t.eof(); t.next()) {
        if (no.isNull())
            continue;
        m_numeros.insert(no.asInteger());
        if (Plage != PlagePrinc || no.asInteger() < 1000)
            NumeroMax = std::max(NumeroMax, no.asInteger());
    }
    if (Plage == PlageSec)
        NumeroMax = std::max(NumeroMax, 999); // new numbers of a secondary file start at 1000
}

bool TImportFichierAli::LireEnteteColonnes()
{
    const TRatFichierAliment& t = *TableDestination;
    m_colonnes.clear();
    const std::string& entete = Lignes.front();
    std::size_t debut = 0;
    for (std::size_t fin = entete.find(m_separateur); fin != std::string::npos;
         debut = fin + 1, fin = entete.find(m_separateur, debut)) {
        const std::string nom = entete.substr(debut, fin - debut);
        const int index = t.fieldIndex(nom);
        if (index < 0) {
            erreur(traduire(100220) + " : " + nom);
            return false;
        }
        m_colonnes.push_back({nom, index});
    }
    // The last name is taken without the test; a value for it fails if it is no field.
    if (debut < entete.size()) {
        const std::string nom = entete.substr(debut);
        m_colonnes.push_back({nom, t.fieldIndex(nom)});
    }
    if (m_colonnes.empty() || m_colonnes.front().nom != "ALI_NO") {
        erreur(traduire(100221));
        return false;
    }
    return true;
}

bool TImportFichierAli::NumeroPris(int n) const { return m_numeros.count(n) != 0; }

int TImportFichierAli::NouveauNumero()
{
    // A number taken over unchanged does not raise NumeroMax, so the next free one
    // may lie above it: numbers stay distinct in the table.
    do {
        if (NumeroMax >= (Plage == PlagePrinc ? 999 : ValeurVide - 1))
            throw ErreurTexte("no feed number is left");
        ++NumeroMax;
    } while (NumeroPris(NumeroMax));
    return NumeroMax;
}

int TImportFichierAli::NumeroDansPlage(int n) const
{
    // The principal and secondary numbers of a feed differ by 1000, so a text
    // exported from one file and imported into the other replaces or updates
    // the same feeds each time. -1: the number has no place in the file.
    if (Plage == PlageSec && n < 1000)
        return n + 1000;
    if (Plage == PlagePrinc && n >= 1000)
        return n < 2000 ? n - 1000 : -1;
    return n;
}

int TImportFichierAli::NumeroAliment(int n)
{
    TRatFichierAliment& t = *TableDestination;
    if (NumeroMax == 0 && t.isEmpty() && n >= 1000 && Plage != PlagePrinc)
        NumeroMax = 999; // new numbers of a secondary file start at 1000
    m_remplace = false;
    n = NumeroDansPlage(n);
    if (n < 0) {
        const int numero = NouveauNumero();
        if (!t.append())
            throw ErreurTexte("the table refused a feed");
        m_numeros.insert(numero);
        return numero;
    }
    int numero = n;
    switch (ModeNumerotation) {
    case ModeRemplacer:
        if (NumeroPris(n) && t.locate("ALI_NO", vx::Variant(n))) {
            if (!t.remove())
                throw ErreurTexte("the feed " + std::to_string(n) + " could not be replaced");
            m_remplace = true;
        }
        if (!t.append())
            throw ErreurTexte("the table refused a feed");
        break;
    case ModeNouveauSiExiste:
        if (NumeroPris(n))
            numero = NouveauNumero();
        if (!t.append())
            throw ErreurTexte("the table refused a feed");
        break;
    case ModeToujoursNouveau:
        numero = NouveauNumero();
        if (!t.append())
            throw ErreurTexte("the table refused a feed");
        break;
    case ModeMettreAJour:
        if (NumeroPris(n) && t.locate("ALI_NO", vx::Variant(n))) {
            if (!t.edit())
                throw ErreurTexte("the feed " + std::to_string(n) + " could not be updated");
            m_remplace = true;
        } else if (!t.append()) {
            throw ErreurTexte("the table refused a feed");
        }
        break;
    default:
        numero = 0;
        if (!t.append())
            throw ErreurTexte("the table refused a feed");
    }
    m_numeros.insert(numero);
    return numero;
}

void TImportFichierAli::AffecterValeur(vx::Field& Champ, const std::string& Texte, bool estCite)
{
    // A calculated column (as ALI_BIOPH) is accepted; the file stores no such value.
    if (Champ.kind() == vx::FieldKind::Calculated)
        return;
    Champ.clear();
    if (Texte.empty())
        return;
    switch (Champ.type()) {
    case vx::FieldType::String: Champ.setAsString(decoder(Texte, estCite)); break;
    case vx::FieldType::Integer:
    case vx::FieldType::Float: {
        std::string s = Texte;
        if (const std::size_t blanc = s.find(' '); blanc != std::string::npos)
            s.erase(blanc, 1);
        const char dec = vx::FormatSettings::decimalSeparator();
        if (const std::size_t p = s.find(dec == ',' ? '.' : ','); p != std::string::npos)
            s[p] = dec == ',' ? ',' : '.';
        try {
            Champ.setAsString(s);
        } catch (const vx::ConversionError&) {
            throw ErreurTexte(Champ.name() + ": " + cite(Texte) + " is not a number");
        }
        break;
    }
    case vx::FieldType::Boolean: {
        const std::string u = vx::upperCase(Texte);
        Champ.setAsBoolean(u == "VRAI" || u == "1");
        break;
    }
    default: Champ.setAsString(Texte);
    }
}

bool TImportFichierAli::ImporterLigne(std::size_t numeroLigne)
{
    TRatFichierAliment& t = *TableDestination;
    std::string& l = LigneCourante;
    const std::size_t sep = l.find(m_separateur);
    if (sep == std::string::npos)
        return false;
    const std::string texteNo = l.substr(0, sep);
    l.erase(0, sep + 1);
    int n = 0;
    // ValeurVide stands for "no number" in feed files, and a negative number files nowhere.
    if (!vx::tryStrToInt(texteNo, n) || n < 0 || n >= ValeurVide) {
        erreur(traduire(100219) + " : " + (vx::cp1252Length(texteNo) > 40 ? cite(texteNo) : texteNo));
        return false;
    }
    const int numero = NumeroAliment(n);
    t.fieldByName("ALI_NO").setAsInteger(numero);

    std::size_t pos = 0;
    std::size_t colonne = 1;
    std::string valeur;
    bool estCite = false;
    auto affecter = [&] {
        if (colonne >= m_colonnes.size())
            throw ErreurTexte(ligneNo(numeroLigne) + "more values than columns");
        const Colonne& c = m_colonnes[colonne++];
        if (c.index < 0)
            throw ErreurTexte(ligneNo(numeroLigne) + c.nom + " is no feed column");
        try {
            AffecterValeur(t.field(c.index), valeur, estCite);
        } catch (const ErreurTexte& e) {
            throw ErreurTexte(ligneNo(numeroLigne) + e.what());
        }
    };
    while (lireValeur(l, pos, m_separateur, valeur, estCite))
        affecter();
    // An empty last value leaves its field untouched.
    if (!valeur.empty() || estCite)
        affecter();

    auto reel = [&t](const char* nom) { return t.fieldByName(nom).asFloat(); }; // empty reads 0
    if (t.fieldByName("ALI_CALCAUTOIT3").asBoolean())
        t.fieldByName("ALI_IT3").setAsFloat((reel("ALI_C183") - reel("ALI_C182") / 4) * reel("ALI_MATGRALIBRE") / 100);
    if (t.fieldByName("ALI_CALCAUTOAGE").asBoolean() && !t.fieldByName("ALI_AG").isNull() &&
        !t.fieldByName("ALI_AGMONO").isNull() && !t.fieldByName("ALI_AGSATURE").isNull() && reel("ALI_AG") != 0) {
        if (reel("ALI_UEL") + reel("ALI_UEB") + reel("ALI_UEM") > 0)
            t.fieldByName("ALI_AGE").setAsFloat(0);
        else
            t.fieldByName("ALI_AGE").setAsFloat((reel("ALI_AGSATURE") * 0 + reel("ALI_AGMONO") * 1.5 +
                                                 (reel("ALI_C182") + reel("ALI_C183")) * 2.5 / 10) *
                                                (reel("ALI_MATGRALIBRE") / 10) * 0.85);
    }
    if (!t.post())
        throw ErreurTexte(ligneNo(numeroLigne) + "the table refused the feed " + std::to_string(numero));
    ++(m_remplace ? NbRemplaces : NbCrees);
    return true;
}

bool TImportFichierAli::Importer()
{
    m_separateur = ';';
    m_colonnes.clear();
    PasDuProduit = false;
    NbCrees = NbRemplaces = 0;
    if (!TableDestination)
        return false;
    TRatFichierAliment& t = *TableDestination;
    try {
        LireLignes();
        if (!t.active())
            t.open();
        CalculerNumeroMax();
        if (Lignes.empty())
            throw ErreurTexte(ligneNo(2) + "the column names are missing");
        if (Lignes.front().starts_with("ALI_NO,"))
            m_separateur = ',';
        if (!LireEnteteColonnes())
            return false;
        for (std::size_t i = 1; i < Lignes.size(); ++i) {
            LigneCourante = Lignes[i];
            if (!ImporterLigne(i + 2)) {
                if (t.isEditing())
                    t.cancel();
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        // The line being read is dropped; the rows posted before stay.
        if (t.isEditing())
            t.cancel();
        erreur(traduire(100222) + " : " + e.what());
        return false;
    }
}
