#pragma once
// Solves a generated model with GLPK, the independent reference solver.
#include "LpGenerator.h"

#include <glpk.h>

namespace lpgen {

enum class Ref { Optimal, Infeasible, Unbounded, Other };

struct GlpkResult {
    Ref status = Ref::Other;
    double objective = 0;
};

// tight: feasibility and optimality tolerances near our own, so that badly scaled
// models are held to the same standard as ours. scale: GLPK's own scaling first,
// which its driver does by default and which the comparison needs on badly scaled
// models; the benchmark times GLPK without it, the quicker way on these sizes.
inline GlpkResult solveGlpk(const Model& m, bool tight = true, bool scale = true)
{
    const int terminal = glp_term_out(GLP_OFF);
    glp_prob* p = glp_create_prob();
    glp_set_obj_dir(p, GLP_MIN);
    const int nr = int(m.rows.size()), nc = int(m.cols.size());
    if (nr > 0)
        glp_add_rows(p, nr);
    glp_add_cols(p, nc);
    for (int i = 0; i < nr; ++i) {
        const Row& r = m.rows[size_t(i)];
        glp_set_row_bnds(p, i + 1, r.kind == 'G' ? GLP_LO : r.kind == 'L' ? GLP_UP : GLP_FX, r.rhs, r.rhs);
    }
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0};
    for (int j = 0; j < nc; ++j) {
        const Col& c = m.cols[size_t(j)];
        glp_set_obj_coef(p, j + 1, c.cost);
        const bool lo = c.lo != -kInf, up = c.up != kInf;
        const int type = c.lo == c.up ? GLP_FX : lo && up ? GLP_DB : lo ? GLP_LO : up ? GLP_UP : GLP_FR;
        glp_set_col_bnds(p, j + 1, type, lo ? c.lo : 0, up ? c.up : 0);
        for (auto [i, a] : c.entries) {
            ia.push_back(i + 1);
            ja.push_back(j + 1);
            ar.push_back(a);
        }
    }
    glp_load_matrix(p, int(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    if (scale)
        glp_scale_prob(p, GLP_SF_AUTO);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    if (tight) {
        parm.tol_bnd = 1e-9;
        parm.tol_dj = 1e-9;
        parm.it_lim = 100000;
    }
    GlpkResult r;
    if (glp_simplex(p, &parm) == 0) {
        const int s = glp_get_status(p);
        r.status = s == GLP_OPT ? Ref::Optimal : s == GLP_NOFEAS ? Ref::Infeasible : s == GLP_UNBND ? Ref::Unbounded
                                                                                                   : Ref::Other;
        r.objective = glp_get_obj_val(p);
    }
    glp_delete_prob(p);
    glp_term_out(terminal);
    return r;
}

} // namespace lpgen
