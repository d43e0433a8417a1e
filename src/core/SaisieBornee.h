#pragma once
// One check for a number the user types into an input: either decimal separator,
// finite, whole when asked, within its range. A refusal names the input and its
// range in the program's language, so every window says the same thing.
#include <functional>
#include <optional>
#include <string>

struct TPlageSaisie {
    std::string Nom;         // the input as the user sees it (its caption)
    double Min = 0;
    double Max = 0;          // infinity: no upper bound, the message says "Min or more"
    bool MinExclu = false;   // the value must be above Min, not equal to it
    bool Entier = false;     // whole numbers only
};

// The value typed, or nothing with Refus holding the message (when given).
std::optional<double> LireSaisieBornee(const std::string& Texte, const TPlageSaisie& Plage,
                                       std::string* Refus = nullptr);
// The message refusing a value for that input.
std::string MessageHorsPlage(const TPlageSaisie& Plage);
// The value typed, or nothing after the refusal was shown (error box).
std::optional<double> ControlerSaisie(const std::string& Texte, const TPlageSaisie& Plage);
// A number already in hand (a table field, a spin box) held to the same rule.
bool DansPlage(double Valeur, const TPlageSaisie& Plage);
// A label's caption as the input's name: without the colon that ends it.
std::string NomDeLibelle(std::string Libelle);
// The refusal of a text that must not be empty, naming the input.
std::string MessageTexteVide(const std::string& Nom);

// A batch's head count and a ration's duration in days, as every window takes them.
TPlageSaisie PlageNombreAnimaux();
TPlageSaisie PlageDureeJours();
// The rate from currency 1 to currency 2: above 0.
TPlageSaisie PlageTauxConversion();

// A name asked through Demander (given the text to offer) until the answer holds
// more than blanks or the user cancels; an empty answer is refused naming the input
// (Nom) and asked again with the text offered before.
std::optional<std::string> DemanderNomNonVide(
    const std::function<std::optional<std::string>(const std::string& Defaut)>& Demander, const std::string& Nom,
    const std::string& Defaut);
