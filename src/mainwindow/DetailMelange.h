#pragma once
// What the mix-detail dialog shows for a mix: the texts of its edits (named
// "Edit" + criterion code), the edits on the window background and the labels
// set bold, without the dialog.
#include <functional>
#include <map>
#include <set>
#include <string>

struct ValeursMelange;

struct AffichageDetailMelange {
    // Text of each edit filled, by component name; an empty text empties the edit.
    std::map<std::string, std::string> Textes;
    // Edits on the window background (the production's fill units).
    std::set<std::string> FondFenetre;
    // Labels set bold (the production's units).
    std::set<std::string> Gras;
};

// The dialog's side: whether it has an edit of that name, and a value shown
// with the display format of a line field ("DRA_" + code).
struct DialogueDetailMelange {
    std::function<bool(const std::string& NomEdit)> AEdit;
    std::function<std::string(const std::string& Champ, double Valeur)> Formater;
};

AffichageDetailMelange ContenuDetailMelange(const ValeursMelange& Valeurs, int NoMelange, const std::string& TypeUE,
                                            const std::string& TypeUF, const DialogueDetailMelange& Dialogue);
