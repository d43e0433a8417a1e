#pragma once
// The engine's per-calculation records: totals of the fixed lines by kind, the
// ten calculation groups and one calculated line of a group. The line
// preparation fills them; the intake step, the supplies, the undo and the
// formula variables read them.
#include "platform/dataset/Dataset.h"

#include <vector>

// Supplies per day of the fixed lines of one kind.
struct TotalLignes {
    int Nombre = 0;
    double MS = 0;
    double MB = 0;
    double UE = 0;
    double UF = 0;
    double PDIN = 0;
    double PDIE = 0;
    double CaTot = 0, CaDig = 0, PTot = 0, PDig = 0, MgTot = 0, MgDig = 0;
    double NaTot = 0, NaDig = 0, KTot = 0, KDig = 0, ClTot = 0, ClDig = 0;
    double AmidonSolubleSucre = 0;
};

// One calculated line of a group; values per kg (dry matter for a forage).
struct LigneGroupe {
    vx::Bookmark Signet;
    double Part = 1;
    double KgMS = 0, KgMB = 0;
    double UE = 0, UF = 0, PDIN = 0, PDIE = 0;
    double CaDig = 0, CaTot = 0, PDig = 0, PTot = 0, MgDig = 0, MgTot = 0;
    double NaDig = 0, NaTot = 0, KDig = 0, KTot = 0, ClDig = 0, ClTot = 0;
    double AmidonSolubleSucre = 0;
    double PMS = 0;
};

// One calculation group (0 forage, 1-4 concentrates, 5-7 minerals, 8 magnesium
// source, 9 sodium source); values per kg.
struct GroupeCalcul {
    bool Actif = false;
    std::vector<LigneGroupe> Lignes;
    int Nombre = 0;
    double QteMS = 0;
    double QteMB = 0;
    double PMS = 0;
    double UE = 0, UF = 0, PDIN = 0, PDIE = 0;
    double CaDig = 0, CaTot = 0, PDig = 0, PTot = 0, MgDig = 0, MgTot = 0;
    double NaDig = 0, NaTot = 0, KDig = 0, KTot = 0, ClDig = 0, ClTot = 0;
    double AmidonSolubleSucre = 0;
    int NoMelange = 0;
};
