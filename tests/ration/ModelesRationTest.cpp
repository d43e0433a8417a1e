// The model folder of the new-ration dialog: which files and rations it
// offers, and removing one model ration without losing the others.
#include "WorkbookFixture.h"

#include "platform/fs/Files.h"
#include "ration/ModelesRation.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Copies the test workbook into an empty temporary folder under model or workbook names, then
// reads it back with the workbook loader.
class ModelesRation : public ::testing::Test {
protected:
    std::string copie(const std::string& nom)
    {
        fs::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Dix.rat", m_dir + nom);
        return m_dir + nom;
    }
    // Records per ration number in each of the ten tables.
    static std::map<int, int> parRation(vx::Dataset& t, const char* champ)
    {
        std::map<int, int> n;
        // Walks the whole table from its first record, so the cursor ends at eof.
        for (t.first(); !t.eof(); t.next())
            ++n[t.fieldByName(champ).asInteger()];
        return n;
    }
    // m_tmp is declared before m_dir, so the folder exists when its path is read.
    TempDir m_tmp{TempDir::Empty};
    const std::string m_dir = m_tmp.path();
};

TEST_F(ModelesRation, ListsTheReadableModelFilesAndTheirRations)
{
    // Two readable models, one with an upper-case extension. A .rat workbook, a broken file, an
    // empty file and a folder named .ram must all be left out.
    const std::string dix = copie("Dix.ram");
    copie("Autre.RAM");
    copie("Classeur.rat"); // not a model
    std::ofstream(m_dir + "Casse.ram") << "not a workbook";
    std::ofstream(m_dir + "Vide.ram");
    fs::create_directory(m_dir + "Dossier.ram");

    JeuTables t;
    TESFichierRation f;
    f.NomFichier = dix;
    ASSERT_TRUE(f.ChargerClasseur(t.tables(), false));
    const int rations = t.rations.recordCount();
    ASSERT_GT(rations, 1);

    const ListesModeles l = ChargerModeles(m_dir);
    ASSERT_EQ(l.Classeurs.size(), 2u);
    EXPECT_EQ(l.Classeurs[0].Fichier, m_dir + "Autre.RAM");
    EXPECT_EQ(l.Classeurs[1].Fichier, dix);
    t.rations.first();
    EXPECT_EQ(l.Classeurs[1].Espece, t.rations.fieldByName("RAT_ESPECE").asInteger());
    // Both models copy one workbook, so the rations double, and Dix's first ration comes right
    // after Autre's, at index rations.
    ASSERT_EQ(l.Rations.size(), std::size_t(2 * rations));
    const TModeleRation& r = l.Rations[std::size_t(rations)];
    EXPECT_EQ(r.Fichier, dix);
    EXPECT_EQ(r.NoRation, t.rations.fieldByName("RAT_NORAT").asInteger());
    EXPECT_EQ(r.TypeRation, t.rations.fieldByName("RAT_TYPERAT").asInteger());
    EXPECT_EQ(r.Libelle, t.rations.fieldByName("RAT_LIBELLE").asString());
    EXPECT_EQ(NomModeleSansExtension(dix), "Dix");

    // A missing folder or an empty path gives empty lists.
    EXPECT_TRUE(ChargerModeles(m_dir + "absent").Classeurs.empty());
    EXPECT_TRUE(ChargerModeles("").Rations.empty());
}

TEST_F(ModelesRation, RemovingOneModelRationKeepsTheOthers)
{
    const std::string dix = copie("Dix.ram");
    JeuTables avant;
    TESFichierRation f;
    f.NomFichier = dix;
    ASSERT_TRUE(f.ChargerClasseur(avant.tables(), false));
    // The target is the second ration, so other rations sit on both sides of it.
    avant.rations.first();
    avant.rations.next();
    const int cible = avant.rations.fieldByName("RAT_NORAT").asInteger();
    const int rations = avant.rations.recordCount();

    ASSERT_TRUE(SupprimerRationModele(dix, cible));
    ASSERT_TRUE(fs::exists(dix));
    JeuTables apres;
    ASSERT_TRUE(f.ChargerClasseur(apres.tables(), false));
    EXPECT_EQ(apres.rations.recordCount(), rations - 1);
    struct Table {
        vx::Dataset& avant;
        vx::Dataset& apres;
        const char* champ;
    };
    // In each table, the record count per ration number must equal the old count with only the
    // target's entry removed.
    for (const Table& t : {Table{avant.rations, apres.rations, "RAT_NORAT"}, Table{avant.lignes, apres.lignes, "DRA_NORAT"},
                           Table{avant.cumuls, apres.cumuls, "CRA_NORAT"},
                           Table{avant.resultats, apres.resultats, "RES_NORAT"},
                           Table{avant.parametres, apres.parametres, "PAR_NORAT"}}) {
        SCOPED_TRACE(t.champ);
        auto attendu = parRation(t.avant, t.champ);
        attendu.erase(cible);
        EXPECT_EQ(parRation(t.apres, t.champ), attendu);
    }

    // A number the file does not hold, or a file that cannot be read: nothing changes.
    const auto octets = vx::fs::readFile(dix);
    EXPECT_FALSE(SupprimerRationModele(dix, 999999));
    EXPECT_EQ(vx::fs::readFile(dix), octets);
    std::ofstream(m_dir + "Casse.ram") << "not a workbook";
    EXPECT_FALSE(SupprimerRationModele(m_dir + "Casse.ram", cible));
    EXPECT_TRUE(fs::exists(m_dir + "Casse.ram"));

    // The last ration takes its file with it.
    for (apres.rations.first(); !apres.rations.eof(); apres.rations.next())
        ASSERT_TRUE(SupprimerRationModele(dix, apres.rations.fieldByName("RAT_NORAT").asInteger()));
    EXPECT_FALSE(fs::exists(dix));
}

} // namespace
