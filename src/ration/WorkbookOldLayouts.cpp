#include "ration/WorkbookOldLayouts.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

using E = EncodageAncien;

// One row of a layout table: fields that lie one after another (8 bytes apart
// for reals, 4 for integers, one byte for Booleans) and the offset of the first
// in each layout, -1 where the layout does not hold them.
template <std::size_t N>
struct Rangee {
    const char* Noms;
    E Encodage;
    int Capacite;
    std::array<int, N> Positions;
    bool EcritSeulement = false;
};

int largeur(E e, int capacite)
{
    switch (e) {
    case E::Entier: return 4;
    case E::Reel:
    case E::Date: return 8;
    case E::Booleen: return 1;
    case E::Texte: return capacite + 1;
    }
    return 0;
}

// Ration headers: 1.0, 1.1, 1.2, 1.3 (for 1.3-1.5), 1.6 (for 1.6-1.9), 2.0, 3.0, 3.1.
// A field stored with other encodings in other layouts has one row per encoding.
const Rangee<8> RangeesRation[] = {
    {"RAT_NORAT", E::Entier, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"RAT_LIBELLE", E::Texte, 30, {4, 4, 4, 4, 4, 4, 4, 4}},
    {"RAT_ESPECE", E::Entier, 0, {36, 36, 36, 36, 36, 36, 36, 36}},
    {"RAT_TYPERAT", E::Entier, 0, {40, 40, 40, 40, 40, 40, 40, 40}},
    {"RAT_DATERATION", E::Date, 0, {536, -1, 808, 808, 808, 816, 48, 48}},
    {"RAT_GROUPNUMBER", E::Entier, 0, {-1, -1, -1, 820, 816, 824, 56, 56}},
    {"RAT_GROUPLIBELLE", E::Texte, 30, {-1, -1, -1, 828, 824, 832, 60, 60}},
    {"RAT_GUID", E::Texte, 50, {-1, -1, -1, -1, -1, -1, 91, 91}},
    {"RAT_PARAMS1", E::Texte, 255, {-1, -1, -1, -1, -1, -1, 142, 142}},
    {"RAT_PARAMS2", E::Texte, 255, {-1, -1, -1, -1, -1, -1, 398, 398}},
    {"RAT_PARAMS3", E::Texte, 255, {-1, -1, -1, -1, -1, -1, 654, 654}},
    {"RAT_PARAMS4", E::Texte, 255, {-1, -1, -1, -1, -1, -1, 910, 910}},
    {"RAT_PARAMS5", E::Texte, 255, {-1, -1, -1, -1, -1, -1, 1166, 1166}},
    {"RAT_COMMENT", E::Texte, 255, {48, 48, 48, 48, 48, 48, 1422, 1422}},
    {"RAT_PRINTCOMMENT", E::Texte, 255, {-1, 304, 304, 304, 304, 304, 1678, 1678}},
    {"RAT_CREATEUR", E::Texte, 50, {304, 560, 560, 560, 560, 560, 1934, 1934}},
    {"RAT_DATECREATE", E::Date, 0, {360, 616, 616, 616, 616, 616, 1992, 1992}},
    {"RAT_MODIF", E::Texte, 50, {368, 624, 624, 624, 624, 624, 2000, 2000}},
    {"RAT_DATEMODIF", E::Date, 0, {424, 680, 680, 680, 680, 680, 2056, 2056}},
    {"RAT_NBREANX", E::Entier, 0, {528, 784, 800, 800, 800, 808, 2064, 2064}},
    {"RAT_PDSDEB", E::Reel, 0, {-1, -1, 696, 696, 696, 696, 2072, 2072}},
    {"RAT_PDSFIN", E::Reel, 0, {-1, -1, 704, 704, 704, 704, 2080, 2080}},
    {"RAT_PDSVIF", E::Reel, 0, {432, 688, 688, 688, 688, 688, 2088, 2088}},
    {"RAT_GMQ", E::Reel, 0, {440, -1, -1, -1, -1, -1, -1, -1}},
    {"RAT_GMQ", E::Entier, 0, {-1, 696, 712, 712, 712, 712, 2096, 2096}},
    {"RAT_VELAGE", E::Entier, 0, {-1, 704, 720, 720, 720, 720, 2104, 2104}},
    {"RAT_NIV_ETABLE", E::Entier, 0, {-1, -1, -1, -1, -1, 724, 2108, 2108}},
    {"RAT_GESTATION", E::Reel, 0, {448, -1, -1, -1, -1, -1, -1, -1}},
    {"RAT_GESTATION", E::Entier, 0, {-1, 700, 716, 716, 716, 716, 2100, 2100}},
    {"RAT_STADE_LACT", E::Entier, 0, {-1, -1, -1, -1, -1, 728, 2112, -1}},
    {"RAT_STADE_LACT", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 2112}},
    {"RAT_ETATCORP", E::Reel, 0, {456, 712, 728, 728, 728, 736, 2120, 2120}},
    {"RAT_PRODLAIT", E::Reel, 0, {464, 720, 736, 736, 736, 744, 2128, 2128}},
    {"RAT_PDSVEAU", E::Reel, 0, {472, 728, 744, 744, 744, 752, 2136, 2136}},
    {"RAT_ECARTETAT", E::Reel, 0, {480, 736, 752, 752, 752, 760, 2144, 2144}},
    {"RAT_PROLIFICITE", E::Reel, 0, {488, 744, 760, 760, 760, 768, 2152, 2152}},
    {"RAT_TB", E::Reel, 0, {496, 752, 768, 768, 768, 776, 2160, 2160}},
    {"RAT_TP", E::Reel, 0, {504, 760, 776, 776, 776, 784, 2168, 2168}},
    {"RAT_POURPRIM", E::Reel, 0, {512, 768, 784, 784, 784, 792, 2176, 2176}},
    {"RAT_DUREE", E::Reel, 0, {520, 776, 792, 792, 792, 800, 2184, 2184}},
};

