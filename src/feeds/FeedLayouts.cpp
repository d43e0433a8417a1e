#include "feeds/FeedLayouts.h"

#include "feeds/FeedFields.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

constexpr int kVersionCount = 12;
const char* const kVersions[kVersionCount] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5",
                                              "1.6", "1.7", "1.8", "1.9", "2.0", "3.0"};
constexpr int kRecordSizes[kVersionCount] = {1016, 1032, 1056, 1112, 1112, 1264,
                                             1264, 1272, 1528, 1576, 1592, 1856};

struct Cell {
    FeedCellKind kind;
    std::uint16_t offset;
    std::uint8_t capacity;
};

constexpr Cell O(int off) { return {FeedCellKind::Stored, static_cast<std::uint16_t>(off), 0}; }
constexpr Cell T(int off, int cap)
{
    return {FeedCellKind::Stored, static_cast<std::uint16_t>(off), static_cast<std::uint8_t>(cap)};
}
constexpr Cell X(int off) { return {FeedCellKind::Ignored, static_cast<std::uint16_t>(off), 0}; }
constexpr Cell ABS(int off) { return {FeedCellKind::MinIncAbsolute, static_cast<std::uint16_t>(off), 0}; }
constexpr Cell NA{FeedCellKind::Absent, 0, 0};
constexpr Cell CLR{FeedCellKind::Clear, 0, 0};
constexpr Cell OFF{FeedCellKind::SetFalse, 0, 0};
constexpr Cell ON{FeedCellKind::SetTrue, 0, 0};
constexpr Cell ZERO{FeedCellKind::SetZero, 0, 0};
constexpr Cell SUM{FeedCellKind::StarchSum, 0, 0};
constexpr Cell SIGN{FeedCellKind::MinIncSign, 0, 0};

struct Row {
    const char* field;
    std::array<Cell, kVersionCount> cells;
};

