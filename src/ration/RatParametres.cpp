#include "ration/RatParametres.h"

#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/ParamFileText.h"
#include "ration/RatFieldHelpers.h"

#include <algorithm>
#include <charconv>

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Str("PAR_ID", 30, "Identifiant"),
    Int("PAR_NUM", "Numéro"),
    Str("PAR_NOMCOURT", 30, "Nom Court"),
    Str("PAR_NOMLONG", 60, "Nom long"),
    Str("PAR_FORMULE", 255, "Formule"),
    Str("PAR_LONGMAX", 255, "Long maxi"),
    Str("PAR_DECIMALES", 255, "Decimale"),
    Str("PAR_BORNEINF", 255, "Borne inférieure"),
    Str("PAR_BORNESUP", 255, "Borne supérieure"),
    Str("PAR_MIN", 255, "Valeur mini"),
    Str("PAR_MAX", 255, "Valeur maxi"),
    Str("PAR_RECOM", 255, "Valeur recommandée"),
    Str("PAR_CAR", 255, "Valeur carence"),
    Str("PAR_TOX", 255, "Valeur toxique"),
    Str("PAR_POIDS_MM", 255, "Poids min_max"),
    Str("PAR_POIDS_CT", 255, "Poids car_tox"),
    Str("PAR_TYPE", 30, "Type"),
    Int("PAR_POS", "Position"),
    Int("PAR_LARG", "Largeur"),
    Int("PAR_CODETYPE", "Code Type"),
    Str("PAR_TAG", 30, "Tag"),
    Int("PAR_FILE", "Système"),
};
static_assert(std::size(kFields) == 22);

constexpr int kColPAR_FILE = 21;

// Decimal integer with an optional sign, within 32 bits; blanks around allowed.
bool lireEntier(std::string_view s, std::int32_t& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A linked file is named by its base name only; anything that would leave the
// parameter folder is refused.
bool nomDeBaseSur(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos && name != "."
        && name != "..";
}

} // namespace

TRatParametres::TRatParametres()
{
    InitialiseFields(Fields());
    vx::Field& parFile = field(kColPAR_FILE);
    vx::Field& codeType = fieldByName("PAR_CODETYPE");
    onFilterRecord = [this, &parFile, &codeType](vx::Dataset&, bool& accept) {
        accept = true;
        const int origine = parFile.asInteger(); // empty counts as the user file
        if (SystemeSeul)
            accept = origine >= OrigineSysteme && origine <= OrigineLien2;
        else if (UtilisateurSeul)
            accept = origine == OrigineUtilisateur;
        if (CodeTypeFiltre != -1)
            accept = accept && !codeType.isNull() && codeType.asInteger() == CodeTypeFiltre;
    };
}

std::span<const TFieldStruct> TRatParametres::Fields()
{
    return kFields;
}

