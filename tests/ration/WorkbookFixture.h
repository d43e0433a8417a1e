#pragma once
// A workbook in plain tables, every stored field filled, for the file tests.
#include "DmRationFixture.h"
#include "core/FieldAccess.h"
#include "platform/dataset/Field.h"
#include "ration/ESFichierRation.h"
#include "ration/WorkbookLayout.h"

#include <cmath>
#include <set>
#include <string>

struct JeuTables {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
    JeuTables()
    {
        for (auto* t : all())
            t->open();
    }
    std::array<TMvrRatMemTable*, 10> all() { return tables().Toutes(); }
    TablesClasseur tables()
    {
        return {&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres};
    }
};

// Fills every field of the layout in the current row with a value derived from
// the seed; texts carry an accented character and some fill their field.
inline void remplirSelonLayout(vx::Dataset& t, const WbLayout& layout, int graine)
{
    int i = 0;
    for (const auto& f : layout.fields) {
        vx::Field& c = t.fieldByName(f.name);
        ++i;
        switch (c.type()) {
        case vx::FieldType::Integer: c.setAsInteger(graine * 1000 + i); break;
        case vx::FieldType::Float: c.setAsFloat(graine + i * 0.25 + 0.125); break;
        case vx::FieldType::DateTime: c.setAsDateTime(40000.5 + graine + i); break;
        case vx::FieldType::Boolean: c.setAsBoolean((graine + i) % 2 == 0); break;
        case vx::FieldType::String: {
            std::string s = "é" + std::to_string(graine) + "-" + f.name;
            while (int(s.size()) < c.size() + 5)
                s += "xyz";
            c.setAsString(i % 3 == 0 ? s : s.substr(0, 8));
            break;
        }
        }
    }
}

inline std::string valeurTexte(const vx::Field& f)
{
    return f.isNull() ? std::string("<null>") : f.asString();
}
