#pragma once
// Read-only tables shared by the feed screens, the engine, the optimiser, the
// analyses and the user screens. Codes are translation ids; no texts here.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

using sv = std::string_view;

// Feed categories stored in ALI_TYPE.
inline constexpr std::array<sv, 3> CodesCategorieAliment = {"33000", "33001", "33002"};

// Feed types stored in ALI_TYPSPE. Columns: category, type, three flags, fibrosity
// class (forages only), automatic-value class, two coefficients ("." decimal) and an index.
inline constexpr std::size_t NbColonnesTypesAliment = 10;
using LigneTypeAliment = std::array<sv, NbColonnesTypesAliment>;
inline constexpr std::array<LigneTypeAliment, 25> TableTypesAliment = {{
    {"33000", "34000", "0", "0", "0", "0", "1", "", "", ""},
    {"33000", "34001", "0", "0", "0", "0", "2", "0.01870", "0.3945", "3"},
    {"33000", "34002", "0", "0", "0", "1", "2", "0.01733", "0.3050", "1"},
    {"33000", "34003", "0", "0", "0", "1", "2", "0.01733", "0.3350", "1"},
    {"33000", "34004", "1", "1", "0", "2", "2", "0.01999", "0.4785", "4"},
    {"33000", "34005", "1", "1", "1", "2", "1", "", "", ""},
    {"33000", "34006", "1", "1", "0", "2", "1", "", "", ""},
    {"33000", "34007", "1", "1", "0", "2", "2", "0.01881", "0.3950", "2"},
    {"33000", "34008", "1", "1", "0", "3", "2", "0.01999", "0.5985", "4"},
    {"33000", "34009", "0", "0", "0", "3", "1", "", "", ""},
    {"33000", "34010", "0", "0", "1", "3", "1", "", "", ""},
    {"33001", "34000", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34011", "0", "0", "1", "", "1", "", "", ""},
    {"33001", "34012", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34013", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34014", "0", "0", "1", "", "1", "", "", ""},
    {"33001", "34015", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34016", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34017", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34018", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34019", "0", "0", "0", "", "1", "", "", ""},
    {"33001", "34020", "0", "0", "0", "", "1", "", "", ""},
    {"33002", "34000", "0", "0", "0", "", "0", "", "", ""},
    {"33002", "34021", "0", "0", "0", "", "0", "", "", ""},
    {"33002", "34020", "0", "0", "0", "", "0", "", "", ""},
}};
inline constexpr std::size_t NbLignesFourrages = 11; // rows 1 to 11 are the forages

// Type codes offered for a category, in table order.
std::vector<sv> TypesAlimentCategorie(sv categorie);
// Whether (category, type) is a row of the table.
bool EstCoupleTypeAlimentValide(sv categorie, sv type);
// Fibrosity class (0 to 3) of a forage type; 0 when the type is empty or not a forage row.
int ClasseFibrositeTypeAliment(sv type);
// The first row holding that type code, null when none.
const LigneTypeAliment* LigneTypeAlimentParCode(sv type);

// Feed value fields grouped in 12 coloured blocks of 15, empty entries filling a block.
inline constexpr std::size_t NbBlocsValeurs = 12;
inline constexpr std::size_t TailleBlocValeurs = 15;
inline constexpr std::array<sv, NbBlocsValeurs * TailleBlocValeurs> ChampsValeursAliment = {
    // 0
    "ALI_VAL1", "ALI_VAL2", "ALI_VAL3", "ALI_VAL4", "ALI_VAL5", "ALI_VAL6", "ALI_VAL7", "ALI_VAL8",
    "ALI_VAL9", "ALI_VAL10", "ALI_VAL11", "ALI_VAL12", "ALI_VAL13", "ALI_VAL14", "ALI_VAL15",
    // 1
    "ALI_IFIB", "ALI_LC", "ALI_CELLBRUTE", "ALI_NDF", "ALI_LIGNINE", "ALI_PECTINES", "", "", "", "", "", "",
    "", "", "",
    // 2
    "ALI_AG", "ALI_AGMONO", "ALI_AGSATURE", "ALI_AGPOLY", "ALI_C182", "ALI_C183", "ALI_AGINSATURES",
    "ALI_AGLIBRE", "ALI_MATGRA", "ALI_MATGRALIBRE", "ALI_IT3", "ALI_C160", "ALI_C181", "ALI_CALCAUTOIT3", "",
    // 3
    "ALI_AGPIL", "ALI_AGMIL", "ALI_AGE", "ALI_CALCAUTOAGE", "", "", "", "", "", "", "", "", "", "", "",
    // 4
    "ALI_SUCRE", "ALI_AMIDRUMEN", "ALI_AMIDINTES", "ALI_AMIDSOLUBLE", "ALI_AMIDTOT", "ALI_AMIDSUCRE", "ALI_AGV",
    "", "", "", "", "", "", "", "",
    // 5
    "ALI_MAT", "ALI_PDIN", "ALI_PDIE", "ALI_PDIA", "ALI_PR", "", "", "", "", "", "", "", "", "", "",
    // 6
    "ALI_LYSDI", "ALI_METDI", "ALI_PHEDI", "ALI_HISDI", "ALI_LEUDI", "ALI_THRDI", "ALI_ARGDI", "", "", "", "",
    "", "", "", "",
    // 7
    "ALI_I", "ALI_CO", "ALI_MN", "ALI_FE", "ALI_MO", "ALI_ZN", "ALI_CU", "ALI_SE", "", "", "", "", "", "", "",
    // 8
    "ALI_CATOT", "ALI_PTOT", "ALI_KTOT", "ALI_MGTOT", "ALI_NATOT", "ALI_S", "ALI_CLTOT", "ALI_BIOPH", "ALI_MM",
    "", "", "", "", "", "",
    // 9
    "ALI_CACAR", "ALI_PCAR", "ALI_MGCAR", "ALI_NACAR", "ALI_KCAR", "ALI_CLCAR", "ALI_CADIG", "ALI_PDIG",
    "ALI_MGDIG", "ALI_NADIG", "ALI_KDIG", "ALI_CLDIG", "ALI_PA", "ALI_PT", "ALI_CALCAUTOPA",
    // 10
    "", "", "", "", "", "", "", "", "", "", "", "", "", "ALI_PTM", "",
    // 11
    "ALI_VITA", "ALI_VITD", "ALI_VITE", "ALI_VITB1", "", "", "", "", "", "", "", "", "", "", "",
};
// Block (0 to 11) holding a field name (with its prefix), -1 when none.
int BlocChampAliment(sv champ);

// Colours as 0x00BBGGRR values.
using CouleurBGR = std::uint32_t;
inline constexpr std::array<std::array<CouleurBGR, 3>, 2> CouleursFeux = {{
    {0x0000FF, 0x00FFFF, 0x00FF00}, // displays with a palette: red, yellow, green
    {0x0D0DD5, 0x20EEEC, 0x3ACE3A}, // true-colour displays
}};
inline constexpr std::array<CouleurBGR, NbBlocsValeurs> CouleursBlocs = {
    0xCCFFFF, 0xFFCCCC, 0xCCCCFF, 0xCCCCFF, 0xCCFFCC, 0xC1FDCD,
    0x66FFCC, 0xFF9999, 0xE7E3CE, 0xCCFFFF, 0xCCFFFF, 0x99CCFF};
inline constexpr std::array<CouleurBGR, 12> CouleursSecteurs = {
    0xAAAAAA, 0xD2D2D2, 0x787878, 0x828282, 0xA0A0A0, 0x969696,
    0x8C8C8C, 0x646464, 0xC8C8C8, 0xBEBEBE, 0xB4B4B4, 0x6E6E6E};
inline constexpr CouleurBGR CouleurBlanche = 0xFFFFFF;
// Colour of a feed value column: its block's colour, white outside every block.
CouleurBGR CouleurChampAliment(sv champ);

// Display formats of result rows by result code 0 to 26.
inline constexpr std::array<sv, 27> ResultFormats = {
    "0.0", "0.0", "0", ",0", "0.0", "0.0", "0.0", "0.0", ",0",
    "0.00", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0",
    "0.0", "0.0", "0.0", "0.00", "0.00", "0.00", "0.0", "0.0", "0.0"};

// Line values a calculation needs.
inline constexpr std::array<sv, 9> ChampsLigneObligatoires = {
    "DRA_PMS", "DRA_PDIN", "DRA_PDIE", "DRA_CATOT", "DRA_CADIG", "DRA_PTOT", "DRA_PDIG", "DRA_MGTOT", "DRA_MGDIG"};
// For calculation types 3, 4 and 15.
inline constexpr std::array<sv, 15> ChampsLigneObligatoiresCroissance = {
    "DRA_PMS", "DRA_PDIN", "DRA_PDIE", "DRA_CATOT", "DRA_CADIG", "DRA_PTOT", "DRA_PDIG", "DRA_MGTOT",
    "DRA_MGDIG", "DRA_NATOT", "DRA_NADIG", "DRA_KTOT", "DRA_KDIG", "DRA_CLTOT", "DRA_CLDIG"};

// Value lists of feed mixes and custom-feed heads (names without prefix), by the
// way a value is combined. Kind 0: supplies, averaged per kg.
inline constexpr std::array<sv, 58> ValeursMelangeParKg = {
    "PDIN", "PDIE", "PDIA", "UFL", "S", "VAL1", "VAL2", "VAL3", "VAL4", "VAL5", "VAL6", "VAL7", "VAL8",
    "VAL9", "VAL10", "VAL11", "VAL12", "VAL13", "VAL14", "VAL15", "PTOT", "MGTOT", "NATOT", "CLTOT", "KTOT",
    "PDIG", "MGDIG", "NADIG", "CLDIG", "KDIG", "CATOT", "CADIG", "ZN", "CU", "SE", "I", "CO", "MN", "FE",
    "MO", "C160", "C181", "C182", "C183", "COUT1", "COUT2", "COUT3", "VITA", "VITB1", "VITD", "VITE", "PR",
    "UFV", "OPTIPXVENTE", "IT3", "AGE", "AGMIL", "AGPIL"};
// Kind 1: composition.
inline constexpr std::array<sv, 21> ChampsMelangeComposition = {
    "MAT", "AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "AMIDTOT", "SUCRE", "AG", "AGMONO", "AGSATURE", "AGPOLY",
    "LC", "CELLBRUTE", "LIGNINE", "NDF", "IFIB", "MM", "PECTINES", "PA", "PT", "PTM", "MATGRA"};
// Kind 1 as the optimiser and the mix calculator write it back: averaged per kg of dry matter.
inline constexpr std::array<sv, 22> ValeursMelangeParKgMS = {
    "MAT", "AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "AMIDTOT", "SUCRE", "AG", "MATGRA", "AGMONO", "AGSATURE",
    "AGPOLY", "AGINSATURES", "LC", "CELLBRUTE", "LIGNINE", "NDF", "IFIB", "MM", "PECTINES", "PA", "PT", "PTM"};
// Kind 2: per PDIE, combined through each component's PDIE; the optimiser bounds
// them as a content in % of PDIE.
inline constexpr std::array<sv, 7> CriteresOptimAcidesAmines = {
    "LYSDI", "METDI", "PHEDI", "HISDI", "LEUDI", "THRDI", "ARGDI"};
// Kind 3: a share of AG; kind 4: a share of MATGRA.
inline constexpr std::array<sv, 1> ChampsAGLibre = {"AGLIBRE"};
inline constexpr std::array<sv, 1> ChampsMatGraLibre = {"MATGRALIBRE"};

// Criterion codes of the optimiser and the mix calculator. Absolute codes bound
// the daily amount, relative ones the content per kg of dry matter.
inline constexpr std::array<sv, 32> CriteresOptimAbsolus = {
    "PDIN", "PDIE", "PDIA", "UFL", "UFV", "VAL1", "VAL2", "VAL3", "VAL4", "VAL5", "VAL6", "VAL7", "VAL8",
    "VAL9", "VAL10", "VAL11", "VAL12", "VAL13", "VAL14", "VAL15", "PTOT", "MGTOT", "PDIG", "MGDIG", "CATOT",
    "CADIG", "COUT1", "COUT2", "AGMIL", "AGPIL", "AGE", "IT3"};
inline constexpr std::array<sv, 43> CriteresOptimRelatifs = {
    "MAT", "AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "AMIDTOT", "SUCRE", "AMIDSUCRE", "AG", "AGMONO",
    "AGSATURE", "AGPOLY", "AGINSATURES", "LC", "CELLBRUTE", "LIGNINE", "NDF", "IFIB", "VITA", "VITD", "VITE",
    "ZN", "CU", "SE", "I", "CO", "MN", "FE", "MO", "S", "NATOT", "CLTOT", "KTOT", "MM", "PECTINES", "PR",
    "PA", "PT", "VITB1", "C160", "C181", "C182", "C183", "MATGRA"};
// Codes whose values may be negative: an empty minimum must not bound them at 0.
inline constexpr std::array<sv, 16> CriteresOptimSignes = {
    "IT3", "VAL1", "VAL2", "VAL3", "VAL4", "VAL5", "VAL6", "VAL7", "VAL8", "VAL9", "VAL10", "VAL11", "VAL12",
    "VAL13", "VAL14", "VAL15"};

// Rights tree of the user editor: level 0 rows head a group, level 1 and 2 rows
// are rights (level 2 under the level-1 row above). Text id = 20000 + row.
struct LigneArbreDroits {
    int Niveau;
    int Image;
    int IdTexte;
    int IdDroit;
};
inline constexpr std::array<LigneArbreDroits, 37> ArbreDroits = {{
    {0, 0, 20000, 10},  {1, 1, 20001, 20},  {1, 2, 20002, 30},  {1, 5, 20003, 40},  {1, 13, 20004, 50},
    {0, 0, 20005, 60},  {1, 9, 20006, 70},  {1, 8, 20007, 80},  {1, 6, 20008, 90},  {1, 0, 20009, 100},
    {2, 11, 20010, 110}, {2, 14, 20011, 120}, {2, 12, 20012, 130}, {2, 10, 20013, 140}, {2, 5, 20014, 150},
    {2, 4, 20015, 160}, {2, 4, 20016, 170}, {1, 0, 20017, 180}, {2, 11, 20018, 190}, {2, 14, 20019, 200},
    {2, 12, 20020, 210}, {2, 10, 20021, 220}, {2, 5, 20022, 230}, {2, 4, 20023, 240}, {2, 4, 20024, 250},
    {0, 0, 20025, 260}, {1, 7, 20026, 270}, {1, 15, 20027, 271}, {1, 4, 20028, 280}, {1, 6, 20029, 290},
    {0, 0, 20030, 300}, {1, 15, 20031, 310}, {1, 10, 20032, 320}, {1, 10, 20033, 330}, {1, 4, 20034, 340},
    {1, 4, 20035, 350}, {1, 10, 20036, 360},
}};
