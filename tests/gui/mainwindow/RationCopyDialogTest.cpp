// The ration copy dialog in its three modes, opened by the main window's copy
// actions and driven through its own boxes, list and buttons.
#include "mainwindow/forms/FmRationCopier.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include "RationDialogsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Helpers that read and write the parameter and minimum tables directly. Each lifts the table
// filter to reach any ration's rows and puts the filter back afterwards.
class RationCopy : public RationDialogsFixture {
protected:
    // Runs the copy action, with f driving the dialog while it is shown.
    void copier(const char* action, std::function<void(TFmRationCopier&)> f)
    {
        // The modal handler is registered before the action triggers it. vu proves the dialog was
        // shown. If f leaves the dialog open, Cancel closes it so the modal loop returns.
        // DeferredDelete then frees the dialog before the test reads the tables.
        bool vu = false;
        quandModal<TFmRationCopier>([&vu, f](TFmRationCopier& d) {
            vu = true;
            f(d);
            if (d.isVisible())
                d.btAnnuler->click();
        });
        m_w->Action(action)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vu) << action;
    }
    static std::vector<QCheckBox*> boites(TFmRationCopier& d)
    {
        // The order matches each case's attendu: objectives, feeds, quantities, flags (cbCalcul),
        // calculation, environment, economic and constraints.
        return {d.cbObjectifs, d.cbAliments, d.cbQuantites, d.cbCalcul,
                d.cbParamCalc, d.cbParamEnv, d.cbParamEco,  d.cbContraintes};
    }
    static void cocher(TFmRationCopier& d, std::vector<bool> etats)
    {
        const auto b = boites(d);
        // Only boxes whose state differs are clicked, so each click runs the dialog's own rules,
        // which may flip boxes further along the list. Each box is compared as it is reached, and
        // etats needs eight entries.
        for (std::size_t i = 0; i < b.size(); ++i)
            if (b[i]->isChecked() != etats[i])
                b[i]->click();
    }
    // The line feeds of ration no in order, whatever the filter.
    static std::vector<int> aliments(int no) { return alimentsRation(no, false); }
    // A field of ration no's row in an optimisation table or header, as text.
    static std::string valeur(vx::Dataset& t, const char* champNo, int no, const char* champ)
    {
        const bool filtre = t.filtered();
        t.setFiltered(false);
        std::string r = "<none>";
        const int c = t.fieldIndex(champNo), f = t.fieldIndex(champ);
        for (int i = 0, n = t.viewRowCount(); i < n; ++i)
            if (t.viewValue(i, c).isNumber() && int(t.viewValue(i, c).number()) == no)
                r = t.viewDisplayText(i, f);
        t.setFiltered(filtre);
        return r;
    }
    // PAR_VALEUR of a parameter copy of ration no.
    static std::string parametre(int no, const std::string& id)
    {
        auto& par = *DmRation->RatFichierParamRation;
        const bool filtre = par.filtered();
        par.setFiltered(false);
        std::string r = "<none>";
        const int c = par.fieldIndex("PAR_NORAT"), i = par.fieldIndex("PAR_ID"), v = par.fieldIndex("PAR_VALEUR");
        for (int k = 0, n = par.viewRowCount(); k < n; ++k)
            if (int(par.viewValue(k, c).number()) == no && par.viewDisplayText(k, i) == id)
                r = par.viewDisplayText(k, v);
        par.setFiltered(filtre);
        return r;
    }
    // Gives ration no's parameter copy id of code type code the value, adding it when missing.
    static void poserParametre(int no, int code, const std::string& id, const std::string& v)
    {
        // Edits the row found for ration and id, or appends one carrying the number, the id and
        // the code type, then writes the value in both cases.
        auto& par = *DmRation->RatFichierParamRation;
        const bool filtre = par.filtered();
        par.setFiltered(false);
        bool trouve = false;
        for (par.first(); !par.eof(); par.next())
            if (par.fieldByName("PAR_NORAT").asInteger() == no && par.fieldByName("PAR_ID").asString() == id) {
                trouve = true;
                break;
            }
        if (trouve) {
            ASSERT_TRUE(par.edit());
        } else {
            ASSERT_TRUE(par.append());
            par.fieldByName("PAR_NORAT").setAsInteger(no);
            par.fieldByName("PAR_ID").setAsString(id);
            par.fieldByName("PAR_CODETYPE").setAsInteger(code);
        }
        par.fieldByName("PAR_VALEUR").setAsString(v);
        ASSERT_TRUE(par.post());
        par.setFiltered(filtre);
    }
    // The id of ration no's first parameter copy of code type code.
    static std::string premierParametre(int no, int code)
    {
        // The loop stops once an id is found, so the first row of that ration and code type wins.
        // The result is empty if there is none.
        auto& par = *DmRation->RatFichierParamRation;
        const bool filtre = par.filtered();
        par.setFiltered(false);
        std::string id;
        for (par.first(); !par.eof() && id.empty(); par.next())
            if (par.fieldByName("PAR_NORAT").asInteger() == no && par.fieldByName("PAR_CODETYPE").asInteger() == code)
                id = par.fieldByName("PAR_ID").asString();
        par.setFiltered(filtre);
        return id;
    }
    // Gives ration no a minimum constraint value.
    static void poserContrainte(int no, double v)
    {
        // Only the first minimum row of the ration is edited. The final ASSERT reports a ration
        // that has no minimum row.
        auto& t = *DmRation->RatMin;
        const bool filtre = t.filtered();
        t.setFiltered(false);
        bool fait = false;
        for (t.first(); !t.eof() && !fait; t.next())
            if (t.fieldByName("CRA_NORAT").asInteger() == no) {
                ASSERT_TRUE(t.edit());
                t.fieldByName("CRA_KGMS").setAsFloat(v);
                ASSERT_TRUE(t.post());
                fait = true;
            }
        t.setFiltered(filtre);
        ASSERT_TRUE(fait) << "no minimum row for ration " << no;
    }
};

