#pragma once
// A ration's lines and its minimum and maximum rows, without the data module:
// each line is a map of DRA_ fields (texts with "." decimals), each bound a
// CRA_ field; the fill code is UEL and the energy code UFL.
#include "optim/ModeleOptimisation.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Champs = std::map<std::string, std::string>;

class ModeleOptimisationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        separateur = vx::FormatSettings::decimalSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
        ASSERT_TRUE(lignes.open());
        ASSERT_TRUE(mn.open());
        ASSERT_TRUE(mx.open());
        ASSERT_TRUE(mn.append());
        ASSERT_TRUE(mn.post());
        ASSERT_TRUE(mx.append());
        ASSERT_TRUE(mx.post());
        ctx.CodeEncombrement = "UEL";
        ctx.CodeEnergie = "UFL";
    }
    void TearDown() override { vx::FormatSettings::setDecimalSeparator(separateur); }

    // Appends a line; DRA_NOALI, DRA_TYPE1LIGNE 1 and DRA_TYPE2LIGNE 0 unless given.
    void ligne(int ordre, const Champs& champs)
    {
        ASSERT_TRUE(lignes.append());
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        lignes.fieldByName("DRA_NOALI").setAsInteger(ordre / 10);
        for (const auto& [nom, valeur] : champs)
            lignes.fieldByName(nom).setAsString(valeur);
        ASSERT_TRUE(lignes.post());
    }
    void borne(TRatFichierCumulRation& t, const std::string& code, const std::string& valeur)
    {
        ASSERT_TRUE(t.edit());
        t.fieldByName("CRA_" + code).setAsString(valeur);
        ASSERT_TRUE(t.post());
    }
    TablesOptimisation tables() { return {lignes, mn, mx}; }
    // Builds the script after the line pass the command makes first.
    const std::vector<std::string>& construire()
    {
        for (lignes.first(); !lignes.eof(); lignes.next()) {
            const int sorte = lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
            if (sorte == 6 || sorte == 7 || (lignes.fieldByName("DRA_NOALI").isNull() && sorte != 5))
                continue;
            if (sorte != 3 || LigneOptimisable(ctx, lignes))
                AjouterLigneListes(ctx, lignes);
        }
        ConstruireModeleLP(ctx, tables());
        return ctx.ScriptModele;
    }
    bool contient(const std::string& entree) const
    {
        for (const std::string& e : ctx.ScriptModele)
            if (e == entree)
                return true;
        return false;
    }
    // Entries that begin with a prefix.
    std::vector<std::string> entrees(const std::string& debut) const
    {
        std::vector<std::string> v;
        for (const std::string& e : ctx.ScriptModele)
            if (e.compare(0, debut.size(), debut) == 0)
                v.push_back(e);
        return v;
    }

    char separateur = '.';
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation mn, mx;
    ContexteOptimisation ctx;
};
