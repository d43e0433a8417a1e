#include "ration/WorkbookLayout.h"

#include <stdexcept>

namespace {

using E = WbEncoding;

WbLayout makeRation32()
{
    return wbBuildLayout("3.2", WbRecordKind::Ration, 2200, {
        {E::Int32, 0, 0, {"RAT_NORAT"}},
        {E::Text, 4, 30, {"RAT_LIBELLE"}},
        {E::Int32, 36, 0, {"RAT_ESPECE", "RAT_TYPERAT"}},
        {E::Date, 48, 0, {"RAT_DATERATION"}},
        {E::Int32, 56, 0, {"RAT_GROUPNUMBER"}},
        {E::Text, 60, 30, {"RAT_GROUPLIBELLE"}},
        {E::Text, 91, 50, {"RAT_GUID"}},
        {E::Text, 142, 255, {"RAT_PARAMS1", "RAT_PARAMS2", "RAT_PARAMS3", "RAT_PARAMS4", "RAT_PARAMS5",
                             "RAT_COMMENT", "RAT_PRINTCOMMENT"}},
        {E::Text, 1934, 50, {"RAT_CREATEUR"}},
        {E::Date, 1992, 0, {"RAT_DATECREATE"}},
        {E::Text, 2000, 50, {"RAT_MODIF"}},
        {E::Date, 2056, 0, {"RAT_DATEMODIF"}},
        {E::Int32, 2064, 0, {"RAT_NBREANX"}},
        {E::Float64, 2072, 0, {"RAT_PDSDEB", "RAT_PDSFIN", "RAT_PDSVIF"}},
        {E::Int32, 2096, 0, {"RAT_GMQ", "RAT_VELAGE", "RAT_NIV_ETABLE"}},
        {E::Float64, 2112, 0, {"RAT_GESTATION", "RAT_STADE_LACT", "RAT_ETATCORP", "RAT_PRODLAIT", "RAT_PDSVEAU",
                               "RAT_ECARTETAT", "RAT_PROLIFICITE", "RAT_TB", "RAT_TP", "RAT_POURPRIM",
                               "RAT_DUREE"}},
    });
}

WbLayout makeLigneCourant()
{
    return wbBuildLayout("3.0", WbRecordKind::Ligne, 2864, {
        {E::Int32, 0, 0, {"DRA_ORDRE", "DRA_NORAT", "DRA_NOALI", "DRA_TYPE1LIGNE", "DRA_TYPE2LIGNE"}},
        {E::Text, 20, 255, {"DRA_PARAMS1", "DRA_PARAMS2", "DRA_PARAMS3", "DRA_PARAMS4", "DRA_PARAMS5"}},
        {E::Text, 1300, 50, {"DRA_NOM"}},
        {E::Boolean, 1351, 0, {"DRA_CALC"}},
        {E::Text, 1352, 20, {"DRA_TYPE"}},
        {E::Float64, 1376, 0, {"DRA_KGMS", "DRA_KGMB", "DRA_PMS"}},
        {E::Int32, 1400, 0, {"DRA_NOMEL"}},
        {E::Float64, 1408, 0, {
            "DRA_PCTMEL", "DRA_UEL", "DRA_UEB", "DRA_UEM", "DRA_UFL", "DRA_UFV", "DRA_PDIN", "DRA_PDIE",
            "DRA_PDIA", "DRA_COUT1", "DRA_COUT2", "DRA_COUT3", "DRA_IFIB", "DRA_LC", "DRA_CELLBRUTE", "DRA_NDF",
            "DRA_LIGNINE", "DRA_AG", "DRA_AGMONO", "DRA_AGSATURE", "DRA_AGPOLY", "DRA_MATGRA",
            "DRA_MATGRALIBRE", "DRA_IT3", "DRA_AGE", "DRA_C160", "DRA_C181", "DRA_C182", "DRA_C183",
            "DRA_AMIDINTES", "DRA_AMIDSOLUBLE", "DRA_AMIDRUMEN", "DRA_AMIDTOT", "DRA_SUCRE", "DRA_MAT",
            "DRA_LYSDI", "DRA_METDI", "DRA_PHEDI", "DRA_HISDI", "DRA_LEUDI", "DRA_THRDI", "DRA_ARGDI", "DRA_PR",
            "DRA_I", "DRA_CO", "DRA_MN", "DRA_FE", "DRA_MO", "DRA_MM", "DRA_AGV", "DRA_PECTINES", "DRA_PA",
            "DRA_PT", "DRA_PTM", "DRA_VITB1", "DRA_CATOT", "DRA_CACAR", "DRA_CADIG", "DRA_PTOT", "DRA_PCAR",
            "DRA_PDIG", "DRA_KTOT", "DRA_KCAR", "DRA_KDIG", "DRA_MGTOT", "DRA_MGCAR", "DRA_MGDIG", "DRA_NATOT",
            "DRA_NACAR", "DRA_NADIG", "DRA_S", "DRA_ZN", "DRA_CU", "DRA_SE", "DRA_CLTOT", "DRA_CLCAR",
            "DRA_CLDIG", "DRA_VITA", "DRA_VITD", "DRA_VITE"}},
        {E::Text, 2048, 100, {"DRA_TYPSPE"}},
        {E::Float64, 2152, 0, {"DRA_VAL1", "DRA_VAL2", "DRA_VAL3", "DRA_VAL4", "DRA_VAL5", "DRA_VAL6", "DRA_VAL7",
                               "DRA_VAL8", "DRA_VAL9", "DRA_VAL10", "DRA_VAL11", "DRA_VAL12", "DRA_VAL13",
                               "DRA_VAL14", "DRA_VAL15"}},
        {E::Text, 2272, 255, {"DRA_LINKEDFILE"}},
        {E::Boolean, 2528, 0, {"DRA_AUTOUPDATE", "DRA_READONLY", "DRA_CALCAUTOPA", "DRA_CALCAUTOIT3",
                               "DRA_CALCAUTOAGE"}},
        {E::Float64, 2536, 0, {"DRA_PERTES", "DRA_PCTMB", "DRA_KGMSDIST", "DRA_KGMBDIST", "DRA_KGMSLOT",
                               "DRA_KGMBLOT", "DRA_KGMSDUREE", "DRA_KGMBDUREE", "DRA_DENSITEMS", "DRA_DENSITEMB",
                               "DRA_VOLUME"}},
        {E::Text, 2624, 50, {"DRA_OPTIGUID"}},
        {E::Text, 2675, 10, {"DRA_OPTIVERSION"}},
        {E::Text, 2686, 50, {"DRA_OPTIIDFICH"}},
        {E::Boolean, 2737, 0, {"DRA_OPTICALC"}},
        {E::Int32, 2740, 0, {"DRA_OPTISTATE"}},
        {E::Float64, 2744, 0, {"DRA_OPTIQTEMAX", "DRA_OPTIQTEMIN", "DRA_OPTICOUTCONT", "DRA_OPTICOUTINT"}},
        {E::Boolean, 2776, 0, {"DRA_SELECTED"}},
        {E::Float64, 2784, 0, {"DRA_OPTIDELTAPRIX", "DRA_OPTIMININC", "DRA_OPTIMARGE", "DRA_OPTIPXVENTE"}},
        {E::Text, 2816, 10, {"DRA_OPTIUNITE", "DRA_OPTITYPEMARGE"}},
        {E::Text, 2838, 20, {"DRA_OPTIADJUV"}},
        {E::Boolean, 2859, 0, {"DRA_OPTIPROTTAN"}},
    });
}

WbLayout makeCumulCourant()
{
    return wbBuildLayout("3.0", WbRecordKind::Cumul, 896, {
        {E::Int32, 0, 0, {"CRA_ORDRE", "CRA_NORAT"}},
        {E::Text, 8, 1, {"CRA_VIDE0"}},
        {E::Text, 10, 30, {"CRA_NOMCUMUL"}},
        {E::Float64, 48, 0, {
            "CRA_KGMS", "CRA_KGMB", "CRA_KGCC", "CRA_PMS", "CRA_UEL", "CRA_UEB", "CRA_UEM", "CRA_UFL", "CRA_UFV",
            "CRA_PDIN", "CRA_PDIE", "CRA_PDIA", "CRA_PDINE", "CRA_COUT1", "CRA_COUT2", "CRA_COUT3", "CRA_IFIB",
            "CRA_LC", "CRA_CELLBRUTE", "CRA_NDF", "CRA_LIGNINE", "CRA_AG", "CRA_AGSATURE", "CRA_AGMONO",
            "CRA_AGPOLY", "CRA_AGINSATURES", "CRA_AGLIBRE", "CRA_AGMIL", "CRA_AGPIL", "CRA_MATGRA",
            "CRA_MATGRALIBRE", "CRA_IT3", "CRA_AGE", "CRA_C160", "CRA_C181", "CRA_C182", "CRA_C183",
            "CRA_AMIDRUMEN", "CRA_AMIDINTES", "CRA_AMIDSOLUBLE", "CRA_AMIDTOT", "CRA_SUCRE", "CRA_AMIDSUCRE",
            "CRA_MAT", "CRA_LYSDI", "CRA_METDI", "CRA_PHEDI", "CRA_HISDI", "CRA_LEUDI", "CRA_THRDI", "CRA_ARGDI",
            "CRA_PR", "CRA_I", "CRA_CO", "CRA_MN", "CRA_FE", "CRA_MO", "CRA_MM", "CRA_AGV", "CRA_PECTINES",
            "CRA_PA", "CRA_PT", "CRA_PTM", "CRA_VITB1", "CRA_CATOT", "CRA_CACAR", "CRA_CADIG", "CRA_CAKG",
            "CRA_PTOT", "CRA_PCAR", "CRA_PDIG", "CRA_PKG", "CRA_KTOT", "CRA_KCAR", "CRA_KDIG", "CRA_MGTOT",
            "CRA_MGCAR", "CRA_MGDIG", "CRA_NATOT", "CRA_NACAR", "CRA_NADIG", "CRA_S", "CRA_ZN", "CRA_CU",
            "CRA_SE", "CRA_CLTOT", "CRA_CLCAR", "CRA_CLDIG", "CRA_VITA", "CRA_VITD", "CRA_VITE", "CRA_VAL1",
            "CRA_VAL2", "CRA_VAL3", "CRA_VAL4", "CRA_VAL5", "CRA_VAL6", "CRA_VAL7", "CRA_VAL8", "CRA_VAL9",
            "CRA_VAL10", "CRA_VAL11", "CRA_VAL12", "CRA_VAL13", "CRA_VAL14", "CRA_VAL15"}},
    });
}

WbLayout makeResultat()
{
    return wbBuildLayout("*", WbRecordKind::Resultat, 48, {
        {E::Int32, 0, 0, {"RES_NORAT", "RES_ORDRE"}},
        {E::Text, 8, 30, {"RES_LIBELLE"}},
        {E::Float64, 40, 0, {"RES_VALEUR"}},
    });
}

WbLayout makeParametre()
{
    return wbBuildLayout("*", WbRecordKind::Parametre, 112, {
        {E::Int32, 0, 0, {"PAR_NORAT"}},
        {E::Text, 4, 50, {"PAR_ID", "PAR_VALEUR"}},
        {E::Int32, 108, 0, {"PAR_CODETYPE"}},
    });
}

} // namespace