TEST_F(RationCopy, FromAnotherListsTheOtherRationsSelected)
{
    // With two rations and ration 20 current, the list holds only the other ration, which is
    // preselected as number 10.
    ouvrir(std::vector<RationTest>(2));
    FmQuantite->tsClasseur->setCurrentIndex(1);
    copier("acRationCopierDepuis", [](TFmRationCopier& d) {
        ASSERT_EQ(d.lbRations->count(), 1);
        EXPECT_EQ(d.lbRations->item(0)->text(), "Ration 1");
        EXPECT_TRUE(d.lbRations->item(0)->isSelected());
        EXPECT_EQ(d.NumerosRations(), std::vector<int>{10});
        // "Copy into the current ration from:".
        EXPECT_EQ(d.lbCopyMode->text().toStdString(), Traductor->Traduire(6001));
        // Every part is offered, the constraints and the flags unticked.
        for (QCheckBox* c : boites(d))
            EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
        EXPECT_FALSE(d.cbCalcul->isChecked());
        EXPECT_FALSE(d.cbContraintes->isChecked());
        EXPECT_TRUE(d.btValider->isEnabled());
    });
    EXPECT_EQ(courante(), 20);
}

TEST_F(RationCopy, OptionRules)
{
    // Traced from the cases: unticking feeds also clears quantities and flags, and unticking
    // quantities clears flags. Ticking flags ticks feeds and quantities, and ticking quantities
    // ticks feeds. Unticking the only ticked box leaves none ticked and Validate disabled.
    // Constraints may be ticked alone.
    ouvrir(std::vector<RationTest>(2));
    struct Cas {
        const char* nom;
        std::vector<bool> depart;
        // A pointer to member, so one table row can name the box to click on the same dialog.
        QCheckBox* TFmRationCopier::*boite;
        std::vector<bool> attendu; // objectives, feeds, quantities, flags, calc, env, eco, constraints
        bool valider;
    } cas[] = {
        {"feeds off", {1, 1, 1, 1, 1, 1, 1, 0}, &TFmRationCopier::cbAliments, {1, 0, 0, 0, 1, 1, 1, 0}, true},
        {"quantities off", {1, 1, 1, 1, 1, 1, 1, 0}, &TFmRationCopier::cbQuantites, {1, 1, 0, 0, 1, 1, 1, 0}, true},
        {"flags on", {0, 0, 0, 0, 0, 0, 1, 0}, &TFmRationCopier::cbCalcul, {0, 1, 1, 1, 0, 0, 1, 0}, true},
        {"quantities on", {0, 0, 0, 0, 0, 0, 1, 0}, &TFmRationCopier::cbQuantites, {0, 1, 1, 0, 0, 0, 1, 0}, true},
        {"last one off", {0, 0, 0, 0, 0, 0, 1, 0}, &TFmRationCopier::cbParamEco, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"constraints alone", {0, 0, 0, 0, 0, 0, 0, 0}, &TFmRationCopier::cbContraintes, {0, 0, 0, 0, 0, 0, 0, 1}, true},
    };
    copier("acRationCopierDepuis", [&](TFmRationCopier& d) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            cocher(d, c.depart);
            (d.*c.boite)->click();
            std::vector<bool> etats;
            for (QCheckBox* b : boites(d))
                etats.push_back(b->isChecked());
            EXPECT_EQ(etats, c.attendu);
            EXPECT_EQ(d.btValider->isEnabled(), c.valider);
        }
    });
}

