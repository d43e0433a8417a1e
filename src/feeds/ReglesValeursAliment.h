#pragma once
// The rules that keep a feed's related values consistent, shared by the feed
// table ("ALI_" fields) and the ration lines ("DRA_" fields): the fields are
// found by the changed field's prefix. Each rule writes plain values; the
// caller holds its own re-entry flag around it.
#include <string>

namespace vx { class Dataset; class Field; }

namespace regles {

// An empty value: none, or the "no value" number.
bool Vide(const vx::Field& f);

// A mineral is a triple "<el>TOT", "<el>DIG", "<el>CAR": the digestible amount
// is the total times the coefficient. After one of the three changed (and is
// not empty), the others follow.
void MineralTotal(vx::Field& total);
void MineralDigestible(vx::Field& digestible);
void MineralCoefficient(vx::Field& coefficient);

// "COUT1" or "COUT2" changed: the other currency's cost follows (emptied with
// it), its own rule held off.
void CoutAutreMonnaie(vx::Field& cout);
// A price typed below zero (or not finite) is refused with a message naming the
// price (Nom); the field keeps the value it had.
void RefuserPrixNegatif(const vx::Field& cout, const std::string& Nom);

// "AG" (total) or one of its parts "AGMONO", "AGSATURE", "AGPOLY" changed: a
// part gives the total; a total gives the saturated part (all of it when the
// two others exceed it, which are then emptied). An emptied total leaves the
// parts as they are.
void AcidesGras(vx::Field& f);

// The fatty-acid energy "AGE", when it is computed automatically and its
// inputs are there: 0 for a forage, else from the parts and the free fat.
void EnergieAcidesGras(vx::Dataset& t, const char* prefixe);

} // namespace regles
