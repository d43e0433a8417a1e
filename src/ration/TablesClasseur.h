#pragma once
// The ten workbook tables: one list, in the order the file holds them, and the
// groups the program walks (the optimisation tables, the tables that follow
// the current ration); and a set that owns its own ten tables.
#include <array>
#include <memory>

class TMvrRatMemTable;
class TRatFichierRation;
class TRatFichierDetailRation;
class TRatFichierCumulRation;
class TRatFichierResultatRation;
class TRatFichierParamRation;

struct TablesClasseur {
    TRatFichierRation* Rations = nullptr;
    TRatFichierDetailRation* Lignes = nullptr;
    TRatFichierCumulRation* Cumuls = nullptr;
    TRatFichierCumulRation* RatRes = nullptr;
    TRatFichierCumulRation* RatMin = nullptr;
    TRatFichierCumulRation* RatMax = nullptr;
    TRatFichierCumulRation* RatState = nullptr;
    TRatFichierCumulRation* RatCout = nullptr;
    TRatFichierResultatRation* Resultats = nullptr;
    TRatFichierParamRation* Parametres = nullptr;

    // The ten, in file order.
    std::array<TMvrRatMemTable*, 10> Toutes() const;
    // RatRes, RatMin, RatMax, RatState, RatCout.
    std::array<TRatFichierCumulRation*, 5> Optimisation() const;
    // The eight whose view is the current ration's rows: all but the headers
    // and the parameters.
    std::array<TMvrRatMemTable*, 8> ParRation() const;
};

// Ten tables of its own, opened empty and without any handler.
class JeuTablesClasseur {
public:
    JeuTablesClasseur();
    ~JeuTablesClasseur();
    JeuTablesClasseur(const JeuTablesClasseur&) = delete;
    JeuTablesClasseur& operator=(const JeuTablesClasseur&) = delete;

    const TablesClasseur& tables() const { return m_tables; }
    std::array<TMvrRatMemTable*, 10> Toutes() const { return m_tables.Toutes(); }

private:
    struct Proprietes;
    std::unique_ptr<Proprietes> m_proprietes;
    TablesClasseur m_tables;
};
