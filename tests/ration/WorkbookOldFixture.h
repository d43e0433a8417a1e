#pragma once
// Old-workbook records built from the same layout tables the readers use, and a
// data module ready to receive them (handlers quiet, as during a load).
#include "DmRationFixture.h"

#include "core/Traductor.h"
#include "core/ValeursVides.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/Field.h"
#include "platform/text/Cp1252.h"
#include "ration/WorkbookOldLayouts.h"
#include "ration/WorkbookOldReaders.h"

#include <functional>
#include <map>
#include <variant>

using ValeurAncienne = std::variant<int, double, bool, std::string>;
using ValeursAnciennes = std::map<std::string, ValeurAncienne>;

// One record of the layout: every slot holds its empty value unless given; values
// for fields the layout lacks are ignored.
inline std::string EnregistrementAncien(const DispositionAncienne& d, const ValeursAnciennes& valeurs = {})
{
    std::string octets(std::size_t(d.Taille), '\0');
    vx::bin::RecordWriter w(octets);
    for (const SlotAncien& s : d.Slots) {
        const auto p = std::size_t(s.Position);
        auto it = valeurs.find(s.Nom);
        switch (s.Encodage) {
        case EncodageAncien::Entier:
            w.i32(p, it == valeurs.end() ? ValeurVide : std::get<int>(it->second));
            break;
        case EncodageAncien::Reel:
        case EncodageAncien::Date: {
            double vide = s.Encodage == EncodageAncien::Date ? 0.0 : double(ValeurVide);
            double v = vide;
            if (it != valeurs.end())
                v = std::holds_alternative<int>(it->second) ? double(std::get<int>(it->second))
                                                           : std::get<double>(it->second);
            w.f64(p, v);
            break;
        }
        case EncodageAncien::Booleen:
            w.boolean(p, it != valeurs.end() && std::get<bool>(it->second));
            break;
        case EncodageAncien::Texte:
            w.shortString(p, std::size_t(s.Capacite),
                          it == valeurs.end() ? std::string() : vx::utf8ToCp1252(std::get<std::string>(it->second)));
            break;
        }
    }
    return octets;
}

class WorkbookOldTest : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", LangueFrancais);
        app->CoeffM1VersM2 = 2.5;
        app->Monnaie1.NbKgPourPrix = 1000;
        app->Monnaie2.NbKgPourPrix = 1000;
        dm->DefinirOccupe(true); // the load quiets the module's handlers
        for (auto* t : tables())
            t->setFiltered(false);
    }
    void TearDown() override
    {
        LibererTraductor();
        DmRationTest::TearDown();
    }

    static const DispositionAncienne& ligne(const char* v) { return *DispositionLigneAncienne(v); }
    static const DispositionAncienne& cumul(const char* v) { return *DispositionCumulAncienne(v); }
    static const DispositionAncienne& ration(const char* v) { return *DispositionRationAncienne(v); }

    vx::Dataset& lignes() { return *dm->RatFichierDetailRation; }
    vx::Dataset& rations() { return *dm->RatFichierRation; }
    vx::Dataset& cumuls() { return *dm->RatFichierCumulRation; }

    // Reads one record into a fresh row and leaves the table on it.
    vx::Dataset& lireLigne(const char* v, const ValeursAnciennes& valeurs, vx::Dataset* aliments = nullptr)
    {
        std::string e = EnregistrementAncien(ligne(v), valeurs);
        ContexteLignesAnciennes ctx;
        ctx.Aliments = aliments;
        CopierEnregistrementLigneRation(ligne(v), e, lignes(), ctx);
        lignes().last();
        return lignes();
    }
    vx::Dataset& lireCumul(const char* v, const ValeursAnciennes& valeurs, vx::Dataset& table)
    {
        CopierEnregistrementCumul(cumul(v), EnregistrementAncien(cumul(v), valeurs), table);
        table.last();
        return table;
    }

    static bool vide(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).isNull(); }
    static double reel(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asFloat(); }
    static int entier(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asInteger(); }
    static bool booleen(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asBoolean(); }
    static std::string texte(vx::Dataset& t, const char* nom) { return t.fieldByName(nom).asString(); }
};

