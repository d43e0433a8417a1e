// The column lists of the workbook and parameter tables, as built tables show
// them: names, types and sizes in order, then the labels, formats, tags and
// kinds that other code relies on.
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Expected columns in a compact form: "NAME:T" with T = I integer, F float,
// B Boolean, D date-time, S<n> text of n characters; a trailing "*" marks a
// calculated column. "P{a..b}S:T" expands to P a S ... P b S.
std::vector<std::string> expand(const std::string& columns)
{
    std::vector<std::string> out;
    std::istringstream in(columns);
    std::string item;
    while (in >> item) {
        const auto open = item.find('{');
        if (open == std::string::npos) {
            out.push_back(item);
            continue;
        }
        const auto dots = item.find("..", open);
        const auto close = item.find('}', dots);
        const int a = std::stoi(item.substr(open + 1, dots - open - 1));
        const int b = std::stoi(item.substr(dots + 2, close - dots - 2));
        for (int i = a; i <= b; ++i)
            out.push_back(item.substr(0, open) + std::to_string(i) + item.substr(close + 1));
    }
    return out;
}

std::string describe(const vx::Field& f)
{
    std::string t;
    switch (f.type()) {
    case vx::FieldType::Integer: t = "I"; break;
    case vx::FieldType::Float: t = "F"; break;
    case vx::FieldType::Boolean: t = "B"; break;
    case vx::FieldType::DateTime: t = "D"; break;
    case vx::FieldType::String: t = "S" + std::to_string(f.size()); break;
    }
    return f.name() + ":" + t + (f.kind() == vx::FieldKind::Calculated ? "*" : "");
}

std::vector<std::string> columns(const vx::Dataset& table)
{
    std::vector<std::string> out;
    for (int i = 0; i < table.fieldCount(); ++i)
        out.push_back(describe(table.field(i)));
    return out;
}

const char* kRation =
    "RAT_NORAT:I RAT_LIBELLE:S30 RAT_ESPECE:I RAT_TYPERAT:I RAT_DATERATION:D RAT_PARUPTODATE:B "
    "RAT_GROUPNUMBER:I RAT_GROUPLIBELLE:S30 RAT_GUID:S50 RAT_PARAMS{1..5}:S255 RAT_COMMENT:S255 "
    "RAT_PRINTCOMMENT:S255 RAT_CREATEUR:S50 RAT_DATECREATE:D RAT_MODIF:S50 RAT_DATEMODIF:D "
    "RAT_NBREANX:I RAT_PDSDEB:F RAT_PDSFIN:F RAT_PDSVIF:F RAT_GMQ:I RAT_GESTATION:F RAT_VELAGE:I "
    "RAT_NIV_ETABLE:I RAT_STADE_LACT:F RAT_ETATCORP:F RAT_PRODLAIT:F RAT_PDSVEAU:F RAT_ECARTETAT:F "
    "RAT_PROLIFICITE:F RAT_TB:F RAT_TP:F RAT_POURPRIM:F RAT_DUREE:I";

