#include "feeds/DmAlimentsRecherche.h"

#include "platform/dataset/Dataset.h"
#include "platform/text/Cp1252.h"

namespace {

// Accented letters too: "maïs" finds "MAÏS".
std::string majuscules(std::string_view s) { return vx::upperCase(s); }

} // namespace

bool RechercherAliment(vx::Dataset& Table, int PositionChamp, const std::string& Texte, bool Suivant)
{
    // An empty text matches nothing.
    if (Texte.empty() || !Table.active() || PositionChamp < 0 || PositionChamp >= Table.fieldCount())
        return false;
    const std::string cherche = majuscules(Texte);
    Table.disableControls();
    const vx::Bookmark mark = Table.bookmark();
    bool trouve = false;
    try {
        if (Suivant)
            Table.next();
        else
            Table.first();
        if (!(Suivant && Table.eof()))
            for (; !Table.eof(); Table.next())
                if (majuscules(Table.field(PositionChamp).displayText()).find(cherche) != std::string::npos) {
                    trouve = true;
                    break;
                }
        if (!trouve && mark)
            Table.gotoBookmark(mark);
    } catch (...) {
        Table.enableControls();
        throw;
    }
    Table.enableControls();
    return trouve;
}
