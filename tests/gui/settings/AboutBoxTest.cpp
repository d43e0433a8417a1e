// The about box and the file-versions window: the version line and its
// warning, the versions of what the program has open, and the Help menu.
#include "core/ResVersion.h"
#include "core/Traductor.h"
#include "feeds/ESFichierAliment.h"
#include "settings/VersionsFichiers.h"
#include "settings/forms/FmAbout.h"
#include "settings/forms/FmVersionsFichiers.h"

#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

using Valeurs = std::map<std::string, std::string>;

// Every value line of the window, by name.
Valeurs valeurs(const TFmVersionsFichiers& f)
{
    Valeurs v;
    // Keying by object name lets the tests look up one block by its label, as in
    // v["lbRationVerFich"], and compare two snapshots field by field.
    for (QLabel* l : {f.lbAlimentsVerFich, f.lbAlimentsVerProg, f.lbAlimentsSecVerFich, f.lbAlimentsSecVerProg,
                      f.lbRationVerFich, f.lbRationVerProg, f.lbParUserVerFich, f.lbParUserTypeFich,
                      f.lbParSysVerFich, f.lbParSysTypeFich})
        v[l->objectName().toStdString()] = l->text().toStdString();
    return v;
}

// Also true for an empty map, since the loop never runs; for the maps built by valeurs it checks
// the ten label texts.
bool toutesVides(const Valeurs& v)
{
    for (const auto& [nom, texte] : v)
        if (!texte.empty())
            return false;
    return true;
}

class AboutBoxTest : public ProgrammeFixture {};

TEST_F(AboutBoxTest, VersionLineAndReleaseWarning)
{
    // Each case gives a version, the expected end of the version line and whether the warning
    // shows: 3.4.5 build 0 gives "3.4.5 b0" with no warning, while 3.4.4 build 0 and 1.0.0 build
    // 12 both show it.
    struct Cas {
        TResVersion version;
        const char* fin;
        bool avertissement;
    } cas[] = {
        {TResVersion(3, 4, 5, 0), "3.4.5 b0", false},
        {TResVersion(3, 4, 4, 0), "3.4.4 b0", true},
        {TResVersion(1, 0, 0, 12), "1.0.0 b12", true},
    };
    // The program itself is a release: no warning.
    EXPECT_FALSE(AvertissementNonDiffusable(TResVersion().VersionRelease));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fin);
        // The application object is built on the case's version, so LibelleVersion comes from that
        // version and not from the running program.
        const TRatApplication app(m_root, &c.version);
        EXPECT_EQ(app.LibelleVersion, std::string("Velantix v") + c.fin);
        // The form is never shown, so the warning is checked with isVisibleTo(&f); isVisible would
        // be false in every case.
        TFmAbout f(nullptr, app.LibelleVersion, c.version.VersionRelease);
        EXPECT_EQ(f.windowTitle(), "À propos de Velantix");
        EXPECT_EQ(f.lbVersion->toolTip().toStdString(), Texte(109730));
        EXPECT_EQ(f.lbVersion->text().toStdString(), app.LibelleVersion);
        EXPECT_EQ(f.lbVersion->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(f.lbDiffusable->isVisibleTo(&f), c.avertissement);
        EXPECT_EQ(f.lbDiffusable->text(), "Version de test et qualification\nNON DIFFUSABLE");
        EXPECT_EQ(f.btConnecter->text(), "&Ok");
    }
}

TEST_F(AboutBoxTest, NothingOpenLeavesEveryVersionEmpty)
{
    // Neither a feed library nor a workbook; then a library whose files are untitled.
    {
        // The braces destroy this window before the feed library is built.
        TFmVersionsFichiers f(nullptr);
        EXPECT_EQ(f.windowTitle().toStdString(), Texte(100198));
        EXPECT_TRUE(toutesVides(valeurs(f)));
    }
    // This library is not handed to the application, only to LireVersionsFichiers below; its
    // version of "3.0" is still expected to leave every line empty.
    TESFichierAliment aliments;
    aliments.NomFichierPrinc = m_root + Texte(100213) + ".ali";
    aliments.EntetePrinc.setVersion("3.0");
    EXPECT_TRUE(toutesVides(valeurs(TFmVersionsFichiers(nullptr, LireVersionsFichiers(&aliments, nullptr, nullptr)))));
}

TEST_F(AboutBoxTest, WorkbookBlocksThenUntitledWorkbook)
{
    // ASSERT_NO_FATAL_FAILURE stops the test here if the helper's own assertions failed, so the
    // reads below never run on a half-built state.
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    Valeurs v;
    {
        // With only a parent, the window reads the versions from the program's current state,
        // meaning the open workbook and the loaded library, and not from a list passed in as
        // above.
        TFmVersionsFichiers f(nullptr);
        v = valeurs(f);
    }
    EXPECT_EQ(v["lbAlimentsVerFich"], "3.0");
    EXPECT_FALSE(v["lbAlimentsVerProg"].empty());
    EXPECT_EQ(v["lbAlimentsSecVerFich"], "");
    EXPECT_EQ(v["lbRationVerFich"], TESFichierRation::VersionCourante);
    EXPECT_FALSE(v["lbRationVerProg"].empty());
    // The program folder holds no user parameter file: its block stays empty.
    EXPECT_EQ(v["lbParUserVerFich"], "");
    EXPECT_EQ(v["lbParUserTypeFich"], "");
    EXPECT_EQ(v["lbParSysVerFich"], "1.0");
    EXPECT_EQ(v["lbParSysTypeFich"], "Vache laiti\xC3\xA8re (10020)");

    // The same workbook under the untitled name: its block empties, the parameters stay.
    DmRation->FichierRation().NomFichier = m_root + TDmRation::NomClasseurSansTitre();
    Valeurs sansTitre;
    {
        TFmVersionsFichiers f(nullptr);
        sansTitre = valeurs(f);
    }
    EXPECT_EQ(sansTitre["lbRationVerFich"], "");
    EXPECT_EQ(sansTitre["lbRationVerProg"], "");
    // Every block other than the workbook's must match the first snapshot.
    for (const char* nom : {"lbAlimentsVerFich", "lbParUserVerFich", "lbParUserTypeFich", "lbParSysVerFich",
                            "lbParSysTypeFich"})
        EXPECT_EQ(sansTitre[nom], v[nom]) << nom;
}

TEST_F(AboutBoxTest, HelpMenuOpensTheBoxWhoseVersionLineOpensTheVersions)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    std::string libelle, versionClasseur;
    bool versionsVues = false;
    // quandModal registers the handler before the Help action runs, because the box runs modally
    // and would otherwise block. The inner handler is registered before the click on the version
    // line, so it is in place when the versions window opens from that click; OK ends it, then the
    // box's own button closes the box.
    quandModal<TFmAbout>([&](TFmAbout* d) {
        libelle = d->lbVersion->text().toStdString();
        quandModal<TFmVersionsFichiers>([&](TFmVersionsFichiers* v) {
            versionsVues = true;
            versionClasseur = v->lbRationVerFich->text().toStdString();
            v->btOK->click();
        });
        QTest::mouseClick(d->lbVersion, Qt::LeftButton);
        d->btConnecter->click();
    });
    declencher("acAideAPropos");
    EXPECT_EQ(libelle, RatApp->LibelleVersion);
    EXPECT_TRUE(versionsVues);
    EXPECT_EQ(versionClasseur, TESFichierRation::VersionCourante);
    // Both dialogs have closed, so no modal window is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
