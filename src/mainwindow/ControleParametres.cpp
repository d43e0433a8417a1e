#include "mainwindow/ControleParametres.h"

#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <array>
#include <functional>

namespace {

// Filters both tables for the walk and puts their filters and positions back
// however it ends: the marks may be refreshed while someone else reads the tables.
class Filtres {
public:
    Filtres(TRatParametres& p, TRatFichierParamRation& r, bool systemeSeul, int codeType)
        : m_p(p), m_r(r), m_pFiltre(p.filtered()), m_systeme(p.SystemeSeul), m_utilisateur(p.UtilisateurSeul),
          m_codeP(p.CodeTypeFiltre), m_pPosition(p.bookmark()), m_rFiltre(r.filtered()), m_codeR(r.CodeTypeFiltre),
          m_rPosition(r.bookmark())
    {
        m_p.SetParamFilter(systemeSeul, false, codeType, "PAR_NUM");
        m_r.CodeTypeFiltre = codeType;
        m_r.setFiltered(false);
        m_r.setFiltered(true);
    }
    ~Filtres()
    {
        m_r.setFiltered(false);
        m_r.CodeTypeFiltre = m_codeR;
        if (m_rFiltre)
            m_r.setFiltered(true);
        m_r.gotoBookmark(m_rPosition);
        if (m_pFiltre)
            m_p.SetParamFilter(m_systeme, m_utilisateur, m_codeP, "");
        else
            m_p.ResetParamFilter();
        m_p.gotoBookmark(m_pPosition);
    }
    Filtres(const Filtres&) = delete;
    Filtres& operator=(const Filtres&) = delete;

private:
    TRatParametres& m_p;
    TRatFichierParamRation& m_r;
    bool m_pFiltre;
    bool m_systeme;
    bool m_utilisateur;
    int m_codeP;
    vx::Bookmark m_pPosition;
    bool m_rFiltre;
    int m_codeR;
    vx::Bookmark m_rPosition;
};

// Walks the ration's rows until the test says false.
bool chaqueLigne(TRatFichierParamRation& r, const std::function<bool(const std::string&, const std::string&)>& test)
{
    vx::Field& id = r.fieldByName("PAR_ID");
    vx::Field& valeur = r.fieldByName("PAR_VALEUR");
    for (r.first(); !r.eof(); r.next())
        if (!test(id.asString(), valeur.asString()))
            return false;
    return true;
}

} // namespace

bool CheckEnvParams(TRatParametres* Parametres, TRatFichierParamRation& Ration)
{
    if (!Parametres || !Parametres->active() || !Ration.active())
        return true;
    Filtres filtres(*Parametres, Ration, true, CodeTypeEnvironnement);
    vx::Field& nomLong = Parametres->fieldByName("PAR_NOMLONG");
    return chaqueLigne(Ration, [&](const std::string& id, const std::string& valeur) {
        const std::array<vx::Variant, 2> cle{vx::Variant(id), vx::Variant(valeur)};
        return !(Parametres->locate("PAR_ID;PAR_FORMULE", cle) && nomLong.asString().empty());
    });
}

bool CheckCalcParams(TRatParametres* Parametres, TRatFichierParamRation& Ration)
{
    if (!Parametres || !Parametres->active() || !Ration.active())
        return true;
    Filtres filtres(*Parametres, Ration, false, CodeTypeCalcul);
    vx::Field& formule = Parametres->fieldByName("PAR_FORMULE");
    vx::Field& parId = Parametres->fieldByName("PAR_ID");
    vx::Field& fichier = Parametres->fieldByName("PAR_FILE");
    // A user row the default values editor just added has an empty PAR_FILE,
    // which counts as the user file as well.
    auto ligneUtilisateur = [&](const std::string& id) {
        for (Parametres->first(); !Parametres->eof(); Parametres->next())
            if (parId.asString() == id && fichier.asInteger() == TRatParametres::OrigineUtilisateur)
                return true;
        return false;
    };
    return chaqueLigne(Ration, [&](const std::string& id, const std::string& valeur) {
        const bool trouve = ligneUtilisateur(id) || Parametres->locate("PAR_ID", vx::Variant(id));
        return !trouve || formule.asString() == valeur;
    });
}