TEST_F(RationCopy, CopiesWhatIsTickedAndOnlyThat)
{
    // Only the economic parameters, then only the constraints: each part goes
    // alone, and neither is forced on or off.
    ouvrir(std::vector<RationTest>(2));
    // The production has no economic parameter: both rations get one.
    const std::string eco = "EcoEssai";
    // Ration 10 gets "1" and ration 20 gets "123" for the same parameter. Ration 20 also gets "77"
    // on its first code-110 parameter and a minimum of 7.25, so each part can be told apart after
    // each copy.
    poserParametre(10, 500, eco, "1");
    poserParametre(20, 500, eco, "123");
    const std::string calc = premierParametre(20, 110);
    ASSERT_FALSE(calc.empty());
    poserParametre(20, 110, calc, "77");
    poserContrainte(20, 7.25);
    ASSERT_NE(parametre(10, calc), "77");
    const std::string minAvant = valeur(*DmRation->RatMin, "CRA_NORAT", 10, "CRA_KGMS");
    const std::vector<int> lignes10 = aliments(10);
    ASSERT_NE(lignes10, aliments(20));

    // Tab 0 is ration 10, the target of "copy from". Its only source is ration 20.
    FmQuantite->tsClasseur->setCurrentIndex(0);
    copier("acRationCopierDepuis", [&](TFmRationCopier& d) {
        cocher(d, {0, 0, 0, 0, 0, 0, 1, 0});
        d.btValider->click();
        EXPECT_FALSE(d.isVisible());
    });
    // The economic copy carried "123" but not the calculation parameter, the minimum or the lines.
    EXPECT_EQ(parametre(10, eco), "123");
    EXPECT_NE(parametre(10, calc), "77");
    EXPECT_EQ(valeur(*DmRation->RatMin, "CRA_NORAT", 10, "CRA_KGMS"), minAvant);
    EXPECT_EQ(aliments(10), lignes10);

    // Ration 20's value is changed to "456" first. After the constraints-only copy, ration 10
    // still reading "123" shows that the economic part was not copied again.
    poserParametre(20, 500, eco, "456");
    copier("acRationCopierDepuis", [&](TFmRationCopier& d) {
        cocher(d, {0, 0, 0, 0, 0, 0, 0, 1});
        d.btValider->click();
    });
    EXPECT_EQ(valeur(*DmRation->RatMin, "CRA_NORAT", 10, "CRA_KGMS"),
              valeur(*DmRation->RatMin, "CRA_NORAT", 20, "CRA_KGMS"));
    EXPECT_NE(valeur(*DmRation->RatMin, "CRA_NORAT", 10, "CRA_KGMS"), minAvant);
    EXPECT_EQ(parametre(10, eco), "123");
    EXPECT_EQ(aliments(10), lignes10);
    EXPECT_EQ(courante(), 10);
}

