#include "core/ConstantTables.h"

std::vector<sv> TypesAlimentCategorie(sv categorie)
{
    std::vector<sv> types;
    for (const auto& ligne : TableTypesAliment)
        if (ligne[0] == categorie)
            types.push_back(ligne[1]);
    return types;
}

bool EstCoupleTypeAlimentValide(sv categorie, sv type)
{
    for (const auto& ligne : TableTypesAliment)
        if (ligne[0] == categorie && ligne[1] == type)
            return true;
    return false;
}

int ClasseFibrositeTypeAliment(sv type)
{
    if (type.empty())
        return 0;
    for (std::size_t i = 0; i < NbLignesFourrages; ++i)
        if (TableTypesAliment[i][1] == type)
            return TableTypesAliment[i][5].empty() ? 0 : TableTypesAliment[i][5][0] - '0';
    return 0;
}

const LigneTypeAliment* LigneTypeAlimentParCode(sv type)
{
    for (const auto& ligne : TableTypesAliment)
        if (ligne[1] == type)
            return &ligne;
    return nullptr;
}

int BlocChampAliment(sv champ)
{
    if (champ.empty())
        return -1;
    for (std::size_t i = 0; i < ChampsValeursAliment.size(); ++i)
        if (ChampsValeursAliment[i] == champ)
            return static_cast<int>(i / TailleBlocValeurs);
    return -1;
}

CouleurBGR CouleurChampAliment(sv champ)
{
    const int bloc = BlocChampAliment(champ);
    return bloc < 0 ? CouleurBlanche : CouleursBlocs[static_cast<std::size_t>(bloc)];
}
