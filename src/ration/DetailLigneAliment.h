#pragma once
// What the feed-line detail dialog decides without its widgets: which edits
// take typing, the colour block of a line field, and the type and sub-type
// boxes of a line.
#include <string>
#include <vector>

// Whether the edit of a line field is read-only: on a read-only line only the
// three prices may be typed; a custom-feed head is shown, never edited.
bool ChampDetailLigneLectureSeule(const std::string& Champ, bool LigneLectureSeule, bool TeteCarte);

// Colour block (0 to 11) of a line field ("DRA_" + a feed value name); -1 when none.
int BlocValeursLigne(const std::string& Champ);

// The type box: the position of the line's category among the three feed
// categories, 0 (forage) when it is none of them.
int IndexCategorieLigne(const std::string& Categorie);
// The sub-type codes offered for that position, in table order.
std::vector<std::string> SousTypesCategorie(int IndexCategorie);
// Position of the line's sub-type in the codes offered; -1 when it is not offered.
int IndexSousType(const std::vector<std::string>& Codes, const std::string& SousType);