// Ration lines: 1.0 (for 1.0 and 1.1), 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0.
// DRA_NOM holds 30 characters in 1.0 and 1.2 (set below).
const Rangee<10> RangeesLigne[] = {
    {"DRA_ORDRE", E::Entier, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"DRA_NORAT", E::Entier, 0, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"DRA_NOALI", E::Entier, 0, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"DRA_TYPE1LIGNE", E::Entier, 0, {-1, -1, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"DRA_TYPE2LIGNE", E::Entier, 0, {-1, -1, 16, 16, 16, 16, 16, 16, 16, 16}},
    {"DRA_NOM", E::Texte, 50, {12, 12, 20, 20, 20, 20, 20, 20, 20, 20}},
    {"DRA_CALC", E::Booleen, 0, {43, 43, 71, 71, 71, 71, 71, 71, 71, 71}},
    {"DRA_TYPE", E::Texte, 20, {44, 44, 72, 72, 72, 72, 72, 72, 72, 72}},
    {"DRA_KGMS DRA_KGMB DRA_PMS", E::Reel, 0, {72, 72, 96, 96, 96, 96, 96, 96, 96, 96}},
    {"DRA_NOMEL", E::Entier, 0, {96, 96, 120, 120, 120, 120, 120, 120, 120, 120}},
    {"DRA_PCTMEL DRA_UEL DRA_UEB DRA_UEM DRA_UFL DRA_UFV DRA_PDIN DRA_PDIE DRA_PDIA DRA_COUT1", E::Reel, 0, {104, 104, 128, 136, 128, 128, 128, 128, 128, 128}},
    {"DRA_COUT2", E::Reel, 0, {184, 184, 208, 216, 208, 208, 208, 208, 208, 208}, true},
    {"DRA_COUT3 DRA_IFIB DRA_LC DRA_CELLBRUTE DRA_NDF DRA_LIGNINE DRA_AG DRA_AGMONO DRA_AGSATURE DRA_AGPOLY", E::Reel, 0, {192, 192, 216, 224, 216, 216, 216, 216, 216, 216}},
    {"DRA_MATGRA DRA_MATGRALIBRE DRA_IT3 DRA_C160 DRA_C181", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 304, 296}},
    {"DRA_C182 DRA_C183", E::Reel, 0, {-1, 272, 296, 304, 296, 296, 296, 296, 344, 336}},
    {"DRA_AMIDINTES DRA_AMIDSOLUBLE", E::Reel, 0, {288, 304, 328, 336, 328, 328, 312, 312, 360, 352}},
    {"DRA_AMIDRUMEN", E::Reel, 0, {272, 288, 312, 320, 312, 312, 328, 328, 376, 368}},
    {"DRA_AMIDTOT", E::Reel, 0, {-1, -1, -1, -1, -1, -1, 336, 336, 384, 376}},
    {"DRA_SUCRE", E::Reel, 0, {280, 296, 320, 328, 320, 320, 344, 344, 392, 384}},
    {"DRA_MAT DRA_LYSDI DRA_METDI DRA_PHEDI DRA_HISDI DRA_LEUDI DRA_THRDI DRA_ARGDI DRA_PR DRA_I DRA_CO DRA_MN DRA_FE DRA_MO", E::Reel, 0, {304, 320, 344, 352, 344, 344, 352, 352, 400, 392}},
    {"DRA_MM DRA_AGV DRA_PECTINES DRA_PA DRA_PT", E::Reel, 0, {-1, -1, -1, 464, 456, 456, 464, 464, 512, 504}},
    {"DRA_PTM", E::Reel, 0, {-1, -1, -1, -1, 496, 496, 504, 504, 552, 544}},
    {"DRA_VITB1", E::Reel, 0, {-1, -1, -1, 504, 504, 504, 512, 512, 560, 552}},
    {"DRA_CATOT DRA_CACAR DRA_CADIG DRA_PTOT DRA_PCAR DRA_PDIG DRA_KTOT DRA_KCAR DRA_KDIG DRA_MGTOT DRA_MGCAR DRA_MGDIG DRA_NATOT DRA_NACAR DRA_NADIG DRA_S DRA_ZN DRA_CU DRA_SE DRA_CLTOT DRA_CLCAR DRA_CLDIG DRA_VITA DRA_VITD DRA_VITE", E::Reel, 0, {416, 432, 456, 512, 512, 512, 520, 520, 568, 560}},
    {"DRA_TYPSPE", E::Texte, 100, {616, 632, 656, 712, 712, 712, 720, 720, 768, 760}},
    {"DRA_VAL1 DRA_VAL2 DRA_VAL3 DRA_VAL4 DRA_VAL5 DRA_VAL6 DRA_VAL7 DRA_VAL8 DRA_VAL9 DRA_VAL10 DRA_VAL11 DRA_VAL12 DRA_VAL13 DRA_VAL14 DRA_VAL15", E::Reel, 0, {720, 736, 760, 816, 816, 816, 824, 824, 872, 864}},
    {"DRA_LINKEDFILE", E::Texte, 255, {-1, -1, -1, -1, -1, -1, -1, 944, 992, 984}},
    {"DRA_AUTOUPDATE", E::Booleen, 0, {-1, -1, 880, 936, 936, 936, 944, 1200, 1248, 1240}},
    {"DRA_READONLY", E::Booleen, 0, {-1, -1, 881, 937, 937, 937, 945, 1201, 1249, 1241}},
    {"DRA_CALCAUTOPA", E::Booleen, 0, {-1, -1, -1, 938, 938, 938, 946, 1202, 1250, 1242}},
    {"DRA_CALCAUTOIT3", E::Booleen, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 1251, 1243}},
    {"DRA_PERTES DRA_PCTMB DRA_KGMSDIST DRA_KGMBDIST DRA_KGMSLOT DRA_KGMBLOT DRA_KGMSDUREE DRA_KGMBDUREE DRA_DENSITEMS DRA_DENSITEMB DRA_VOLUME", E::Reel, 0, {840, 856, 888, 944, 944, 944, 952, 1208, 1256, 1248}},
    {"DRA_OPTICALC", E::Booleen, 0, {-1, -1, 976, 1032, 1032, 1032, 1040, 1296, 1344, 1336}},
    {"DRA_OPTISTATE", E::Entier, 0, {-1, -1, 980, 1036, 1036, 1036, 1044, 1300, 1348, 1340}},
    {"DRA_OPTIQTEMAX DRA_OPTIQTEMIN DRA_OPTICOUTCONT DRA_OPTICOUTINT", E::Reel, 0, {-1, -1, 984, 1040, 1040, 1040, 1048, 1304, 1352, 1344}},
    {"DRA_SELECTED", E::Booleen, 0, {-1, -1, -1, -1, -1, 1072, 1080, 1336, 1384, 1376}},
    {"DRA_OPTIDELTAPRIX DRA_OPTIMININC DRA_OPTIMARGE DRA_OPTIPXVENTE", E::Reel, 0, {-1, -1, -1, -1, -1, 1080, 1088, 1344, 1392, 1384}},
    {"DRA_OPTIUNITE", E::Texte, 10, {-1, -1, -1, -1, -1, 1112, 1120, 1376, 1424, 1416}},
    {"DRA_OPTITYPEMARGE", E::Texte, 10, {-1, -1, -1, -1, -1, 1123, 1131, 1387, 1435, 1427}},
    {"DRA_OPTIADJUV", E::Texte, 20, {-1, -1, -1, -1, -1, 1134, 1142, 1398, 1446, 1438}},
    {"DRA_OPTIPROTTAN", E::Booleen, 0, {-1, -1, -1, -1, -1, -1, -1, 1419, 1467, 1459}},
};