TEST_F(RationCopy, CopiesLinesFromAndToAnotherRation)
{
    ouvrir();
    const std::vector<int> l10 = aliments(10), l20 = aliments(20), l30 = aliments(30), l40 = aliments(40);
    ASSERT_NE(l10, l30);
    ASSERT_NE(l20, l40);
    FmQuantite->tsClasseur->setCurrentIndex(0);
    // From ration 3 into the current one.
    copier("acRationCopierDepuis", [](TFmRationCopier& d) {
        // The list holds the others, 20, 30 and 40, so row 1 is ration 30.
        ASSERT_EQ(d.lbRations->count(), 3);
        d.lbRations->setCurrentRow(1);
        d.btValider->click();
    });
    EXPECT_EQ(aliments(10), l30);
    EXPECT_EQ(aliments(30), l30);
    EXPECT_EQ(courante(), 10);
    EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 10);

    // From the current ration 2 into ration 4: ration 2 stays current.
    FmQuantite->tsClasseur->setCurrentIndex(1);
    copier("acRationCopierVers", [](TFmRationCopier& d) {
        // "Copy the current ration to:".
        EXPECT_EQ(d.lbCopyMode->text().toStdString(), Traductor->Traduire(6000));
        // From tab 1, the others are 10, 30 and 40, so row 2 targets ration 40.
        ASSERT_EQ(d.NumerosRations(), (std::vector<int>{10, 30, 40}));
        d.lbRations->setCurrentRow(2);
        d.btValider->click();
    });
    EXPECT_EQ(aliments(40), l20);
    EXPECT_EQ(aliments(20), l20);
    EXPECT_EQ(courante(), 20);
    EXPECT_EQ(RatApp->NoRation, 20);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 1);
    EXPECT_EQ(DmRation->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 20);
    EXPECT_FALSE(m_ui.busy());
}

TEST_F(RationCopy, IntoANewRation)
{
    ouvrir();
    FmQuantite->tsClasseur->setCurrentIndex(1);
    const std::vector<int> l20 = aliments(20);
    // The wizard cancelled: nothing copied, the dialog closed.
    m_assistantOk = false;
    copier("acRationCopierNouvelle", [](TFmRationCopier& d) {
        EXPECT_TRUE(d.lbRations->isHidden());
        EXPECT_TRUE(d.lbCopyMode->isHidden());
        d.btValider->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(rations(), 4);
    ASSERT_EQ(m_copieDansAssistant, std::vector<bool>{true});
    EXPECT_FALSE(RatApp->RationCopiee);

    // A cancelled add leaves the view on ration 2.
    EXPECT_EQ(courante(), 20);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 1);
    m_assistantOk = true;
    m_ui.queueText(std::string("Copie"));
    // With the wizard accepted and "Copie" queued, ration 50 is made, takes ration 20's lines and
    // becomes the current last tab.
    copier("acRationCopierNouvelle", [](TFmRationCopier& d) { d.btValider->click(); });
    ASSERT_EQ(rations(), 5);
    EXPECT_EQ(courante(), 50);
    EXPECT_EQ(libelleCourant(), "Copie");
    EXPECT_EQ(aliments(50), l20);
    EXPECT_EQ(onglets(FmQuantite->tsClasseur).back(), "Copie");
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 4);
    EXPECT_FALSE(RatApp->RationCopiee);
}

} // namespace