// One row per stored field, one column per version from "1.0" to "3.0".
// ALI_BIOPH is in no layout; ALI_SELECTED is set false by every reader.
const Row kRows[] = {
    {"ALI_NO", {O(0), O(0), O(0), O(0), O(0), O(0), O(0), O(0), O(0), O(0), O(0), O(0)}},
    {"ALI_NOM", {T(4, 30), T(4, 30), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50), T(4, 50)}},
    {"ALI_CAT", {T(35, 20), T(35, 20), T(55, 20), T(55, 20), T(55, 20), T(55, 50), T(55, 50), T(55, 50), T(55, 50), T(55, 50), T(55, 50), T(55, 50)}},
    {"ALI_TYPE", {T(56, 20), T(56, 20), T(76, 20), T(76, 20), T(76, 20), T(106, 50), T(106, 50), T(106, 50), T(106, 50), T(106, 50), T(106, 50), T(106, 50)}},
    {"ALI_TYPSPE", {T(77, 50), T(77, 50), T(97, 50), T(97, 50), T(97, 50), T(157, 50), T(157, 50), T(157, 50), T(157, 50), T(157, 50), T(157, 50), T(157, 50)}},
    {"ALI_COMMENT", {T(128, 255), T(128, 255), T(148, 255), T(148, 255), T(148, 255), T(208, 255), T(208, 255), T(208, 255), T(208, 255), T(208, 255), T(208, 255), T(208, 255)}},
    {"ALI_IDFICHIER", {CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, T(464, 255)}},
    {"ALI_COUT1", {O(384), O(384), O(408), O(416), O(408), O(472), O(472), O(472), O(472), O(472), O(472), O(728)}},
    {"ALI_COUT2", {X(392), X(392), X(416), X(424), X(416), X(480), X(480), X(480), X(480), X(480), X(480), X(736)}},
    {"ALI_COUT3", {O(400), O(400), O(424), O(432), O(424), O(488), O(488), O(488), O(488), O(488), O(488), O(744)}},
    {"ALI_PMS", {O(408), O(408), O(432), O(440), O(432), O(496), O(496), O(496), O(496), O(496), O(496), O(752)}},
    {"ALI_UEL", {O(416), O(416), O(440), O(448), O(440), O(504), O(504), O(504), O(504), O(504), O(504), O(760)}},
    {"ALI_UEB", {O(424), O(424), O(448), O(456), O(448), O(512), O(512), O(512), O(512), O(512), O(512), O(768)}},
    {"ALI_UEM", {O(432), O(432), O(456), O(464), O(456), O(520), O(520), O(520), O(520), O(520), O(520), O(776)}},
    {"ALI_UFL", {O(440), O(440), O(464), O(472), O(464), O(528), O(528), O(528), O(528), O(528), O(528), O(784)}},
    {"ALI_UFV", {O(448), O(448), O(472), O(480), O(472), O(536), O(536), O(536), O(536), O(536), O(536), O(792)}},
    {"ALI_PDIN", {O(456), O(456), O(480), O(488), O(480), O(544), O(544), O(544), O(544), O(544), O(544), O(800)}},
    {"ALI_PDIE", {O(464), O(464), O(488), O(496), O(488), O(552), O(552), O(552), O(552), O(552), O(552), O(808)}},
    {"ALI_PDIA", {O(472), O(472), O(496), O(504), O(496), O(560), O(560), O(560), O(560), O(560), O(560), O(816)}},
    {"ALI_IFIB", {O(480), O(480), O(504), O(512), O(504), O(568), O(568), O(568), O(568), O(568), O(568), O(824)}},
    {"ALI_LC", {O(488), O(488), O(512), O(520), O(512), O(576), O(576), O(576), O(576), O(576), O(576), O(832)}},
    {"ALI_CELLBRUTE", {O(496), O(496), O(520), O(528), O(520), O(584), O(584), O(584), O(584), O(584), O(584), O(840)}},
    {"ALI_NDF", {O(504), O(504), O(528), O(536), O(528), O(592), O(592), O(592), O(592), O(592), O(592), O(848)}},
    {"ALI_LIGNINE", {O(512), O(512), O(536), O(544), O(536), O(600), O(600), O(600), O(600), O(600), O(600), O(856)}},
    {"ALI_AMIDRUMEN", {O(520), O(520), O(544), O(552), O(544), O(608), O(608), O(616), O(616), O(616), O(616), O(872)}},
    {"ALI_AMIDINTES", {O(528), O(528), O(552), O(560), O(552), O(616), O(616), O(624), O(624), O(624), O(624), O(880)}},
    {"ALI_AMIDSOLUBLE", {O(536), O(536), O(560), O(568), O(560), O(624), O(624), O(632), O(632), O(632), O(632), O(888)}},
    {"ALI_AMIDTOT", {SUM, SUM, SUM, SUM, SUM, SUM, SUM, O(608), O(608), O(608), O(608), O(864)}},
    {"ALI_SUCRE", {O(544), O(544), O(568), O(576), O(568), O(632), O(632), O(640), O(640), O(640), O(640), O(896)}},
    {"ALI_AG", {O(552), O(552), O(576), O(584), O(576), O(640), O(640), O(648), O(648), O(648), O(648), O(904)}},
    {"ALI_AGMONO", {O(560), O(560), O(584), O(592), O(584), O(648), O(648), O(656), O(656), O(656), O(656), O(912)}},
    {"ALI_AGSATURE", {O(568), O(568), O(592), O(600), O(592), O(656), O(656), O(664), O(664), O(664), O(664), O(920)}},
    {"ALI_AGPOLY", {O(576), O(576), O(600), O(608), O(600), O(664), O(664), O(672), O(672), O(672), O(672), O(928)}},
    {"ALI_AGLIBRE", {NA, NA, NA, NA, NA, NA, NA, NA, NA, X(680), NA, X(936)}},
    {"ALI_AGPIL", {NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, X(944)}},
    {"ALI_AGMIL", {NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, X(952)}},
    {"ALI_MATGRA", {CLR, CLR, NA, CLR, CLR, CLR, CLR, CLR, CLR, O(688), O(704), O(960)}},
    {"ALI_MATGRALIBRE", {CLR, CLR, NA, CLR, CLR, CLR, CLR, CLR, CLR, O(696), O(712), O(968)}},
    {"ALI_IT3", {CLR, CLR, NA, CLR, CLR, CLR, CLR, CLR, CLR, O(704), O(720), O(976)}},
    {"ALI_CALCAUTOIT3", {OFF, OFF, NA, OFF, OFF, OFF, OFF, OFF, OFF, O(467), O(467), O(723)}},
    {"ALI_AGE", {CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, O(984)}},
    {"ALI_CALCAUTOAGE", {OFF, OFF, OFF, OFF, OFF, OFF, OFF, OFF, OFF, OFF, OFF, O(724)}},
    {"ALI_C160", {CLR, CLR, NA, CLR, CLR, CLR, CLR, CLR, CLR, O(712), O(728), O(992)}},
    {"ALI_C181", {CLR, CLR, NA, CLR, CLR, CLR, CLR, CLR, CLR, O(720), O(736), O(1000)}},
    {"ALI_C182", {CLR, O(584), O(608), O(616), O(608), O(672), O(672), O(680), O(680), O(728), O(744), O(1008)}},
    {"ALI_C183", {CLR, O(592), O(616), O(624), O(616), O(680), O(680), O(688), O(688), O(736), O(752), O(1016)}},
    {"ALI_MAT", {O(584), O(600), O(624), O(632), O(624), O(688), O(688), O(696), O(696), O(744), O(760), O(1024)}},
    {"ALI_LYSDI", {O(592), O(608), O(632), O(640), O(632), O(696), O(696), O(704), O(704), O(752), O(768), O(1032)}},
    {"ALI_METDI", {O(600), O(616), O(640), O(648), O(640), O(704), O(704), O(712), O(712), O(760), O(776), O(1040)}},
    {"ALI_PHEDI", {O(608), O(624), O(648), O(656), O(648), O(712), O(712), O(720), O(720), O(768), O(784), O(1048)}},
    {"ALI_HISDI", {O(616), O(632), O(656), O(664), O(656), O(720), O(720), O(728), O(728), O(776), O(792), O(1056)}},
    {"ALI_LEUDI", {O(624), O(640), O(664), O(672), O(664), O(728), O(728), O(736), O(736), O(784), O(800), O(1064)}},
    {"ALI_THRDI", {O(632), O(648), O(672), O(680), O(672), O(736), O(736), O(744), O(744), O(792), O(808), O(1072)}},
    {"ALI_ARGDI", {O(640), O(656), O(680), O(688), O(680), O(744), O(744), O(752), O(752), O(800), O(816), O(1080)}},
    {"ALI_PR", {O(648), O(664), O(688), O(696), O(688), O(752), O(752), O(760), O(760), O(808), O(824), O(1088)}},
    {"ALI_CATOT", {O(656), O(672), O(696), O(704), O(696), O(760), O(760), O(768), O(768), O(816), O(832), O(1096)}},
    {"ALI_CACAR", {O(664), O(680), O(704), O(712), O(704), O(768), O(768), O(776), O(776), O(824), O(840), O(1104)}},
    {"ALI_CADIG", {O(672), O(688), O(712), O(720), O(712), O(776), O(776), O(784), O(784), O(832), O(848), O(1112)}},
    {"ALI_PTOT", {O(680), O(696), O(720), O(728), O(720), O(784), O(784), O(792), O(792), O(840), O(856), O(1120)}},
    {"ALI_PCAR", {O(688), O(704), O(728), O(736), O(728), O(792), O(792), O(800), O(800), O(848), O(864), O(1128)}},
    {"ALI_PDIG", {O(696), O(712), O(736), O(744), O(736), O(800), O(800), O(808), O(808), O(856), O(872), O(1136)}},
    {"ALI_MGTOT", {O(704), O(720), O(744), O(752), O(744), O(808), O(808), O(816), O(816), O(864), O(880), O(1144)}},
    {"ALI_MGCAR", {O(712), O(728), O(752), O(760), O(752), O(816), O(816), O(824), O(824), O(872), O(888), O(1152)}},
    {"ALI_MGDIG", {O(720), O(736), O(760), O(768), O(760), O(824), O(824), O(832), O(832), O(880), O(896), O(1160)}},
    {"ALI_NATOT", {O(728), O(744), O(768), O(776), O(768), O(832), O(832), O(840), O(840), O(888), O(904), O(1168)}},
    {"ALI_NACAR", {O(736), O(752), O(776), O(784), O(776), O(840), O(840), O(848), O(848), O(896), O(912), O(1176)}},
    {"ALI_NADIG", {O(744), O(760), O(784), O(792), O(784), O(848), O(848), O(856), O(856), O(904), O(920), O(1184)}},
    {"ALI_S", {O(752), O(768), O(792), O(800), O(792), O(856), O(856), O(864), O(864), O(912), O(928), O(1192)}},
    {"ALI_KTOT", {O(760), O(776), O(800), O(808), O(800), O(864), O(864), O(872), O(872), O(920), O(936), O(1200)}},
    {"ALI_KCAR", {O(768), O(784), O(808), O(816), O(808), O(872), O(872), O(880), O(880), O(928), O(944), O(1208)}},
    {"ALI_KDIG", {O(776), O(792), O(816), O(824), O(816), O(880), O(880), O(888), O(888), O(936), O(952), O(1216)}},
    {"ALI_CLTOT", {O(784), O(800), O(824), O(832), O(824), O(888), O(888), O(896), O(896), O(944), O(960), O(1224)}},
    {"ALI_CLCAR", {O(792), O(808), O(832), O(840), O(832), O(896), O(896), O(904), O(904), O(952), O(968), O(1232)}},
    {"ALI_CLDIG", {O(800), O(816), O(840), O(848), O(840), O(904), O(904), O(912), O(912), O(960), O(976), O(1240)}},
    {"ALI_ZN", {O(808), O(824), O(848), O(856), O(848), O(912), O(912), O(920), O(920), O(968), O(984), O(1248)}},
    {"ALI_CU", {O(816), O(832), O(856), O(864), O(856), O(920), O(920), O(928), O(928), O(976), O(992), O(1256)}},
    {"ALI_SE", {O(824), O(840), O(864), O(872), O(864), O(928), O(928), O(936), O(936), O(984), O(1000), O(1264)}},
    {"ALI_I", {O(832), O(848), O(872), O(880), O(872), O(936), O(936), O(944), O(944), O(992), O(1008), O(1272)}},
    {"ALI_CO", {O(840), O(856), O(880), O(888), O(880), O(944), O(944), O(952), O(952), O(1000), O(1016), O(1280)}},
    {"ALI_MN", {O(848), O(864), O(888), O(896), O(888), O(952), O(952), O(960), O(960), O(1008), O(1024), O(1288)}},
    {"ALI_FE", {O(856), O(872), O(896), O(904), O(896), O(960), O(960), O(968), O(968), O(1016), O(1032), O(1296)}},
    {"ALI_MO", {O(864), O(880), O(904), O(912), O(904), O(968), O(968), O(976), O(976), O(1024), O(1040), O(1304)}},
    {"ALI_MM", {CLR, CLR, CLR, O(920), O(912), O(976), O(976), O(984), O(984), O(1032), O(1048), O(1312)}},
    {"ALI_AGV", {CLR, CLR, CLR, O(928), O(920), O(984), O(984), O(992), O(992), O(1040), O(1056), O(1320)}},
    {"ALI_PECTINES", {CLR, CLR, CLR, O(936), O(928), O(992), O(992), O(1000), O(1000), O(1048), O(1064), O(1328)}},
    {"ALI_PA", {CLR, CLR, CLR, O(944), O(936), O(1000), O(1000), O(1008), O(1008), O(1056), O(1072), O(1336)}},
    {"ALI_PT", {CLR, CLR, CLR, O(952), O(944), O(1008), O(1008), O(1016), O(1016), O(1064), O(1080), O(1344)}},
    {"ALI_PTM", {NA, NA, NA, NA, ZERO, O(1016), O(1016), O(1024), O(1024), O(1072), O(1088), O(1352)}},
    {"ALI_CALCAUTOPA", {OFF, OFF, OFF, O(406), O(406), O(466), O(466), O(466), O(466), O(466), O(466), O(722)}},
    {"ALI_VITB1", {CLR, CLR, CLR, O(960), O(960), O(1024), O(1024), O(1032), O(1032), O(1080), O(1096), O(1360)}},
    {"ALI_VITA", {O(872), O(888), O(912), O(968), O(968), O(1032), O(1032), O(1040), O(1040), O(1088), O(1104), O(1368)}},
    {"ALI_VITD", {O(880), O(896), O(920), O(976), O(976), O(1040), O(1040), O(1048), O(1048), O(1096), O(1112), O(1376)}},
    {"ALI_VITE", {O(888), O(904), O(928), O(984), O(984), O(1048), O(1048), O(1056), O(1056), O(1104), O(1120), O(1384)}},
    {"ALI_VAL1", {O(896), O(912), O(936), O(992), O(992), O(1056), O(1056), O(1064), O(1064), O(1112), O(1128), O(1392)}},
    {"ALI_VAL2", {O(904), O(920), O(944), O(1000), O(1000), O(1064), O(1064), O(1072), O(1072), O(1120), O(1136), O(1400)}},
    {"ALI_VAL3", {O(912), O(928), O(952), O(1008), O(1008), O(1072), O(1072), O(1080), O(1080), O(1128), O(1144), O(1408)}},
    {"ALI_VAL4", {O(920), O(936), O(960), O(1016), O(1016), O(1080), O(1080), O(1088), O(1088), O(1136), O(1152), O(1416)}},
    {"ALI_VAL5", {O(928), O(944), O(968), O(1024), O(1024), O(1088), O(1088), O(1096), O(1096), O(1144), O(1160), O(1424)}},
    {"ALI_VAL6", {O(936), O(952), O(976), O(1032), O(1032), O(1096), O(1096), O(1104), O(1104), O(1152), O(1168), O(1432)}},
    {"ALI_VAL7", {O(944), O(960), O(984), O(1040), O(1040), O(1104), O(1104), O(1112), O(1112), O(1160), O(1176), O(1440)}},
    {"ALI_VAL8", {O(952), O(968), O(992), O(1048), O(1048), O(1112), O(1112), O(1120), O(1120), O(1168), O(1184), O(1448)}},
    {"ALI_VAL9", {O(960), O(976), O(1000), O(1056), O(1056), O(1120), O(1120), O(1128), O(1128), O(1176), O(1192), O(1456)}},
    {"ALI_VAL10", {O(968), O(984), O(1008), O(1064), O(1064), O(1128), O(1128), O(1136), O(1136), O(1184), O(1200), O(1464)}},
    {"ALI_VAL11", {O(976), O(992), O(1016), O(1072), O(1072), O(1136), O(1136), O(1144), O(1144), O(1192), O(1208), O(1472)}},
    {"ALI_VAL12", {O(984), O(1000), O(1024), O(1080), O(1080), O(1144), O(1144), O(1152), O(1152), O(1200), O(1216), O(1480)}},
    {"ALI_VAL13", {O(992), O(1008), O(1032), O(1088), O(1088), O(1152), O(1152), O(1160), O(1160), O(1208), O(1224), O(1488)}},
    {"ALI_VAL14", {O(1000), O(1016), O(1040), O(1096), O(1096), O(1160), O(1160), O(1168), O(1168), O(1216), O(1232), O(1496)}},
    {"ALI_VAL15", {O(1008), O(1024), O(1048), O(1104), O(1104), O(1168), O(1168), O(1176), O(1176), O(1224), O(1240), O(1504)}},
    {"ALI_LINKEDFILE", {CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, CLR, T(1512, 255)}},
    {"ALI_AUTOUPDATE", {OFF, OFF, O(405), O(405), O(405), O(465), O(465), O(465), O(465), O(465), O(465), O(721)}},
    {"ALI_READONLY", {OFF, OFF, O(404), O(404), O(404), O(464), O(464), O(464), O(464), O(464), O(464), O(720)}},
    {"ALI_DEFOPTIMIN", {NA, NA, NA, NA, NA, O(1176), O(1176), O(1184), O(1440), O(1488), O(1504), O(1768)}},
    {"ALI_DEFOPTIMAX", {NA, NA, NA, NA, NA, O(1184), O(1184), O(1192), O(1448), O(1496), O(1512), O(1776)}},
    {"ALI_OPTIMININC", {NA, NA, NA, NA, NA, ABS(1192), O(1192), O(1200), O(1456), O(1504), O(1520), O(1784)}},
    {"ALI_OPTIMARGE", {NA, NA, NA, NA, NA, O(1200), O(1200), O(1208), O(1464), O(1512), O(1528), O(1792)}},
    {"ALI_OPTITYPEMARGE", {NA, NA, NA, NA, NA, T(1227, 10), T(1227, 10), T(1235, 10), T(1491, 10), T(1539, 10), T(1555, 10), T(1819, 10)}},
    {"ALI_OPTIPXVENTE", {NA, NA, NA, NA, NA, O(1208), O(1208), O(1216), O(1472), O(1520), O(1536), O(1800)}},
    {"ALI_OPTIUNITE", {NA, NA, NA, NA, NA, T(1216, 10), T(1216, 10), T(1224, 10), T(1480, 10), T(1528, 10), T(1544, 10), T(1808, 10)}},
    {"ALI_OPTIADJUV", {NA, NA, NA, NA, NA, T(1238, 20), T(1238, 20), T(1246, 20), T(1502, 20), T(1550, 20), T(1566, 20), T(1830, 20)}},
    {"ALI_OPTIPROTTAN", {ON, ON, ON, ON, ON, ON, ON, ON, O(1524), O(1572), O(1588), O(1852)}},
    {"ALI_OPTIDEFSELECT", {NA, NA, NA, NA, NA, SIGN, O(1259), O(1267), O(1523), O(1571), O(1587), O(1851)}},
};

std::vector<FeedLayout> build()
{
    std::vector<FeedLayout> layouts;
    for (int v = 0; v < kVersionCount; ++v) {
        FeedLayout l{kVersions[v], kRecordSizes[v], v >= 5, v >= 5, {}};
        for (const Row& r : kRows) {
            const int field = feedFieldIndex(r.field);
            if (field < 0)
                throw std::logic_error(std::string("layout names an unknown field ") + r.field);
            const Cell c = r.cells[v];
            l.cells.push_back({field, c.kind, c.offset, c.capacity});
        }
        layouts.push_back(std::move(l));
    }
    return layouts;
}

} // namespace

const std::vector<FeedLayout>& feedLayouts()
{
    static const std::vector<FeedLayout> layouts = build();
    return layouts;
}

const FeedLayout* findFeedLayout(std::string_view version)
{
    for (const FeedLayout& l : feedLayouts())
        if (version == l.version)
            return &l;
    return nullptr;
}

const FeedLayout& currentFeedLayout() { return feedLayouts().back(); }
const FeedLayout& oldFeedLayout() { return feedLayouts()[6]; }