void TRatParametres::SignalerFichier(int TexteId, const std::string& Fichier) const
{
    if (Signaleur) {
        Signaleur(TexteId, Fichier);
        return;
    }
    // Caption 100006, the text then the path.
    vx::ui::ui().message(Texte(TexteId) + Fichier, vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
}

std::string TRatParametres::NomFichier(std::string_view Extension) const
{
    return RepertoireSource + "RA" + std::to_string(TypeRation) + std::string(Extension);
}

bool TRatParametres::ReadParamText(std::string_view Plain, int Origine, std::string* Erreur)
{
    const char separateur = vx::FormatSettings::decimalSeparator();
    const auto records = paramtext::splitRecords(Plain);
    const int colonnes = fieldCount();
    vx::Field& parFile = field(kColPAR_FILE);
    disableControls();
    bool ok = true;
    for (std::size_t r = 0; r < records.size() && ok; ++r) {
        const auto& values = records[r];
        if (int(values.size()) > colonnes) {
            if (Erreur)
                *Erreur = "record " + std::to_string(r + 1) + " has " + std::to_string(values.size())
                    + " values for " + std::to_string(colonnes) + " columns";
            ok = false;
            break;
        }
        if (!append()) {
            ok = false;
            break;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            vx::Field& f = field(int(i));
            const std::string value = paramtext::adaptDecimalSeparator(values[i], separateur);
            if (f.type() == vx::FieldType::Integer) {
                std::int32_t n = 0;
                if (value.empty()) {
                    f.clear();
                } else if (lireEntier(value, n)) {
                    f.setAsInteger(n);
                } else if (i + 1 < values.size()) {
                    // A value followed by a TAB that does not fit its column is dropped.
                    f.clear();
                } else {
                    if (Erreur)
                        *Erreur = "record " + std::to_string(r + 1) + ": \"" + vx::cp1252ToUtf8(value)
                            + "\" is not a number for " + f.name();
                    ok = false;
                    break;
                }
            } else {
                f.setAsString(vx::cp1252ToUtf8(value));
            }
        }
        if (!ok) {
            cancel();
            break;
        }
        parFile.setAsInteger(Origine);
        if (!post()) {
            cancel();
            ok = false;
        }
    }
    enableControls();
    return ok;
}

bool TRatParametres::ReadParamFile(const std::string& FileName, int Origine)
{
    if (!vx::fs::fileExists(FileName)) {
        SignalerFichier(100039, FileName);
        return false;
    }
    const auto contenu = vx::fs::readFile(FileName);
    if (!contenu) {
        SignalerFichier(100040, FileName);
        return false;
    }
    if (!ReadParamText(UnscrambleParamFile(*contenu), Origine)) {
        SignalerFichier(100040, FileName);
        return false;
    }
    return true;
}

bool TRatParametres::LoadParametres()
{
    const std::string userFile = NomFichier(".par");
    if (TypeRation == TypeRationGeneral && !vx::fs::fileExists(userFile)) {
        SignalerFichier(100039, userFile);
        return true;
    }
    if (!ReadParamFile(userFile, OrigineUtilisateur))
        return false;
    if (TypeRation == TypeRationGeneral) {
        MarkLoaded();
        return true;
    }
    const bool systemOk = ReadParamFile(NomFichier(".syr"), OrigineSysteme);
    MarkLoaded();
    if (!systemOk)
        return false;

    // Linked common files, posted after MarkLoaded: the table then counts as
    // modified and is written back, user records unchanged, at the next save.
    const char* liens[] = {"SysLinkedTo1", "SysLinkedTo2"};
    for (int i = 0; i < 2; ++i) {
        if (!locate("PAR_ID", vx::Variant(std::string(liens[i]))))
            break;
        const std::string base = fieldByName("PAR_FORMULE").asString();
        if (base.empty())
            break;
        const std::string nom = RepertoireSource + vx::utf8ToCp1252(base) + ".syr";
        if (!nomDeBaseSur(base)) {
            SignalerFichier(100040, nom);
            return false;
        }
        if (!ReadParamFile(nom, OrigineLien1 + i))
            return false;
    }
    return true;
}

std::string TRatParametres::UserRecordsText()
{
    checkBrowseMode();
    struct Ligne {
        std::int32_t num;
        bool numVide;
        std::string texte;
    };
    std::vector<Ligne> lignes;

    // Every user record is written, whatever filter a caller left on.
    {
        vx::FilterLifted toutes(*this, {.keepPosition = true, .refreshViews = false});
        vx::Field& parId = field(0);
        vx::Field& parNum = field(1);
        vx::Field& parFile = field(kColPAR_FILE);
        for (first(); !eof(); next()) {
            if (parFile.asInteger() != OrigineUtilisateur || parId.asString().empty())
                continue;
            std::vector<std::string> values;
            for (int i = 0; i < ColonnesFichier; ++i) {
                const vx::Field& f = field(i);
                values.push_back(f.isNull() ? std::string() : vx::utf8ToCp1252(f.asString()));
            }
            lignes.push_back({parNum.asInteger(), parNum.isNull(), paramtext::joinRecord(values)});
        }
    }

    // Sorted on PAR_NUM, empty numbers first, ties in table order.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne& a, const Ligne& b) {
        if (a.numVide != b.numVide)
            return a.numVide;
        return !a.numVide && a.num < b.num;
    });
    std::vector<std::string> noms;
    for (int i = 0; i < ColonnesFichier; ++i)
        noms.push_back(field(i).name());
    std::string plain = paramtext::joinRecord(noms);
    for (const auto& l : lignes)
        plain += l.texte;
    return plain;
}

