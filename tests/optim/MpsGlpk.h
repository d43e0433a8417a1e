#pragma once
// The optimisation's diagnostic model file (ZEPHRA.MAT) solved by GLPK, the
// independent reference, read by GLPK's own MPS reader as the file stands.
#include <glpk.h>

#include <string>

namespace mpsglpk {

enum class Statut { Optimal, Infaisable, NonBorne, Autre, Illisible };

struct Resultat {
    Statut statut = Statut::Illisible;
    double objectif = 0;
    int lignes = 0, colonnes = 0;
};

// Reads the file and solves it by the primal simplex, minimising, without presolve.
inline Resultat resoudre(const std::string& fichier)
{
    Resultat r;
    const int terminal = glp_term_out(GLP_OFF);
    glp_prob* p = glp_create_prob();
    if (glp_read_mps(p, GLP_MPS_FILE, nullptr, fichier.c_str()) == 0) {
        glp_set_obj_dir(p, GLP_MIN);
        r.lignes = glp_get_num_rows(p);
        r.colonnes = glp_get_num_cols(p);
        glp_smcp parm;
        glp_init_smcp(&parm);
        parm.msg_lev = GLP_MSG_OFF;
        parm.presolve = GLP_OFF;
        r.statut = Statut::Autre;
        if (glp_simplex(p, &parm) == 0) {
            const int s = glp_get_status(p);
            r.statut = s == GLP_OPT      ? Statut::Optimal
                       : s == GLP_NOFEAS ? Statut::Infaisable
                       : s == GLP_UNBND  ? Statut::NonBorne
                                         : Statut::Autre;
            r.objectif = glp_get_obj_val(p);
        }
    }
    glp_delete_prob(p);
    glp_term_out(terminal);
    return r;
}

} // namespace mpsglpk
