#pragma once
// The record layouts of workbook files, described as data: for each record
// kind and layout, the stored fields with their offset, encoding and text
// capacity. The readers, the writers, the test fixtures and the developer
// tool all walk these tables; none of them knows an offset of its own.
// Older layouts are added beside the current ones in the same form.
#include <cstdint>
#include <string_view>
#include <vector>

// How a field is stored in a record.
enum class WbEncoding : std::uint8_t {
    Int32,   // 4 bytes, 2147483647 (or -2147483647) for no value
    Float64, // 8 bytes, 2147483647.0 for no value
    Date,    // float64 day count from 30 December 1899, 0 for no value
    Boolean, // 1 byte, 0 false, anything else true
    Text     // length byte then `capacity` bytes, Windows-1252
};

// The five record kinds of a workbook file.
enum class WbRecordKind : std::uint8_t { Ration, Ligne, Cumul, Resultat, Parametre };

struct WbField {
    const char* name;       // the table field it fills or is filled from
    WbEncoding encoding;
    std::uint16_t offset;   // from the start of the record
    std::uint8_t capacity;  // Text only: characters (the slot is capacity + 1 bytes)
};

struct WbLayout {
    const char* name;       // layout name: "3.2", "3.0", "1.6" ...
    WbRecordKind kind;
    int recordSize;
    std::vector<WbField> fields; // in offset order; bytes between them are unused

    // The field of that name, nullptr when the layout does not store it.
    const WbField* find(std::string_view fieldName) const;
};

// The layouts the current writer produces ("3.2"): ration headers 2200 bytes,
// lines 2864 (also "3.0" and "3.1"), total and optimisation rows 896 (also
// "3.0" and "3.1"), result rows 48 and parameter rows 112 (every version).
const WbLayout& wbRationLayout32();
const WbLayout& wbLigneLayoutCourant();
const WbLayout& wbCumulLayoutCourant();
const WbLayout& wbResultatLayout();
const WbLayout& wbParametreLayout();

// Builds a layout from runs of fields: a run of floats or Booleans lies field
// after field from its offset. Used for the layout tables themselves.
struct WbRun {
    WbEncoding encoding;
    std::uint16_t offset;
    std::uint8_t capacity; // Text only
    std::vector<const char*> names;
};
WbLayout wbBuildLayout(const char* name, WbRecordKind kind, int recordSize, const std::vector<WbRun>& runs);

// Width in bytes of a field in a record.
int wbFieldWidth(const WbField& f);

// Result labels of old files: entry n (1 to 23) stands for the result code n;
// entry 0 is never compared.
extern const char* const AnciensLibellesResultat[24];
// Total-row labels of old files: entry n stands for the total code n.
extern const char* const AnciensLibellesCumul[8];