const char* kDetail =
    "DRA_ORDRE:I DRA_NORAT:I DRA_NOALI:I DRA_TYPE1LIGNE:I DRA_TYPE2LIGNE:I DRA_PARAMS{1..5}:S255 "
    "DRA_NOM:S50 DRA_CAT:S20 DRA_TYPE:S20 DRA_TYPSPE:S50 DRA_CALC:B DRA_KGMS:F DRA_KGMB:F DRA_NOMEL:I "
    "DRA_PCTMEL:F DRA_COUT{1..3}:F DRA_PMS:F DRA_UEL:F DRA_UEB:F DRA_UEM:F DRA_UFL:F DRA_UFV:F "
    "DRA_PDIN:F DRA_PDIE:F DRA_PDIA:F DRA_IFIB:F DRA_LC:F DRA_CELLBRUTE:F DRA_NDF:F DRA_LIGNINE:F "
    "DRA_AMIDRUMEN:F DRA_AMIDINTES:F DRA_AMIDSOLUBLE:F DRA_AMIDTOT:F DRA_SUCRE:F DRA_AMIDSUCRE:F* "
    "DRA_AG:F DRA_AGSATURE:F DRA_AGMONO:F DRA_AGPOLY:F DRA_AGINSATURES:F* DRA_AGLIBRE:F* DRA_AGPIL:F* "
    "DRA_AGMIL:F* DRA_MATGRA:F DRA_MATGRALIBRE:F DRA_IT3:F DRA_CALCAUTOIT3:B DRA_AGE:F "
    "DRA_CALCAUTOAGE:B DRA_C160:F DRA_C181:F DRA_C182:F DRA_C183:F DRA_MAT:F DRA_LYSDI:F DRA_METDI:F "
    "DRA_PHEDI:F DRA_HISDI:F DRA_LEUDI:F DRA_THRDI:F DRA_ARGDI:F DRA_PR:F DRA_CATOT:F DRA_CACAR:F "
    "DRA_CADIG:F DRA_PTOT:F DRA_PCAR:F DRA_PDIG:F DRA_MGTOT:F DRA_MGCAR:F DRA_MGDIG:F DRA_NATOT:F "
    "DRA_NACAR:F DRA_NADIG:F DRA_S:F DRA_KTOT:F DRA_KCAR:F DRA_KDIG:F DRA_CLTOT:F DRA_CLCAR:F "
    "DRA_CLDIG:F DRA_BIOPH:F* DRA_ZN:F DRA_CU:F DRA_SE:F DRA_I:F DRA_CO:F DRA_MN:F DRA_FE:F DRA_MO:F "
    "DRA_MM:F DRA_AGV:F DRA_PECTINES:F DRA_PA:F DRA_PT:F DRA_PTM:F DRA_CALCAUTOPA:B DRA_VITB1:F "
    "DRA_VITA:F DRA_VITD:F DRA_VITE:F DRA_VAL{1..15}:F DRA_LINKEDFILE:S255 DRA_AUTOUPDATE:B "
    "DRA_TOUPDATE:B DRA_READONLY:B DRA_PERTES:F DRA_PCTMB:F DRA_KGMSDIST:F DRA_KGMBDIST:F "
    "DRA_KGMSLOT:F DRA_KGMBLOT:F DRA_KGMSDUREE:F DRA_KGMBDUREE:F DRA_DENSITEMS:F DRA_DENSITEMB:F "
    "DRA_VOLUME:F DRA_OPTIGUID:S50 DRA_OPTIVERSION:S10 DRA_OPTIIDFICH:S50 DRA_OPTICALC:B "
    "DRA_OPTISTATE:I DRA_OPTIQTEMAX:F DRA_OPTIQTEMIN:F DRA_OPTICOUTCONT:F DRA_OPTICOUTINT:F "
    "DRA_OPTIMININC:F DRA_OPTIMARGE:F DRA_OPTITYPEMARGE:S10 DRA_OPTIPXVENTE:F DRA_OPTIADJUV:S20 "
    "DRA_OPTIPROTTAN:B DRA_OPTIUNITE:S10 DRA_OPTIDELTAPRIX:F DRA_SELECTED:B";

const char* kCumul =
    "CRA_ORDRE:I CRA_NORAT:I CRA_VIDE0:S1 CRA_NOMCUMUL:S30 CRA_KGMS:F CRA_KGMB:F CRA_KGCC:F "
    "CRA_COUT{1..3}:F CRA_PMS:F CRA_UEL:F CRA_UEB:F CRA_UEM:F CRA_UFL:F CRA_UFV:F CRA_PDIN:F "
    "CRA_PDIE:F CRA_PDIA:F CRA_PDINE:F CRA_IFIB:F CRA_LC:F CRA_CELLBRUTE:F CRA_NDF:F CRA_LIGNINE:F "
    "CRA_AMIDRUMEN:F CRA_AMIDINTES:F CRA_AMIDSOLUBLE:F CRA_AMIDTOT:F CRA_SUCRE:F CRA_AMIDSUCRE:F "
    "CRA_AG:F CRA_AGSATURE:F CRA_AGMONO:F CRA_AGPOLY:F CRA_AGINSATURES:F CRA_AGLIBRE:F CRA_AGPIL:F "
    "CRA_AGMIL:F CRA_MATGRA:F CRA_MATGRALIBRE:F CRA_IT3:F CRA_AGE:F CRA_C160:F CRA_C181:F CRA_C182:F "
    "CRA_C183:F CRA_MAT:F CRA_LYSDI:F CRA_METDI:F CRA_PHEDI:F CRA_HISDI:F CRA_LEUDI:F CRA_THRDI:F "
    "CRA_ARGDI:F CRA_PR:F CRA_CATOT:F CRA_CACAR:F CRA_CADIG:F CRA_CAKG:F CRA_PTOT:F CRA_PCAR:F "
    "CRA_PDIG:F CRA_PKG:F CRA_MGTOT:F CRA_MGCAR:F CRA_MGDIG:F CRA_NATOT:F CRA_NACAR:F CRA_NADIG:F "
    "CRA_S:F CRA_KTOT:F CRA_KCAR:F CRA_KDIG:F CRA_CLTOT:F CRA_CLCAR:F CRA_CLDIG:F CRA_BIOPH:F* "
    "CRA_ZN:F CRA_CU:F CRA_SE:F CRA_I:F CRA_CO:F CRA_MN:F CRA_FE:F CRA_MO:F CRA_MM:F CRA_AGV:F "
    "CRA_PECTINES:F CRA_PA:F CRA_PT:F CRA_PTM:F CRA_VITB1:F CRA_VITA:F CRA_VITD:F CRA_VITE:F "
    "CRA_VAL{1..15}:F";

