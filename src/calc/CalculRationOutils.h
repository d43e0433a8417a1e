#pragma once
// Small pieces the engine's steps share: a guard around a table they walk or
// edit, the message box and the type of the current calculation.
#include "platform/dataset/Dataset.h"

#include <exception>
#include <string>

namespace calcul {

// Suspends a table's display updates, remembers its current row and, when asked,
// switches its filter off. On leaving, the filter is switched back on, the row
// found again and the display resumed; leaving through an exception also cancels
// an edit left open.
class GardeTable {
public:
    GardeTable(vx::Dataset& Table, bool SansFiltre)
        : m_table(Table)
        , m_signet(Table.bookmark())
        , m_filtre(SansFiltre && Table.filtered())
        , m_exceptions(std::uncaught_exceptions())
    {
        m_table.disableControls();
        if (m_filtre)
            m_table.setFiltered(false);
    }
    ~GardeTable()
    {
        try {
            if (std::uncaught_exceptions() > m_exceptions && m_table.isEditing())
                m_table.cancel();
            if (m_filtre)
                m_table.setFiltered(true);
            if (m_signet && m_table.bookmarkValid(m_signet))
                m_table.gotoBookmark(m_signet);
        } catch (...) {
        }
        m_table.enableControls();
    }
    GardeTable(const GardeTable&) = delete;
    GardeTable& operator=(const GardeTable&) = delete;

private:
    vx::Dataset& m_table;
    vx::Bookmark m_signet;
    bool m_filtre;
    int m_exceptions;
};

int TypeCalcul();
bool EstTypeLait(int Type);       // 1, 5, 7, 12, 14
bool EstTypeGestation(int Type);  // 2, 6, 8, 10, 11
bool EstTypeCroissance(int Type); // 3, 4, 15
// An error box with an OK button.
void Erreur(const std::string& Texte);
// A field's value, 0 when it has none.
double Valeur(const vx::Field& Champ);

} // namespace calcul
