#pragma once
// The analyses' model tests: a program folder with the translation table, the
// machine's separators set, a scripted user port and an open parameter table as
// the current parameters.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatParametres.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

class AnalysesModele : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv",
                                   m_dir.path() + "Data/Language.csv");
        CreerRatApp(m_dir.path());
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(' ');
        m_par.open();
        RatApp->ParametresCourants = &m_par;
    }
    void TearDown() override
    {
        RatApp->ParametresCourants = nullptr;
        LibererRatApp();
        LibererTraductor();
    }
    // A parameter row: id, code type, then PAR_BORNEINF, PAR_BORNESUP, PAR_CAR,
    // PAR_MIN, PAR_RECOM, PAR_MAX, PAR_TOX, PAR_FORMULE.
    void ligne(const std::string& id, int code, const std::array<const char*, 8>& textes)
    {
        static const char* const champs[] = {"PAR_BORNEINF", "PAR_BORNESUP", "PAR_CAR", "PAR_MIN",
                                             "PAR_RECOM",    "PAR_MAX",      "PAR_TOX", "PAR_FORMULE"};
        m_par.append();
        m_par.fieldByName("PAR_ID").setAsString(id);
        m_par.fieldByName("PAR_CODETYPE").setAsInteger(code);
        for (int i = 0; i < 8; ++i)
            if (*textes[i])
                m_par.fieldByName(champs[i]).setAsString(textes[i]);
        m_par.post();
    }

    TempDir m_dir;
    vx::ui::ScriptedUi m_ui;
    vx::ui::ScopedUi m_installed{m_ui};
    TRatParametres m_par;
};