// Total rows, from offset 48: 1.0 (for 1.0 and 1.1), 1.2, 1.3, 1.4, 1.5 (for 1.5
// and 1.6), 1.7 (for 1.7 and 1.8), 1.9, 2.0, 3.0 (for 3.0 and 3.1).
const Rangee<9> RangeesCumul[] = {
    {"CRA_ORDRE", E::Entier, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CRA_NORAT", E::Entier, 0, {4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"CRA_VIDE0", E::Texte, 1, {8, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"CRA_NOMCUMUL", E::Texte, 30, {10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"CRA_KGMS", E::Reel, 0, {48, 48, 48, 48, 48, 48, 48, 48, 48}},
    {"CRA_KGMB", E::Reel, 0, {56, 56, 56, 56, 56, 56, 56, 56, 56}},
    {"CRA_KGCC", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 64}},
    {"CRA_PMS", E::Reel, 0, {64, 64, 64, 64, 64, 64, 64, 64, 72}},
    {"CRA_UEL", E::Reel, 0, {72, 72, 72, 72, 72, 72, 72, 72, 80}},
    {"CRA_UEB", E::Reel, 0, {80, 80, 80, 80, 80, 80, 80, 80, 88}},
    {"CRA_UEM", E::Reel, 0, {88, 88, 88, 88, 88, 88, 88, 88, 96}},
    {"CRA_UFL", E::Reel, 0, {96, 96, 96, 96, 96, 96, 96, 96, 104}},
    {"CRA_UFV", E::Reel, 0, {104, 104, 104, 104, 104, 104, 104, 104, 112}},
    {"CRA_PDIN", E::Reel, 0, {112, 112, 112, 112, 112, 112, 112, 112, 120}},
    {"CRA_PDIE", E::Reel, 0, {120, 120, 120, 120, 120, 120, 120, 120, 128}},
    {"CRA_PDIA", E::Reel, 0, {128, 128, 128, 128, 128, 128, 128, 128, 136}},
    {"CRA_PDINE", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 144}},
    {"CRA_COUT1", E::Reel, 0, {136, 136, 136, 136, 136, 136, 136, 136, 152}},
    {"CRA_COUT3", E::Reel, 0, {152, 152, 152, 152, 152, 152, 152, 152, 168}},
    {"CRA_IFIB", E::Reel, 0, {160, 160, 160, 160, 160, 160, 160, 160, 176}},
    {"CRA_LC", E::Reel, 0, {168, 168, 168, 168, 168, 168, 168, 168, 184}},
    {"CRA_CELLBRUTE", E::Reel, 0, {176, 176, 176, 176, 176, 176, 176, 176, 192}},
    {"CRA_NDF", E::Reel, 0, {184, 184, 184, 184, 184, 184, 184, 184, 200}},
    {"CRA_LIGNINE", E::Reel, 0, {192, 192, 192, 192, 192, 192, 192, 192, 208}},
    {"CRA_AG", E::Reel, 0, {200, 200, 200, 200, 200, 200, 200, 200, 216}},
    {"CRA_AGSATURE", E::Reel, 0, {216, 216, 208, 208, 208, 208, 208, 208, 224}},
    {"CRA_AGMONO", E::Reel, 0, {208, 208, 216, 216, 216, 216, 216, 216, 232}},
    {"CRA_AGPOLY", E::Reel, 0, {224, 224, 224, 224, 224, 224, 224, 224, 240}},
    {"CRA_AGINSATURES", E::Reel, 0, {-1, -1, 232, 232, 232, 232, 232, 232, 248}},
    {"CRA_AGLIBRE", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 240, 256}},
    {"CRA_AGMIL", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 248, 264}},
    {"CRA_AGPIL", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 256, 272}},
    {"CRA_MATGRA", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 264, 280}},
    {"CRA_MATGRALIBRE", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 272, 288}},
    {"CRA_IT3", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 280, 296}},
    {"CRA_AGE", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 304}},
    {"CRA_C160", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 288, 312}},
    {"CRA_C181", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, 296, 320}},
    {"CRA_C182", E::Reel, 0, {-1, 232, -1, -1, -1, -1, -1, 304, 328}},
    {"CRA_C183", E::Reel, 0, {-1, 240, -1, -1, -1, -1, -1, 312, 336}},
    {"CRA_AMIDRUMEN", E::Reel, 0, {232, 248, 256, 256, 256, 256, 304, 320, 344}},
    {"CRA_AMIDINTES", E::Reel, 0, {248, 264, 264, 264, 264, 264, 312, 328, 352}},
    {"CRA_AMIDSOLUBLE", E::Reel, 0, {256, 272, 272, 272, 272, 272, 320, 336, 360}},
    {"CRA_AMIDTOT", E::Reel, 0, {-1, -1, -1, -1, -1, 280, 328, 344, 368}},
    {"CRA_SUCRE", E::Reel, 0, {240, 256, 280, 280, 280, 288, 336, 352, 376}},
    {"CRA_AMIDSUCRE", E::Reel, 0, {-1, -1, 288, 288, 288, 296, 344, 360, 384}},
    {"CRA_MAT", E::Reel, 0, {264, 280, 296, 296, 296, 304, 352, 368, 392}},
    {"CRA_LYSDI", E::Reel, 0, {272, 288, 304, 304, 304, 312, 360, 376, 400}},
    {"CRA_METDI", E::Reel, 0, {280, 296, 312, 312, 312, 320, 368, 384, 408}},
    {"CRA_PHEDI", E::Reel, 0, {288, 304, 320, 320, 320, 328, 376, 392, 416}},
    {"CRA_HISDI", E::Reel, 0, {296, 312, 328, 328, 328, 336, 384, 400, 424}},
    {"CRA_LEUDI", E::Reel, 0, {304, 320, 336, 336, 336, 344, 392, 408, 432}},
    {"CRA_THRDI", E::Reel, 0, {312, 328, 344, 344, 344, 352, 400, 416, 440}},
    {"CRA_ARGDI", E::Reel, 0, {320, 336, 352, 352, 352, 360, 408, 424, 448}},
    {"CRA_PR", E::Reel, 0, {328, 344, 360, 360, 360, 368, 416, 432, 456}},
    {"CRA_I", E::Reel, 0, {336, 352, 368, 368, 368, 376, 424, 440, 464}},
    {"CRA_CO", E::Reel, 0, {344, 360, 376, 376, 376, 384, 432, 448, 472}},
    {"CRA_MN", E::Reel, 0, {352, 368, 384, 384, 384, 392, 440, 456, 480}},
    {"CRA_FE", E::Reel, 0, {360, 376, 392, 392, 392, 400, 448, 464, 488}},
    {"CRA_MO", E::Reel, 0, {368, 384, 400, 400, 400, 408, 456, 472, 496}},
    {"CRA_MM", E::Reel, 0, {-1, -1, -1, 408, 408, 416, 464, 480, 504}},
    {"CRA_AGV", E::Reel, 0, {-1, -1, -1, 416, 416, 424, 472, 488, 512}},
    {"CRA_PECTINES", E::Reel, 0, {-1, -1, -1, 424, 424, 432, 480, 496, 520}},
    {"CRA_PA", E::Reel, 0, {-1, -1, -1, 432, 432, 440, 488, 504, 528}},
    {"CRA_PT", E::Reel, 0, {-1, -1, -1, 440, 440, 448, 496, 512, 536}},
    {"CRA_PTM", E::Reel, 0, {-1, -1, -1, -1, 448, 456, 504, 520, 544}},
    {"CRA_VITB1", E::Reel, 0, {-1, -1, -1, 448, 456, 464, 512, 528, 552}},
    {"CRA_CATOT", E::Reel, 0, {376, 392, 408, 456, 464, 472, 520, 536, 560}},
    {"CRA_CACAR", E::Reel, 0, {384, 400, 416, 464, 472, 480, 528, 544, 568}},
    {"CRA_CADIG", E::Reel, 0, {392, 408, 424, 472, 480, 488, 536, 552, 576}},
    {"CRA_CAKG", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 584}},
    {"CRA_PTOT", E::Reel, 0, {400, 416, 432, 480, 488, 496, 544, 560, 592}},
    {"CRA_PCAR", E::Reel, 0, {408, 424, 440, 488, 496, 504, 552, 568, 600}},
    {"CRA_PDIG", E::Reel, 0, {416, 432, 448, 496, 504, 512, 560, 576, 608}},
    {"CRA_PKG", E::Reel, 0, {-1, -1, -1, -1, -1, -1, -1, -1, 616}},
    {"CRA_KTOT", E::Reel, 0, {424, 440, 456, 504, 512, 520, 568, 584, 624}},
    {"CRA_KCAR", E::Reel, 0, {432, 448, 464, 512, 520, 528, 576, 592, 632}},
    {"CRA_KDIG", E::Reel, 0, {440, 456, 472, 520, 528, 536, 584, 600, 640}},
    {"CRA_MGTOT", E::Reel, 0, {448, 464, 480, 528, 536, 544, 592, 608, 648}},
    {"CRA_MGCAR", E::Reel, 0, {456, 472, 488, 536, 544, 552, 600, 616, 656}},
    {"CRA_MGDIG", E::Reel, 0, {464, 480, 496, 544, 552, 560, 608, 624, 664}},
    {"CRA_NATOT", E::Reel, 0, {472, 488, 504, 552, 560, 568, 616, 632, 672}},
    {"CRA_NACAR", E::Reel, 0, {480, 496, 512, 560, 568, 576, 624, 640, 680}},
    {"CRA_NADIG", E::Reel, 0, {488, 504, 520, 568, 576, 584, 632, 648, 688}},
    {"CRA_S", E::Reel, 0, {496, 512, 528, 576, 584, 592, 640, 656, 696}},
    {"CRA_ZN", E::Reel, 0, {504, 520, 536, 584, 592, 600, 648, 664, 704}},
    {"CRA_CU", E::Reel, 0, {512, 528, 544, 592, 600, 608, 656, 672, 712}},
    {"CRA_SE", E::Reel, 0, {520, 536, 552, 600, 608, 616, 664, 680, 720}},
    {"CRA_CLTOT", E::Reel, 0, {528, 544, 560, 608, 616, 624, 672, 688, 728}},
    {"CRA_CLCAR", E::Reel, 0, {536, 552, 568, 616, 624, 632, 680, 696, 736}},
    {"CRA_CLDIG", E::Reel, 0, {544, 560, 576, 624, 632, 640, 688, 704, 744}},
    {"CRA_VITA", E::Reel, 0, {552, 568, 584, 632, 640, 648, 696, 712, 752}},
    {"CRA_VITD", E::Reel, 0, {560, 576, 592, 640, 648, 656, 704, 720, 760}},
    {"CRA_VITE", E::Reel, 0, {568, 584, 600, 648, 656, 664, 712, 728, 768}},
    {"CRA_VAL1", E::Reel, 0, {576, 592, 608, 656, 664, 672, 720, 736, 776}},
    {"CRA_VAL2", E::Reel, 0, {584, 600, 616, 664, 672, 680, 728, 744, 784}},
    {"CRA_VAL3", E::Reel, 0, {592, 608, 624, 672, 680, 688, 736, 752, 792}},
    {"CRA_VAL4", E::Reel, 0, {600, 616, 632, 680, 688, 696, 744, 760, 800}},
    {"CRA_VAL5", E::Reel, 0, {608, 624, 640, 688, 696, 704, 752, 768, 808}},
    {"CRA_VAL6", E::Reel, 0, {616, 632, 648, 696, 704, 712, 760, 776, 816}},
    {"CRA_VAL7", E::Reel, 0, {624, 640, 656, 704, 712, 720, 768, 784, 824}},
    {"CRA_VAL8", E::Reel, 0, {632, 648, 664, 712, 720, 728, 776, 792, 832}},
    {"CRA_VAL9", E::Reel, 0, {640, 656, 672, 720, 728, 736, 784, 800, 840}},
    {"CRA_VAL10", E::Reel, 0, {648, 664, 680, 728, 736, 744, 792, 808, 848}},
    {"CRA_VAL11", E::Reel, 0, {656, 672, 688, 736, 744, 752, 800, 816, 856}},
    {"CRA_VAL12", E::Reel, 0, {664, 680, 696, 744, 752, 760, 808, 824, 864}},
    {"CRA_VAL13", E::Reel, 0, {672, 688, 704, 752, 760, 768, 816, 832, 872}},
    {"CRA_VAL14", E::Reel, 0, {680, 696, 712, 760, 768, 776, 824, 840, 880}},
    {"CRA_VAL15", E::Reel, 0, {688, 704, 720, 768, 776, 784, 832, 848, 888}},

    // Stored by the writers, never read: the second-currency cost is recomputed,
    // and the 1.5 layout carries C182 and C183 only for the "1.6" writer.
    {"CRA_COUT2", E::Reel, 0, {144, 144, 144, 144, 144, 144, 144, 144, 160}, true},
    {"CRA_C182", E::Reel, 0, {-1, -1, -1, -1, 240, -1, -1, -1, -1}, true},
    {"CRA_C183", E::Reel, 0, {-1, -1, -1, -1, 248, -1, -1, -1, -1}, true},
};

