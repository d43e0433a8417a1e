#pragma once
// Record layouts of the workbook versions older than the current one, each
// described once as data: where each field lies and how it is stored. The
// readers of old workbooks, the "1.6" writer and the test fixture writer all
// walk these tables, so a field's place is written down in one spot only.
#include <string>
#include <string_view>
#include <vector>

enum class EncodageAncien : unsigned char { Entier, Reel, Date, Booleen, Texte };

struct SlotAncien {
    std::string Nom;          // table field, e.g. "DRA_KGMS"
    EncodageAncien Encodage;
    int Position;             // offset from the start of the record
    int Capacite;             // characters of a text slot (slot = Capacite + 1 bytes)
    bool EcritSeulement;      // filled by the "1.6" writer, skipped by the readers
};

enum class SorteEnregistrement { Ration, Ligne, Cumul };

struct DispositionAncienne {
    SorteEnregistrement Sorte;
    std::string Id;   // layout name: "1.0", "1.3", ...
    int Rang;         // 10 for "1.0" ... 30 for "3.0": for "from layout x on" tests
    int Taille;       // record size in bytes
    std::vector<SlotAncien> Slots; // ordered by position

    const SlotAncien* Slot(std::string_view Nom) const; // a read slot; nullptr when absent
    bool Contient(std::string_view Nom) const { return Slot(Nom) != nullptr; }
};

// The layout a version text reads, or nullptr: for lines of "3.0" and "3.1" the
// current layout applies, and versions outside "1.0".."3.1" have none here.
const DispositionAncienne* DispositionRationAncienne(std::string_view Version);
const DispositionAncienne* DispositionLigneAncienne(std::string_view Version);
const DispositionAncienne* DispositionCumulAncienne(std::string_view Version);

// Every layout of one kind, oldest first.
const std::vector<DispositionAncienne>& DispositionsAnciennes(SorteEnregistrement Sorte);

// The version texts this module reads ("1.0" to "3.1").
const std::vector<std::string>& VersionsAnciennes();
// Versions "1.0" to "1.2": no optimisation rows stored.
bool VersionSansOptimisation(std::string_view Version);