const char* kResultat = "RES_NORAT:I RES_ORDRE:I RES_LIBELLE:S30 RES_VALEUR:F";
const char* kParamRation = "PAR_NORAT:I PAR_ID:S30 PAR_VALEUR:S50 PAR_CODETYPE:I";
const char* kParametres =
    "PAR_ID:S30 PAR_NUM:I PAR_NOMCOURT:S30 PAR_NOMLONG:S60 PAR_FORMULE:S255 PAR_LONGMAX:S255 "
    "PAR_DECIMALES:S255 PAR_BORNEINF:S255 PAR_BORNESUP:S255 PAR_MIN:S255 PAR_MAX:S255 PAR_RECOM:S255 "
    "PAR_CAR:S255 PAR_TOX:S255 PAR_POIDS_MM:S255 PAR_POIDS_CT:S255 PAR_TYPE:S30 PAR_POS:I PAR_LARG:I "
    "PAR_CODETYPE:I PAR_TAG:S30 PAR_FILE:I";

struct TableCase {
    const char* name;
    std::function<std::unique_ptr<vx::Dataset>()> make;
    const char* expected;
    std::size_t count;
};

TEST(TableFields, EveryTableHasItsColumnsInOrder)
{
    const TableCase cases[] = {
        {"ration", [] { return std::make_unique<TRatFichierRation>(); }, kRation, 38},
        {"detail", [] { return std::make_unique<TRatFichierDetailRation>(); }, kDetail, 156},
        {"cumul", [] { return std::make_unique<TRatFichierCumulRation>(); }, kCumul, 111},
        {"resultat", [] { return std::make_unique<TRatFichierResultatRation>(); }, kResultat, 4},
        {"param ration", [] { return std::make_unique<TRatFichierParamRation>(); }, kParamRation, 4},
        {"parametres", [] { return std::make_unique<TRatParametres>(); }, kParametres, 22},
    };
    for (const auto& c : cases) {
        const auto table = c.make();
        const auto expected = expand(c.expected);
        EXPECT_EQ(expected.size(), c.count) << c.name;
        EXPECT_EQ(columns(*table), expected) << c.name;
    }
}

TEST(TableFields, LabelsFormatsAndTagsThatCallersUse)
{
    TRatFichierRation ration;
    EXPECT_EQ(ration.fieldByName("RAT_NORAT").displayLabel(), "N° ration");
    EXPECT_EQ(ration.fieldByName("RAT_PROLIFICITE").displayLabel(), "Prolificité  ");
    EXPECT_EQ(ration.fieldByName("RAT_STADE_LACT").displayLabel(), "Epoque de vélage");
    EXPECT_EQ(ration.fieldByName("RAT_GUID").displayLabel(), "RAT_GUID"); // no label: the name

    TRatFichierDetailRation detail;
    const std::string f2 = "#,###,##0.00;- #,###,##0.00;0.00";
    EXPECT_EQ(detail.fieldByName("DRA_KGMS").displayFormat(), f2);
    EXPECT_EQ(detail.fieldByName("DRA_KGMS").editFormat(), "######0.00;-######0.00;0.00");
    EXPECT_EQ(detail.fieldByName("DRA_PMS").displayFormat(), "#,###,##0.0;- #,###,##0.0;0.0");
    EXPECT_EQ(detail.fieldByName("DRA_PDIN").displayFormat(), "#,###,##0;- #,###,##0;0");
    EXPECT_EQ(detail.fieldByName("DRA_CALCAUTOIT3").displayFormat(), ""); // a format on a Boolean has no effect
    for (const char* name : {"DRA_NOALI", "DRA_TYPE1LIGNE", "DRA_TYPE2LIGNE", "DRA_NOM", "DRA_CALC"})
        EXPECT_EQ(detail.fieldByName(name).tag(), 1) << name;
    EXPECT_EQ(detail.fieldByName("DRA_KGMS").tag(), 0);

    TRatFichierCumulRation cumul;
    EXPECT_EQ(cumul.fieldByName("CRA_VIDE0").tag(), 1);
    EXPECT_EQ(cumul.fieldByName("CRA_NOMCUMUL").tag(), 1);
    EXPECT_EQ(cumul.fieldByName("CRA_PDIA").displayFormat(), "#,###,##0;- #,###,##0;0");

    TRatFichierResultatRation resultat;
    EXPECT_EQ(resultat.fieldByName("RES_VALEUR").displayLabel(), "Valeur");

    TRatParametres parametres;
    EXPECT_EQ(parametres.fieldByName("PAR_FILE").displayLabel(), "Système");
    EXPECT_EQ(parametres.fieldByName("PAR_RECOM").displayLabel(), "Valeur recommandée");
}

TEST(TableFields, TextLongerThanItsColumnIsCut)
{
    TRatFichierRation ration;
    ration.open();
    ration.append();
    ration.fieldByName("RAT_LIBELLE").setAsString(std::string(40, 'x'));
    ration.post();
    EXPECT_EQ(ration.fieldByName("RAT_LIBELLE").asString(), std::string(30, 'x'));
}

} // namespace
