#pragma once
// A program folder of its own for window tests, with the application object,
// the translation table and a scripted user port.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test may restart the program (TearDown, SetUp): a fresh folder each time.
        m_tmp = std::make_unique<TempDir>();
        m_root = m_tmp->path();
        // The translation table, and the general parameters the main window reads at creation.
        for (const char* nom : {"Language.csv", "RA99999.par"})
            std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/" + nom, m_root + "Data/" + nom);
        ::setenv("VELANTIX_PROGRAM_DIR", m_root.c_str(), 1);
        CreerRatApp(m_root);
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
    }
    void TearDown() override
    {
        LibererRatApp();
        LibererTraductor();
        ::unsetenv("VELANTIX_PROGRAM_DIR");
        m_tmp.reset();
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(m_root + rel) << text; }
    bool exists(const std::string& rel) const { return std::filesystem::exists(m_root + rel); }

    std::unique_ptr<TempDir> m_tmp;
    std::string m_root;
    vx::ui::ScriptedUi m_ui;
    vx::ui::ScopedUi m_installed{m_ui};
};
