#pragma once
// Each ration's own copies of some parameters of its production (code types
// 110, 140, 400 and 500). The table filters itself on the current ration.
#include "feeds/MvrRatMemTable.h"

#include <span>
#include <string>
#include <string_view>

class TRatFichierParamRation : public TMvrRatMemTable {
public:
    TRatFichierParamRation();

    // Code type the filter admits; 0 admits any.
    int CodeTypeFiltre = 0;
    // Current ration number, set by the data module at each change of ration.
    int NoRation = 0;

    // Stores the current ration's value of a parameter under a code type: the row
    // found (exact, case-sensitive PAR_ID, filtered on the code type unless 0) is
    // updated, otherwise a row is added. The table is left unfiltered.
    void SetParamValue(std::string_view PAR_ID, std::string_view Valeur, int CodeType);
    // The current ration's value of a parameter; empty when absent. The table is
    // left unfiltered.
    std::string GetParamValue(std::string_view PAR_ID, int CodeType);

    static std::span<const TFieldStruct> Fields();

private:
    vx::Field* m_noRat = nullptr;
    vx::Field* m_id = nullptr;
    vx::Field* m_valeur = nullptr;
    vx::Field* m_codeType = nullptr;
};

// The current ration's rows of one code type for a scope, or (holding only) the
// table as the scope leaves it; the caller's code type, filter and position come
// back however the scope ends.
class TFiltreCodeType {
public:
    explicit TFiltreCodeType(TRatFichierParamRation& r);
    TFiltreCodeType(TRatFichierParamRation& r, int CodeType);
    ~TFiltreCodeType();
    TFiltreCodeType(const TFiltreCodeType&) = delete;
    TFiltreCodeType& operator=(const TFiltreCodeType&) = delete;

private:
    TRatFichierParamRation& m_r;
    bool m_filtre;
    int m_code;
    vx::Bookmark m_position;
};
