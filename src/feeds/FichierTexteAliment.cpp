#include "feeds/FichierTexteAliment.h"

#include "core/RatApplication.h"
#include "feeds/FeedFields.h"
#include "feeds/FeedValues.h"
#include "feeds/RatFichierAliment.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <exception>

namespace {

bool optionnel(std::string_view nom)
{
    if (!RatApp || nom == "ALI_AMIDTOT" || nom.size() < 4)
        return false;
    const std::string_view court = nom.substr(4);
    return std::find(RatApp->ChampsOptionnels.begin(), RatApp->ChampsOptionnels.end(), court) !=
           RatApp->ChampsOptionnels.end();
}

bool contientEchappement(std::string_view t)
{
    return t.find("#RC") != std::string_view::npos || t.find("#LF") != std::string_view::npos ||
           t.find("#TAB") != std::string_view::npos;
}

std::string TexteValeurExportee(std::string_view texte)
{
    // Old files hold a text as it stands, with its line breaks and tabs escaped;
    // only a text that would not read back so is quoted.
    const bool citer = texte.find(';') != std::string_view::npos || texte.find('"') != std::string_view::npos ||
                       contientEchappement(texte);
    std::string out;
    out.reserve(texte.size() + 2);
    if (citer)
        out += '"';
    for (char c : texte) {
        switch (c) {
        case '\r': out += "#RC"; break;
        case '\n': out += "#LF"; break;
        case '\t': out += "#TAB"; break;
        case '"': out += "\"\""; break; // only ever inside quotes
        case '#':
            // Inside quotes "##" stands for "#", so that "#RC" typed in a text stays text.
            out += citer ? "##" : "#";
            break;
        default: out += c;
        }
    }
    if (citer)
        out += '"';
    return out;
}

std::string valeur(const vx::Dataset& t, int index)
{
    const vx::Field& f = t.field(index);
    if (index == feedfield::BIOPH) {
        auto val = [&t](const char* nom) { return t.fieldByName(nom).asFloat(); }; // empty reads 0
        return vx::floatToStr(BilanCationAnion(val("ALI_NATOT"), val("ALI_KTOT"), val("ALI_CLTOT"), val("ALI_S")));
    }
    if (f.isNull())
        return {};
    switch (f.type()) {
    case vx::FieldType::String: return TexteValeurExportee(f.asString());
    case vx::FieldType::Integer: return std::to_string(f.asInteger());
    case vx::FieldType::Boolean: return f.asBoolean() ? "Vrai" : "Faux";
    default: return vx::floatToStr(f.asFloat());
    }
}

void ajouterLigne(std::string& sortie, std::string_view ligne)
{
    sortie += vx::utf8ToCp1252(ligne);
    sortie += "\r\n";
}

} // namespace

std::vector<int> ColonnesTexteAliment()
{
    std::vector<int> colonnes{feedfield::NO};
    for (std::size_t i = 1; i + 1 < kFeedFieldCount; ++i) {
        const std::string_view nom = feedField(i).name;
        if (optionnel(nom))
            continue;
        colonnes.push_back(int(i));
        if (nom == "ALI_VAL15")
            break;
    }
    return colonnes;
}

bool ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier)
{
    try {
        const std::vector<int> colonnes = ColonnesTexteAliment();
        std::string sortie;
        const std::size_t separateurs = std::size_t(std::max(0, Table.fieldCount() - 2));
        ajouterLigne(sortie, std::string(NomProduitTexteAliment) + std::string(separateurs, ';'));
        std::string ligne;
        for (int c : colonnes) {
            if (!ligne.empty())
                ligne += ';';
            ligne += Table.field(c).name();
        }
        ajouterLigne(sortie, ligne);

        if (!Table.active())
            return false;
        Table.disableControls();
        const vx::Bookmark position = Table.bookmark();
        try {
            for (Table.first(); !Table.eof(); Table.next()) {
                ligne.clear();
                bool premiere = true;
                for (int c : colonnes) {
                    if (!premiere)
                        ligne += ';';
                    premiere = false;
                    ligne += valeur(Table, c);
                }
                ajouterLigne(sortie, ligne);
            }
        } catch (...) {
            if (position)
                Table.gotoBookmark(position);
            Table.enableControls();
            throw;
        }
        if (position)
            Table.gotoBookmark(position);
        Table.enableControls();
        return vx::fs::writeFileAtomically(NomFichier, sortie, true);
    } catch (const std::exception&) {
        return false;
    }
}