struct Entete {
    const char* Id;
    int Rang;
    int Taille;
};

const Entete EntetesRation[] = {{"1.0", 10, 544}, {"1.1", 11, 800}, {"1.2", 12, 816}, {"1.3", 13, 864},
                                {"1.6", 16, 856}, {"2.0", 20, 864}, {"3.0", 30, 2192}, {"3.1", 31, 2192}};
const Entete EntetesLigne[] = {{"1.0", 10, 928},  {"1.2", 12, 944},  {"1.3", 13, 1024}, {"1.4", 14, 1072},
                               {"1.5", 15, 1072}, {"1.6", 16, 1160}, {"1.7", 17, 1168}, {"1.8", 18, 1424},
                               {"1.9", 19, 1472}, {"2.0", 20, 1464}};
const Entete EntetesCumul[] = {{"1.0", 10, 696}, {"1.2", 12, 712}, {"1.3", 13, 728}, {"1.4", 14, 776}, {"1.5", 15, 784},
                               {"1.7", 17, 792}, {"1.9", 19, 840}, {"2.0", 20, 856}, {"3.0", 30, 896}};

template <std::size_t N, std::size_t R, std::size_t L>
std::vector<DispositionAncienne> construire(SorteEnregistrement sorte, const Rangee<N> (&rangees)[R],
                                            const Entete (&entetes)[L])
{
    static_assert(N == L);
    std::vector<DispositionAncienne> dispositions;
    for (std::size_t k = 0; k < N; ++k) {
        DispositionAncienne d{sorte, entetes[k].Id, entetes[k].Rang, entetes[k].Taille, {}};
        for (const auto& r : rangees) {
            int position = r.Positions[k];
            if (position < 0)
                continue;
            std::istringstream noms(r.Noms);
            std::string nom;
            while (noms >> nom) {
                int capacite = r.Capacite;
                if (nom == "DRA_NOM" && d.Rang < 13)
                    capacite = 30;
                d.Slots.push_back(SlotAncien{nom, r.Encodage, position, capacite, r.EcritSeulement});
                position += largeur(r.Encodage, capacite);
            }
        }
        std::stable_sort(d.Slots.begin(), d.Slots.end(),
                         [](const SlotAncien& a, const SlotAncien& b) { return a.Position < b.Position; });
        dispositions.push_back(std::move(d));
    }
    return dispositions;
}

