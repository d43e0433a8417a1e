#pragma once
// The one-record result tables of an optimisation or a mix (results, states, costs).

namespace vx {
class Dataset;
}

// The table's single record in edit state, appended when missing.
bool EditerUnique(vx::Dataset& Table);
// Posts the current record, or gives its edits up when the table refuses them.
void Poster(vx::Dataset& Table);
