// The shipped templates of the two plans load over the plans' tables and hold
// every element the prints fill.
#include "PlansFixture.h"

#include "analyses/PlanDebLactation.h"
#include "analyses/PlanDistribution.h"
#include "platform/report/Report.h"

namespace {

TEST_F(PlansTest, PlanTemplatesLoadWithTheirElements)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TPlanDistribution distri(*dm);
    TPlanDebLactation trans(*dm);
    struct Cas {
        const char* fichier;
        vx::Dataset* plan;
        vx::Dataset* cumuls;
        std::vector<std::string> elements;
    } cas[] = {
        {"VxPlan.rtm", &distri.taPlanDistri, &distri.taCumuls,
         {"ppLbTitre", "ppLbClasseur", "ppLbAliments", "ppLbResultats", "ppLbDateImpression", "ppLbPage", "ppLbNum",
          "ppLbLib", "PL1", "PL15", "ppLbCollectiveLow", "ppLbCollective", "ppLbLactation", "ppLabelClasseur",
          "ppLabelVersion", "ppImageLogo", "ppNomSociete", "ppCommentaireLigne1", "ppCommentaireLigne2",
          "ppLbMentionLegale", "pplbQtes", "ppDistriTopLine", "ppDistriTopLine2", "ppDistriBottomLine",
          "ppDistriBottomLine2", "ppDistriUnderLineLine", "ppDistriUnderLineLine1", "ppDistriRightLine1",
          "ppDistriRightLine6"}},
        {"VxTransDebLact.rtm", &trans.taPlanTrans, &trans.taCumuls,
         {"ppLbTitre", "ppLbClasseur", "ppLbAliments", "ppLbResultats", "ppLbDateImpression", "ppLbPage",
          "pplbPrepLact", "pplbRythme", "ppLbSemaine", "ppLbVelage", "ppLbNum", "ppLbLib", "pplbPertes10Semaines",
          "pplbEtatGlobal", "pplbPerteNEC", "pplbPoidsVif", "pplbPertePoids", "pplbUFL", "pplbPerteUFL",
          "pplbEquivalentLait", "pplbPerteLait", "ppPL5", "ppPL14", "PL5", "PL14", "ppDBSem1", "ppDBSem10",
          "CUMUL_PL5", "CUMUL_PL14", "ppLbCollective", "ppLbDebLact", "ppLbLactation", "ppConcDeb", "ppRythme",
          "ppLabelClasseur", "ppLabelVersion", "ppImageLogo", "ppLbMentionLegale", "pplbQtes"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.fichier);
        vx::report::Report r;
        r.bindTable("DonneesPlanDistri", k.plan);
        r.bindTable("DonneesCumul", k.cumuls);
        std::string erreur;
        ASSERT_TRUE(r.loadTemplate(std::string(VELANTIX_DATA_DIR) + "/Data/" + k.fichier, erreur)) << erreur;
        for (const std::string& e : k.elements)
            EXPECT_NE(r.component(e), nullptr) << e;
    }
    // The plan by milk level is framed on the right from the header's top line
    // to the synthesis's bottom line: each band's piece of the frame meets the
    // next one's, and every horizontal line reaches the frame. The fifteenth
    // column's right-aligned figures stop just short of it.
    vx::report::Report r;
    r.bindTable("DonneesPlanDistri", cas[0].plan);
    r.bindTable("DonneesCumul", cas[0].cumuls);
    std::string erreur;
    ASSERT_TRUE(r.loadTemplate(std::string(VELANTIX_DATA_DIR) + "/Data/VxPlan.rtm", erreur));
    const double cadre = r.component("ppDistriRightLine1")->left;
    EXPECT_DOUBLE_EQ(cadre, 267.0);
    struct Morceau {
        const char* ligne;
        const char* bande;
        double haut, bas; // where the piece must start and end in its band, mm
    } morceaux[] = {
        {"ppDistriRightLine1", "bdEntete", r.component("ppDistriTopLine")->top, -1},
        {"ppDistriRightLine2", "bdAliments", 0, -1},
        {"ppDistriRightLine3", "bdDetail", 0, -1},
        {"ppDistriRightLine4", "bdCumulTitre", 0, -1},
        {"ppDistriRightLine5", "bdCumul", 0, -1},
        {"ppDistriRightLine6", "bdCumulFin", 0, r.component("ppDistriBottomLine2")->top},
    };
    for (const Morceau& m : morceaux) {
        SCOPED_TRACE(m.ligne);
        const vx::report::ReportComponent* l = r.component(m.ligne);
        const vx::report::ReportBand* b = r.design.findBand(m.bande);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(l->direction, vx::report::LineDirection::Vertical);
        EXPECT_DOUBLE_EQ(l->left, cadre);
        EXPECT_NEAR(l->top, m.haut, 1e-9);
        EXPECT_NEAR(l->top + l->height, m.bas < 0 ? b->height : m.bas, 1e-9);
    }
    for (const char* h : {"ppDistriTopLine", "ppDistriTopLine2", "ppDistriBottomLine", "ppDistriUnderLineLine",
                          "ppDistriBottomLine2", "ppDistriUnderLineLine1"}) {
        SCOPED_TRACE(h);
        const vx::report::ReportComponent* l = r.component(h);
        EXPECT_DOUBLE_EQ(l->left, 0);
        EXPECT_NEAR(l->left + l->width, cadre, 0.05);
    }
    const double finPL15 = r.component("PL15")->left + r.component("PL15")->width;
    EXPECT_LT(finPL15, cadre);
    EXPECT_GT(finPL15, cadre - 2);
}

} // namespace
