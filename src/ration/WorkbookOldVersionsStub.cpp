// Until the readers and the writer of the older versions exist, every version
// other than the current one is refused as unknown and the old format is not written.
#include "ration/WorkbookOldVersions.h"

const WbLecteursVersion* LecteursVersionAncienne(std::string_view)
{
    return nullptr;
}

bool EnregistrerClasseurV16(TESFichierRation&, const TablesClasseur&, bool)
{
    return false;
}