// A whole bare workbook file of an old version: header, reserved block, counts
// and the runs of the ten tables. Two rations (10 and 20), three lines, two
// total rows, one optimisation row per ration from "1.3" on, one result and one
// parameter row. LigneCourante builds the line records of "3.0" and "3.1",
// whose layout is the current one.
inline std::string ClasseurAncien(const std::string& version,
                                  const std::function<std::string(const ValeursAnciennes&)>& LigneCourante = {})
{
    auto chaine = [](std::string& o, std::size_t pos, std::size_t cap, const std::string& t) {
        vx::bin::RecordWriter(o).shortString(pos, cap, t);
    };
    std::string entete(276, '\0');
    chaine(entete, 0, 20, version);
    chaine(entete, 21, 20, "2.1.0 b12");
    chaine(entete, 42, 100, "Classeur Velantix");
    chaine(entete, 143, 10, "5/3/2009");
    std::string reserve(1026, '\0');
    vx::bin::RecordWriter(reserve).u16(0, 1024);

    const bool optimisation = !VersionSansOptimisation(version);
    const DispositionAncienne& dr = *DispositionRationAncienne(version);
    const DispositionAncienne& dc = *DispositionCumulAncienne(version);
    const DispositionAncienne* dl = DispositionLigneAncienne(version);
    std::string runs;
    for (int no : {10, 20})
        runs += EnregistrementAncien(dr, {{"RAT_NORAT", no}, {"RAT_LIBELLE", "Ration " + std::to_string(no)},
                                          {"RAT_TYPERAT", 10020}, {"RAT_DUREE", 7.5}, {"RAT_GESTATION", 6}});
    const ValeursAnciennes lignes[] = {
        {{"DRA_NORAT", 10}, {"DRA_ORDRE", 10}, {"DRA_NOALI", 3}, {"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0},
         {"DRA_NOM", std::string("Foin")}, {"DRA_TYPE", std::string("Fourrage")},
         {"DRA_TYPSPE", std::string("Herbe pâturée")}, {"DRA_KGMS", 12.0}, {"DRA_COUT1", 100.0},
         {"DRA_AMIDRUMEN", 10.0}, {"DRA_AMIDSOLUBLE", 5.0}},
        {{"DRA_NORAT", 10}, {"DRA_ORDRE", 20}, {"DRA_NOALI", 1001}, {"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0},
         {"DRA_NOM", std::string("Orge")}, {"DRA_TYPE", std::string("33001")}, {"DRA_KGMS", 3.5}},
        {{"DRA_NORAT", 20}, {"DRA_ORDRE", 10}, {"DRA_TYPE1LIGNE", 4}, {"DRA_TYPE2LIGNE", 0},
         {"DRA_NOM", std::string("Mélange")}, {"DRA_TYPSPE", std::string("ID-MELANGE-20")}},
    };
    for (const auto& l : lignes)
        runs += dl ? EnregistrementAncien(*dl, l) : LigneCourante(l);
    for (int no : {10, 20})
        runs += EnregistrementAncien(dc, {{"CRA_NORAT", no}, {"CRA_ORDRE", 1},
                                          {"CRA_NOMCUMUL", std::string("Apports Totaux/jour")},
                                          {"CRA_KGMS", 15.5}, {"CRA_COUT1", 10.0}, {"CRA_MGCAR", 12.5}});
    if (optimisation)
        for (int table = 0; table < 5; ++table)
            for (int no : {10, 20})
                runs += EnregistrementAncien(dc, {{"CRA_NORAT", no}, {"CRA_MGCAR", 1.0 + table}});
    std::string resultat(48, '\0');
    vx::bin::RecordWriter w(resultat);
    w.i32(0, 10);
    w.i32(4, 1);
    w.shortString(8, 30, "Lait permis (kg)");
    w.f64(40, 28.5);
    runs += resultat;
    std::string parametre(112, '\0');
    vx::bin::RecordWriter p(parametre);
    p.i32(0, 10);
    p.shortString(4, 50, "Temperature");
    p.shortString(55, 50, "0.85");
    p.i32(108, 110);
    runs += parametre;

    std::string compteurs(20, '\0');
    vx::bin::RecordWriter c(compteurs);
    for (int k = 0; k < 5; ++k)
        c.i32(std::size_t(k) * 4, std::array<int, 5>{2, 3, 2, 1, 1}[std::size_t(k)]);
    return entete + reserve + compteurs + runs;
}
