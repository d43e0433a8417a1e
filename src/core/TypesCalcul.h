#pragma once
// What the calculation types (1 to 15, from the production's "Objectifs"
// parameter) mean. The engine, the windows and the analyses ask here which
// family a type belongs to instead of each listing its codes.

namespace typecalcul {

// Dairy cows (1 lactating, 2 dry).
constexpr bool VacheLaitiere(int t) { return t == 1 || t == 2; }
// Growing cattle, whose gain the ration permits.
constexpr bool Croissance(int t) { return t == 3 || t == 4 || t == 15; }
// Productions with calving-date equations (5 lactating, 6 dry).
constexpr bool Velage(int t) { return t == 5 || t == 6; }
// Goats (7 lactating, 8 dry).
constexpr bool Caprin(int t) { return t == 7 || t == 8; }
// The further family of types 9 to 14.
constexpr bool Famille9a14(int t) { return t >= 9 && t <= 14; }
// Types whose ration permits a milk yield.
constexpr bool Lait(int t) { return t == 1 || t == 5 || t == 7 || t == 12 || t == 14; }
// Lactating cows (dairy 1, suckler 5).
constexpr bool VacheEnLactation(int t) { return t == 1 || t == 5; }
// Productions sold as meat: growing cattle and the calving-date types.
constexpr bool Viande(int t) { return Croissance(t) || Velage(t); }
// Gestation types.
constexpr bool Gestation(int t) { return t == 2 || t == 6 || t == 8 || t == 10 || t == 11; }
// Breeding females: every known type but growing cattle.
constexpr bool Reproductrice(int t) { return VacheLaitiere(t) || Velage(t) || Caprin(t) || Famille9a14(t); }
// Types whose requirements have a body-condition term (type 13 has none).
constexpr bool EtatCorporel(int t) { return Reproductrice(t) && t != 13; }
// A type the engine knows.
constexpr bool Connu(int t) { return t >= 1 && t <= 15; }

} // namespace typecalcul
