#pragma once
// Small dairy workbooks for the feeding plans: rations with their milk, stage,
// condition and duration, lines, permitted milk (result "7"), condition change
// (result "9") and the daily balance row '5', saved as a workbook file.
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct ClasseurPlans {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;

    ClasseurPlans()
    {
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &lignes, &cumuls, &res, &min, &max,
                                                                  &state, &cout, &resultats, &parametres})
            t->open();
    }

    // Every table emptied, for another workbook.
    void vider()
    {
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &lignes, &cumuls, &res, &min, &max,
                                                                  &state, &cout, &resultats, &parametres})
            t->emptyTable();
    }

    struct Ration {
        int no = 10;
        int type = 10020;
        std::string libelle = "Ration";
        double permis = 0;   // result "7"; 0 writes none
        double objectif = 0; // RAT_PRODLAIT
        double stade = 0;    // weeks
        double tb = 40, tp = 32;
        double etat = 3, ecart = 0;
        int duree = 30;
        bool resultat9 = true;
        double valeur9 = 0;
        bool cumul5 = true;
        double ufl5 = 0;
    };
    void ration(const Ration& r)
    {
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(r.no);
        rations.fieldByName("RAT_LIBELLE").setAsString(r.libelle);
        rations.fieldByName("RAT_ESPECE").setAsInteger(10);
        rations.fieldByName("RAT_TYPERAT").setAsInteger(r.type);
        rations.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
        rations.fieldByName("RAT_GROUPLIBELLE").setAsString("Troupeau");
        rations.fieldByName("RAT_PDSVIF").setAsFloat(650);
        if (r.objectif != 0)
            rations.fieldByName("RAT_PRODLAIT").setAsFloat(r.objectif);
        rations.fieldByName("RAT_STADE_LACT").setAsFloat(r.stade);
        rations.fieldByName("RAT_TB").setAsFloat(r.tb);
        rations.fieldByName("RAT_TP").setAsFloat(r.tp);
        rations.fieldByName("RAT_ETATCORP").setAsFloat(r.etat);
        rations.fieldByName("RAT_ECARTETAT").setAsFloat(r.ecart);
        rations.fieldByName("RAT_DUREE").setAsInteger(r.duree);
        rations.post();
        if (r.permis != 0)
            resultat(r.no, "7", r.permis);
        if (r.resultat9)
            resultat(r.no, "9", r.valeur9);
        if (r.cumul5) {
            cumuls.append();
            cumuls.fieldByName("CRA_NORAT").setAsInteger(r.no);
            cumuls.fieldByName("CRA_NOMCUMUL").setAsString("5");
            cumuls.fieldByName("CRA_ORDRE").setAsInteger(5);
            cumuls.fieldByName("CRA_UFL").setAsFloat(r.ufl5);
            cumuls.post();
        }
        for (auto* t : {&res, &min, &max, &state, &cout}) {
            t->append();
            t->fieldByName("CRA_NORAT").setAsInteger(r.no);
            t->post();
        }
    }
    void resultat(int no, const std::string& code, double valeur)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(no);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
        resultats.post();
    }

    // Feeds: a forage (fill unit), a concentrate (UFL, no fill unit) or another feed.
    struct Aliment {
        int noali = 1;
        std::string nom = "Aliment";
        double pms = 35;
        double uel = 0, ufl = 0, mat = 0;
        double cout = 100; // per tonne
    };
    // A line of kind type1 (second kind type2) with kg of dry matter; as fed from the dry matter %.
    void ligne(int no, int ordre, const Aliment& a, double kgms, int type1 = 1, int type2 = 0, bool sansNumero = false)
    {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(no);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        if (!sansNumero)
            lignes.fieldByName("DRA_NOALI").setAsInteger(a.noali);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type1);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(type2);
        lignes.fieldByName("DRA_NOM").setAsString(a.nom);
        lignes.fieldByName("DRA_KGMS").setAsFloat(kgms);
        lignes.fieldByName("DRA_KGMB").setAsFloat(kgms * 100 / a.pms);
        lignes.fieldByName("DRA_PMS").setAsFloat(a.pms);
        lignes.fieldByName("DRA_UEL").setAsFloat(a.uel);
        lignes.fieldByName("DRA_UFL").setAsFloat(a.ufl);
        lignes.fieldByName("DRA_MAT").setAsFloat(a.mat);
        lignes.fieldByName("DRA_COUT1").setAsFloat(a.cout);
        lignes.post();
    }
    // The same with a quantity as fed.
    void ligneBrut(int no, int ordre, const Aliment& a, double kgmb, int type1 = 1, int type2 = 0)
    {
        ligne(no, ordre, a, kgmb * a.pms / 100, type1, type2);
    }

    bool enregistrer(const std::string& chemin)
    {
        TESFichierRation f;
        f.NomFichier = chemin;
        return f.EnregistrerClasseur(
            {&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres}, false);
    }
};

// Feeds of the plans' workbooks.
namespace plans {
inline const ClasseurPlans::Aliment Mais{1, "Ensilage de mais", 33, 1.0, 0.9, 7};
inline const ClasseurPlans::Aliment Foin{2, "Foin", 85, 1.1, 0.7, 10};
inline const ClasseurPlans::Aliment Soja{3, "Tourteau de soja", 88, 0, 1.2, 48, 350};
inline const ClasseurPlans::Aliment Ble{4, "Ble", 87, 0, 1.15, 12, 180};
inline const ClasseurPlans::Aliment Mineral{5, "Mineral", 95, 0, 0, 0, 500};
inline const ClasseurPlans::Aliment Colza{6, "Tourteau de colza", 88, 0, 1.0, 30, 250};
} // namespace plans
