#pragma once
// Readers of the ration-header, ration-line and total-row records of the older
// workbook versions ("1.0" to "3.1"), with the conversions that bring old rows up
// to the current columns: defaults for newer fields, French labels to codes,
// second-currency costs recomputed, empty optimisation rows for "1.0" to "1.2".
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vx { class Dataset; }
struct DispositionAncienne;

// Where the records come from: the binary content of an open workbook and the
// read position, or a source that hands out the next record of a given size.
struct FluxClasseurAncien {
    FluxClasseurAncien() = default;
    explicit FluxClasseurAncien(std::string_view octets, std::size_t position = 0)
        : Octets(octets), Position(position) {}

    std::string_view Octets;
    std::size_t Position = 0;
    std::function<bool(std::size_t Taille, std::string_view& Enregistrement)> Source;
    // The next record of that size; false, without moving, when the content ends before it.
    bool Lire(std::size_t Taille, std::string_view& Enregistrement);
};

// What the line reader needs around it.
struct ContexteLignesAnciennes {
    vx::Dataset* Aliments = nullptr;     // feed table for the update flag; none: only lines without a feed match
    std::function<void(int)> Progression; // bar position from 0 to 10000, when given
};

// Each reader reads N records (none when N <= 0) into the table, appending rows,
// and returns false at the first short read or table error, leaving the rows
// already posted. They show no message: the load driver reports the failure.

// Ration headers; for layouts "1.0" to "1.2", when the five optimisation tables
// are given (RatRes, RatMin, RatMax, RatState, RatCout), one empty row per ration in each.
bool LireRationsVersion(const DispositionAncienne& Disposition, FluxClasseurAncien& Flux, int N,
                        vx::Dataset& Rations, std::span<vx::Dataset* const> Optimisation = {});
bool LireLignesRationVersion(const DispositionAncienne& Disposition, FluxClasseurAncien& Flux, int N,
                             vx::Dataset& Lignes, const ContexteLignesAnciennes& Contexte = {});
// Total rows; a table named "RatRes", "RatMin", "RatMax", "RatState" or "RatCout" is an optimisation table.
bool LireCumulsVersion(const DispositionAncienne& Disposition, FluxClasseurAncien& Flux, int N,
                       vx::Dataset& Cumuls);

// One record (of the layout's size) into a new posted row. Throw on table errors.
void CopierEnregistrementRation(const DispositionAncienne& Disposition, std::string_view Enregistrement,
                                vx::Dataset& Rations, std::span<vx::Dataset* const> Optimisation = {});
void CopierEnregistrementLigneRation(const DispositionAncienne& Disposition, std::string_view Enregistrement,
                                     vx::Dataset& Lignes, const ContexteLignesAnciennes& Contexte = {});
void CopierEnregistrementCumul(const DispositionAncienne& Disposition, std::string_view Enregistrement,
                               vx::Dataset& Cumuls);