const WbField* WbLayout::find(std::string_view fieldName) const
{
    for (const auto& f : fields)
        if (fieldName == f.name)
            return &f;
    return nullptr;
}

int wbFieldWidth(const WbField& f)
{
    switch (f.encoding) {
    case E::Int32: return 4;
    case E::Float64:
    case E::Date: return 8;
    case E::Boolean: return 1;
    case E::Text: return f.capacity + 1;
    }
    return 0;
}

WbLayout wbBuildLayout(const char* name, WbRecordKind kind, int recordSize, const std::vector<WbRun>& runs)
{
    WbLayout layout{name, kind, recordSize, {}};
    int previousEnd = 0;
    for (const auto& run : runs) {
        int offset = run.offset;
        for (const char* fieldName : run.names) {
            WbField f{fieldName, run.encoding, std::uint16_t(offset), run.capacity};
            const int width = wbFieldWidth(f);
            // A table that overlaps or overruns its record is a programming error.
            if (offset < previousEnd || offset + width > recordSize)
                throw std::logic_error(std::string("workbook layout ") + name + ": " + fieldName + " misplaced");
            layout.fields.push_back(f);
            previousEnd = offset + width;
            offset += width;
        }
    }
    return layout;
}

const WbLayout& wbRationLayout32()
{
    static const WbLayout l = makeRation32();
    return l;
}
const WbLayout& wbLigneLayoutCourant()
{
    static const WbLayout l = makeLigneCourant();
    return l;
}
const WbLayout& wbCumulLayoutCourant()
{
    static const WbLayout l = makeCumulCourant();
    return l;
}
const WbLayout& wbResultatLayout()
{
    static const WbLayout l = makeResultat();
    return l;
}
const WbLayout& wbParametreLayout()
{
    static const WbLayout l = makeParametre();
    return l;
}

const char* const AnciensLibellesResultat[24] = {
    "VIDESANSRIEN", "Total MS (kg)", "% Capacité Ingestion", "GMQ permis (g)", "Indice de conso",
    "PDIN / UFV", "PDIE / UFV", "Lait permis (kg)", "Réserves (g/j)", "Ecart NEC (pt)", "Fourrage (kg MS)",
    "Concentrés (kg MB)", "Total MB (kg)", "LedActiviteRuminale", "LedActiviteIntestinale", "LedAcidesAmines",
    "LedMinerauxMajeurs", "LedOligoVitamines", "LedAutres", "PDIN / UFL", "PDIE / UFL", "CAR Ca Ration",
    "CAR P Ration", "CAR Mg Ration"};

const char* const AnciensLibellesCumul[8] = {
    "Apports Totaux/kg MS", "Apports Totaux/jour", "Recommandations/kg MS", "Recommandations/jour",
    "Ecart/kg MS", "Ecart/jour", "Lait Permis/animal/jour", "GMQ permis"};
