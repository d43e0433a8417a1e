#include "optim/TableResultat.h"

#include "platform/dataset/Dataset.h"

bool EditerUnique(vx::Dataset& Table)
{
    if (!Table.active() || !Table.checkBrowseMode())
        return false;
    if (Table.isEmpty())
        return Table.append();
    Table.first();
    return Table.edit();
}

void Poster(vx::Dataset& Table)
{
    if (Table.isEditing() && !Table.post())
        Table.cancel();
}
