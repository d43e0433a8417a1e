#pragma once
// The lost-password exchange: the program shows a code made of four challenge
// numbers; the support answers with an unlock code; the password is revealed when
// the unlock code's four numbers follow from the challenge by the rule below.
// The support's tool computes CodeDeblocage from a transmitted code.
#include <array>
#include <optional>
#include <string>

using DefiMotDePasse = std::array<int, 4>; // each 0 to 99

// The code to transmit: the four numbers as "*"-padded pairs, scrambled into 16
// hexadecimal digits, shown as 5-5-5-1 digits joined by "-".
std::string CodeATransmettre(const DefiMotDePasse& defi);
// The challenge read back from a transmitted code (dashes and blanks ignored).
std::optional<DefiMotDePasse> LireCodeATransmettre(const std::string& code);
// The unlock numbers of a challenge: n[i] = (37 * d[i] + 11 * d[(i + 1) % 4] + 7 * (i + 1)) mod 100.
DefiMotDePasse NombresDeblocage(const DefiMotDePasse& defi);
// The unlock code the support gives: the unlock numbers as "*"-padded pairs, scrambled (16 digits).
std::string CodeDeblocage(const DefiMotDePasse& defi);
// The four numbers of a typed unlock code (16 hexadecimal digits, "*" read as "0");
// nothing when it does not read as four numbers.
std::optional<DefiMotDePasse> LireCodeDeblocage(const std::string& code);
// True when the typed unlock code answers the challenge.
bool CodeDeblocageValide(const DefiMotDePasse& defi, const std::string& code);