bool TRatParametres::FichierUtilisateurIdentique(const std::string& Texte) const
{
    const auto contenu = vx::fs::readFile(NomFichier(".par"));
    if (!contenu)
        return false;
    // The file read as the set was, so that both texts take the same form.
    TRatParametres lu;
    lu.open();
    return lu.ReadParamText(UnscrambleParamFile(*contenu), OrigineUtilisateur) && lu.UserRecordsText() == Texte;
}

bool TRatParametres::SaveParametres()
{
    if (!ModifiedSinceLastSave())
        return true;
    const std::string texte = UserRecordsText();
    // Linked files read after loading, or edits put back, mark the set modified
    // with the user records as the file holds them: the file is left as it is,
    // its date and no ".bak" of it made.
    if (!FichierUtilisateurIdentique(texte)) {
        const std::string contenu = ScrambleText(texte) + std::string(paramtext::LineEnd);
        if (!vx::fs::writeFileAtomically(NomFichier(".par"), contenu, true))
            return false;
    }
    MarkLoaded();
    return true;
}

void TRatParametres::SetParamFilter(bool Systeme, bool Utilisateur, int CodeType, std::string_view SortField)
{
    SystemeSeul = Systeme;
    UtilisateurSeul = Utilisateur;
    CodeTypeFiltre = CodeType;
    // Switching off then on makes the new criteria apply at once.
    setFiltered(false);
    setFiltered(true);
    if (!SortField.empty())
        sortOn(SortField);
    first();
}

void TRatParametres::ResetParamFilter()
{
    setFiltered(false);
    first();
    SystemeSeul = false;
    UtilisateurSeul = false;
    CodeTypeFiltre = -1;
}

TFiltreParametres::TFiltreParametres(TRatParametres& p)
    : m_p(p), m_filtre(p.filtered()), m_systeme(p.SystemeSeul), m_utilisateur(p.UtilisateurSeul),
      m_code(p.CodeTypeFiltre), m_position(p.bookmark())
{
}

TFiltreParametres::TFiltreParametres(TRatParametres& p, bool SystemeSeul, bool UtilisateurSeul, int CodeType,
                                     std::string_view SortField, Apres Fin)
    : TFiltreParametres(p)
{
    m_fin = Fin;
    m_p.SetParamFilter(SystemeSeul, UtilisateurSeul, CodeType, SortField);
}

TFiltreParametres::~TFiltreParametres()
{
    // A post or filter handler that throws here must not end the program.
    try {
        if (m_fin == Rendre && m_filtre)
            m_p.SetParamFilter(m_systeme, m_utilisateur, m_code, "");
        else
            m_p.ResetParamFilter();
        if (m_fin == Rendre)
            m_p.gotoBookmark(m_position);
    } catch (...) {
    }
}

std::string GetParamField(vx::Dataset* Table, std::string_view PAR_ID, std::string_view FieldName)
{
    if (!Table || !Table->active())
        return {};
    const vx::Field* f = Table->findField(FieldName);
    if (!f || !Table->locate("PAR_ID", vx::Variant(std::string(PAR_ID))))
        return {};
    return f->isNull() ? std::string() : f->asString();
}

double GetParamFormuleValue(vx::Dataset* Table, std::string_view PAR_ID)
{
    if (!Table || !Table->active())
        return 0;
    Table->first();
    const std::string formule = GetParamField(Table, PAR_ID, "PAR_FORMULE");
    double value = 0;
    return vx::tryStrToFloat(formule, value) ? value : 0;
}

std::string UnscrambleParamFile(std::string_view Contenu)
{
    return UnscrambleText(Contenu.substr(0, Contenu.find_first_of("\r\n")));
}

std::string ParamFileToText(std::string_view Contenu)
{
    return paramtext::toLines(UnscrambleParamFile(Contenu));
}

std::string ParamTextToFile(std::string_view Lignes)
{
    return ScrambleText(paramtext::fromLines(Lignes)) + std::string(paramtext::LineEnd);
}

bool ExportParamFile(const std::string& Source, const std::string& Destination)
{
    const auto contenu = vx::fs::readFile(Source);
    return contenu && vx::fs::writeFileAtomically(Destination, ParamFileToText(*contenu), false);
}

bool ImportParamFile(const std::string& Source, const std::string& Destination)
{
    const auto lignes = vx::fs::readFile(Source);
    return lignes && vx::fs::writeFileAtomically(Destination, ParamTextToFile(*lignes), true);
}

std::string GetWindowsTempPath()
{
    return vx::fs::systemTempDirectory();
}
