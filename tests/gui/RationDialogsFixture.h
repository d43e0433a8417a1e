#pragma once
// The main window on a workbook of rations made for the test (label, group,
// production, milk yield, gain each), with the data folder's productions, the
// label prompt and the new-ration dialog replaced, and a check that every ration
// is whole across the ten workbook tables.
#include "core/RatApplication.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include "ModalWatch.h"
#include "Photo.h"
#include "ProgrammeFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <source_location>

struct RationTest {
    int groupe = 0;
    int type = 10020; // dairy cow
    std::optional<double> lait;
    std::optional<double> gmq;
};

class RationDialogsFixture : public ProgrammeFixture {
protected:
    // "Ration 1".."Ration n" (numbers 10, 20 ...) from the ten-ration fixture
    // workbook, each with plain feed lines of its own.
    std::string workbook(const std::vector<RationTest>& rations)
    {
        const auto ration = [&rations](vx::Dataset& rat, int i) {
            if (i == 0) {
                EXPECT_LE(rations.size(), std::size_t(rat.recordCount()));
            }
            const RationTest& r = rations[std::size_t(i)];
            rat.fieldByName("RAT_ESPECE").setAsInteger(r.type / 1000);
            rat.fieldByName("RAT_TYPERAT").setAsInteger(r.type);
            rat.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(i + 1));
            rat.fieldByName("RAT_GROUPNUMBER").setAsInteger(r.groupe);
            rat.fieldByName("RAT_GROUPLIBELLE").setAsString("Groupe " + std::to_string(r.groupe));
            rat.fieldByName("RAT_PDSVIF").setAsFloat(600 + 10 * double(i));
            if (r.lait)
                rat.fieldByName("RAT_PRODLAIT").setAsFloat(*r.lait);
            else
                rat.fieldByName("RAT_PRODLAIT").clear();
            if (r.gmq)
                rat.fieldByName("RAT_GMQ").setAsFloat(*r.gmq);
            else
                rat.fieldByName("RAT_GMQ").clear();
        };
        return classeurDix("Rations.rat", int(rations.size()), ration, [](TDmRation& dm) {
            // Plain feed lines of its own per ration: feed 1000 x ration index + line.
            auto silence = dm.Occuper();
            auto& dra = *dm.RatFichierDetailRation;
            dra.setFiltered(false);
            for (dra.first(); !dra.eof(); dra.next()) {
                const int no = dra.fieldByName("DRA_NORAT").asInteger();
                EXPECT_TRUE(dra.edit());
                dra.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
                dra.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
                dra.fieldByName("DRA_NOALI").setAsInteger(100 * no + dra.fieldByName("DRA_ORDRE").asInteger() / 10);
                dra.fieldByName("DRA_KGMS").setAsFloat(no / 10.0);
                EXPECT_TRUE(dra.post());
            }
        });
    }
    void ouvrir(const std::vector<RationTest>& rations = std::vector<RationTest>(4))
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(workbook(rations)));
        m_w->ChoisirNouvelleRation = [this] {
            m_copieDansAssistant.push_back(RatApp->RationCopiee);
            if (m_assistantOk) {
                RatApp->TypeRation = 10020;
                RatApp->LibelleProduction = "Vache laitiere";
                RatApp->NoRationModele = -1;
                RatApp->FichierModele.clear();
            }
            return m_assistantOk;
        };
    }

    // Runs f on the modal dialog of class T once it is shown (the test's command
    // then waits in the dialog's own loop), however late it comes; `essais` is no
    // limit any more (ModalWatch.h).
    template <class T>
    static void quandModal(std::function<void(T&)> f, [[maybe_unused]] int essais = 200,
                           std::source_location where = std::source_location::current())
    {
        vxtest::watchModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                           [f = std::move(f)](QWidget* w) { f(*qobject_cast<T*>(w)); },
                           T::staticMetaObject.className(), where);
    }

    static std::string libelleCourant() { return DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(); }

    // The label of each ration by its number, whatever the cursor.
    static std::map<int, std::string> libelles()
    {
        auto& rat = *DmRation->RatFichierRation;
        std::map<int, std::string> m;
        const int no = rat.fieldIndex("RAT_NORAT"), lib = rat.fieldIndex("RAT_LIBELLE");
        for (int i = 0, n = rat.viewRowCount(); i < n; ++i)
            m[rat.viewValue(i, no).isNumber() ? int(rat.viewValue(i, no).number()) : 0] =
                rat.viewDisplayText(i, lib);
        return m;
    }

    // Every row of the nine tables beside the headers, as text without its
    // ration number, gathered under its ration's label; rows of no ration go
    // under "orphan".
    static std::map<std::string, std::multiset<std::string>> contenuParRation()
    {
        const std::map<int, std::string> noms = libelles();
        std::map<std::string, std::multiset<std::string>> m;
        auto& dm = *DmRation;
        const std::pair<vx::Dataset*, const char*> tables[] = {
            {dm.RatFichierDetailRation.get(), "DRA_NORAT"}, {dm.RatFichierCumulRation.get(), "CRA_NORAT"},
            {dm.RatRes.get(), "CRA_NORAT"},                 {dm.RatState.get(), "CRA_NORAT"},
            {dm.RatMin.get(), "CRA_NORAT"},                 {dm.RatMax.get(), "CRA_NORAT"},
            {dm.RatCout.get(), "CRA_NORAT"},                {dm.RatFichierResultatRation.get(), "RES_NORAT"},
            {dm.RatFichierParamRation.get(), "PAR_NORAT"},
        };
        for (const auto& [t, champ] : tables) {
            const bool filtre = t->filtered();
            t->setFiltered(false);
            const int c = t->fieldIndex(champ);
            for (int i = 0, n = t->viewRowCount(); i < n; ++i) {
                const vx::Variant v = t->viewValue(i, c);
                const auto it = noms.find(v.isNumber() ? int(v.number()) : 0);
                std::string ligne = std::string(champ) + ":";
                for (int f = 0; f < t->fieldCount(); ++f)
                    if (f != c && t->field(f).kind() == vx::FieldKind::Data)
                        ligne += t->viewDisplayText(i, f) + "|";
                m[it == noms.end() ? std::string("orphan") : it->second].insert(ligne);
            }
            t->setFiltered(filtre);
        }
        return m;
    }


    bool m_assistantOk = true;
    std::vector<bool> m_copieDansAssistant;
};
