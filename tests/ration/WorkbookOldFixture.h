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
        dm->Occupe = true; // the load quiets the module's handlers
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
