#pragma once
// What the table readers and writers see of a workbook file being read or
// written: the counts of its header, the record stream and the little context
// the line reader needs. The file object implements it; the readers need no more.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx { class Dataset; }

struct TBlocCompteurs {
    std::int32_t NbRations = 0, NbLignes = 0, NbCumuls = 0, NbResultats = 0, NbParametres = 0;
};

class TFluxClasseur {
public:
    TBlocCompteurs BlocCompteurs;
    // Feed table the auto-updated lines are compared with while reading; none:
    // the lines keep their new-row update flag.
    vx::Dataset* RatFichierAliment = nullptr;
    // Set by a driver while its progress window shows; the line reader and
    // writer move its bar.
    bool ProgressionAffichee = false;

    // The next Taille bytes of the input; false (nothing consumed) when fewer remain.
    virtual bool LireEnregistrement(std::size_t Taille, std::string_view& Enregistrement) = 0;
    // Appends bytes to the copy being written.
    virtual bool EcrireOctets(std::string_view Octets) = 0;

protected:
    TFluxClasseur() = default;
    ~TFluxClasseur() = default;
    TFluxClasseur(const TFluxClasseur&) = default;
    TFluxClasseur& operator=(const TFluxClasseur&) = default;
};
