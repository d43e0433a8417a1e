#include "ration/DetailLigneAliment.h"

#include "core/ConstantTables.h"
#include "feeds/ListeAlimentsOutils.h"

bool ChampDetailLigneLectureSeule(const std::string& Champ, bool LigneLectureSeule, bool TeteCarte)
{
    if (LigneLectureSeule)
        return Champ != "DRA_COUT1" && Champ != "DRA_COUT2" && Champ != "DRA_COUT3";
    return TeteCarte;
}

int BlocValeursLigne(const std::string& Champ)
{
    if (Champ.rfind("DRA_", 0) != 0)
        return -1;
    return BlocValeursAliment("ALI_" + Champ.substr(4));
}

int IndexCategorieLigne(const std::string& Categorie)
{
    for (std::size_t i = 0; i < CodesCategorieAliment.size(); ++i)
        if (CodesCategorieAliment[i] == Categorie)
            return int(i);
    return 0;
}

std::vector<std::string> SousTypesCategorie(int IndexCategorie)
{
    std::vector<std::string> codes;
    if (IndexCategorie < 0 || IndexCategorie >= int(CodesCategorieAliment.size()))
        return codes;
    for (auto code : TypesAlimentCategorie(CodesCategorieAliment[std::size_t(IndexCategorie)]))
        codes.emplace_back(code);
    return codes;
}

int IndexSousType(const std::vector<std::string>& Codes, const std::string& SousType)
{
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == SousType)
            return int(i);
    return -1;
}