const DispositionAncienne* chercher(SorteEnregistrement sorte, std::string_view id)
{
    for (const auto& d : DispositionsAnciennes(sorte))
        if (d.Id == id)
            return &d;
    return nullptr;
}

} // namespace

const SlotAncien* DispositionAncienne::Slot(std::string_view Nom) const
{
    for (const auto& s : Slots)
        if (s.Nom == Nom && !s.EcritSeulement)
            return &s;
    return nullptr;
}

const std::vector<DispositionAncienne>& DispositionsAnciennes(SorteEnregistrement Sorte)
{
    static const std::vector<DispositionAncienne> rations =
        construire(SorteEnregistrement::Ration, RangeesRation, EntetesRation);
    static const std::vector<DispositionAncienne> lignes =
        construire(SorteEnregistrement::Ligne, RangeesLigne, EntetesLigne);
    static const std::vector<DispositionAncienne> cumuls =
        construire(SorteEnregistrement::Cumul, RangeesCumul, EntetesCumul);
    switch (Sorte) {
    case SorteEnregistrement::Ration: return rations;
    case SorteEnregistrement::Ligne: return lignes;
    case SorteEnregistrement::Cumul: break;
    }
    return cumuls;
}

const std::vector<std::string>& VersionsAnciennes()
{
    static const std::vector<std::string> versions = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",
                                                      "1.7", "1.8", "1.9", "2.0", "3.0", "3.1"};
    return versions;
}

bool VersionSansOptimisation(std::string_view Version)
{
    return Version == "1.0" || Version == "1.1" || Version == "1.2";
}

const DispositionAncienne* DispositionRationAncienne(std::string_view V)
{
    std::string_view id = V;
    if (V == "1.4" || V == "1.5")
        id = "1.3";
    else if (V == "1.7" || V == "1.8" || V == "1.9")
        id = "1.6";
    return chercher(SorteEnregistrement::Ration, id);
}

const DispositionAncienne* DispositionLigneAncienne(std::string_view V)
{
    return chercher(SorteEnregistrement::Ligne, V == "1.1" ? std::string_view("1.0") : V);
}

const DispositionAncienne* DispositionCumulAncienne(std::string_view V)
{
    std::string_view id = V;
    if (V == "1.1")
        id = "1.0";
    else if (V == "1.6")
        id = "1.5";
    else if (V == "1.8")
        id = "1.7";
    else if (V == "3.1")
        id = "3.0";
    return chercher(SorteEnregistrement::Cumul, id);
}
