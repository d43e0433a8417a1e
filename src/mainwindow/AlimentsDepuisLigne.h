#pragma once
// The current ration line written into the feed table, as a new feed or over
// the feed of its number, and the line linked to the feed it became. The
// questions around these steps belong to the quantities screen.
class TDmAliments;
class TDmRation;

// Appends a feed numbered NextFreeAliNo holding the current line's values and
// posts it through the feed table's rules (rights, passwords, derived values).
// Its number, or -1 when the table refused it: then nothing is kept.
int EnregistrerLigneNouvelAliment(TDmAliments& Aliments, TDmRation& Ration);

enum class ResultatEcrasement {
    Ecrit,         // the feed holds the line's values
    Refuse,        // the feed table's rules refused the post; the feed is as it was
    AlimentAbsent  // no feed of the line's number: nothing written
};
// Writes the current line's values over the feed of its number.
ResultatEcrasement EnregistrerLigneSurAliment(TDmAliments& Aliments, TDmRation& Ration);

// Links the current line to the feed n it was saved as, without copying the
// feed back into it (it holds those values already), and marks the ration
// modified. A custom-feed head keeps no feed number: nothing changes. False
// when the line could not be posted.
bool RelierLigneAAliment(TDmRation& Ration, int NoAliment);
