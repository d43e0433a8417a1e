// The ration parameter editor and the default values editor, opened from the
// main window's commands on a dairy-cow workbook whose production has been
// given calculation parameters and a linked cross coefficient: typed values,
// the yes/no list, amounts, the reset, cancel and the closing question, the
// parameter password, the rows written into the ration, the user rows written
// into the parameter files. VELANTIX_CAPTURE, when set, receives a picture of
// both editors.
#include "core/Scrambler.h"
#include "feeds/forms/FmMotDePasseFichAliment.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"
#include "settings/CoefficientsCroises.h"
#include "settings/forms/FmSaisieParametres.h"
#include "settings/forms/FmSaisieParametresDefaut.h"
#include "settings/forms/GrilleCoefficients.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Valeurs = std::map<std::string, std::string>;

// One record of a parameter file: the 21 columns, the eleven slots from PAR_LONGMAX.
std::string enregistrement(const std::string& id, int num, const std::string& nom, const std::string& formule,
                           const std::array<std::string, 11>& emplacements, const std::string& type, int code)
{
    // The record has 21 tab-separated fields: id, number, an empty field, name, formula, the
    // eleven slots, type, two empty fields, code, and an empty last field. The code therefore sits
    // at index 19, which is the index enrichirProduction checks.
    std::string l = id + "\t" + std::to_string(num) + "\t\t" + nom + "\t" + formule;
    // std::array always holds eleven strings. A braced list shorter than eleven, or {}, leaves the
    // remaining slots as empty strings, so every record has the same number of fields.
    for (const std::string& s : emplacements)
        l += "\t" + s;
    return l + "\t" + type + "\t\t\t" + std::to_string(code) + "\t";
}

// The first rows of the calculation-parameter editor, in their order.
enum : int { Couverture = 0, Tolerance = 1, Paliers = 2, Prix = 3 };

// Each test starts from ProgrammeFixture's own files and window. The helpers below read and write
// the current ration's parameter rows through the global DmRation.
class ParametresEditeurs : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        // The tests compare values as they are displayed, such as "10.00" and "12.00", so the
        // decimal separator is set to '.' before each test.
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        // The separator is reset here as well. A test that switches to ',' and then fails halfway
        // would otherwise leave ',' for the tests that run after it.
        vx::FormatSettings::setDecimalSeparator('.');
        ProgrammeFixture::TearDown();
    }

    // The dairy cow's system file with four calculation parameters (an integer
    // with bounds, a real, a yes/no, an amount) and the calculation parameter
    // linked to the maintenance coefficient of its environment, in place of its
    // own calculation parameters; none at all when not `ajouter`.
    void enrichirProduction(bool ajouter = true)
    {
        // The system file is rewritten in place before the workbook is opened, so the program
        // reads the edited file when it starts.
        const std::string fichier = m_root + "Data/RA10020.syr";
        const auto contenu = vx::fs::readFile(fichier);
        ASSERT_TRUE(contenu);
        std::string texte;
        {
            // The stored file is turned into tab-separated text and split into CRLF lines. The
            // trailing '\r' is stripped so that the last field compares cleanly, and blank lines
            // are dropped.
            std::istringstream lignes(ParamFileToText(*contenu));
            for (std::string l; std::getline(lignes, l);) {
                if (!l.empty() && l.back() == '\r')
                    l.pop_back();
                if (l.empty())
                    continue;
                std::vector<std::string> champs;
                std::istringstream c(l);
                for (std::string f; std::getline(c, f, '\t');)
                    champs.push_back(f);
                // Rows whose field 19 is "110" are removed, so the only code-110 rows left are the
                // ones added below. Lines with 20 fields or fewer are kept unchanged.
                if (champs.size() > 19 && champs[19] == "110")
                    continue;
                // Lines are joined with CRLF and no separator goes before the first one. This
                // matches the "\r\n" added before each new record.
                texte += (texte.empty() ? "" : "\r\n") + l;
            }
        }
        // There are four code-110 records and one code-140 record. Its first slot names
        // COUVBESENTR_UF_, which is how the coverage is tied to the maintenance coefficient. The
        // coverage slots hold 50 and 150 (the bounds named in the refusal message), 95 and 105
        // (the range shown in the editor label) and 100 (the recommendation).
        const std::string lignes[] = {
            enregistrement("COUVBESENTR_UF_", 1500, "316025", "100", {"", "", "50", "150", "95", "105", "100"}, "1",
                           110),
            enregistrement("PDIUFTOL", 1510, "316029", "0", {}, "2", 110),
            enregistrement("ECOCALCPALIER", 1520, "316003", "100129", {}, "3", 110),
            enregistrement("PRIXT", 1530, "316001", "10", {"", "", "", "", "", "", "", "\x80/t"}, "5", 110),
            enregistrement("ENVLINKED", 1140, "", "", {"COUVBESENTR_UF_"}, "", 140),
        };
        // Without `ajouter`, the file is written back with its code-110 rows removed and nothing
        // added. The production then has no calculation parameters at all.
        if (ajouter)
            for (const std::string& l : lignes)
                texte += "\r\n" + l;
        // The file is written in binary mode so the CRLF line endings pass through untranslated,
        // and a final CRLF ends the last record.
        std::ofstream(fichier, std::ios::binary) << ParamTextToFile(texte + "\r\n");
    }

    // The one-cow workbook, its parameters brought up to date at opening, its
    // housing on the choice that gives maintenance 110 %.
    void ouvrir(bool enrichie = true)
    {
        // enrichirProduction reports failure through ASSERT inside a void function. The wrapper
        // stops ouvrir as well, instead of opening a workbook over a file that was only half
        // rewritten.
        ASSERT_NO_FATAL_FAILURE(enrichirProduction(enrichie));
        administrateur();
        // The first callback fills each ration row of the one-row workbook. The second runs on the
        // data module after the rows exist.
        const std::string classeur = classeurDix(
            "Vaches.rat", 1,
            [](vx::Dataset& rat, int i) {
                troupeau(rat, i);
                // Marking the parameters as not up to date makes the program bring them up to date
                // at opening. This is what copies the new code-110 formulas into the ration.
                rat.fieldByName("RAT_PARUPTODATE").setAsBoolean(false);
            },
            [](TDmRation& dm) {
                dm.RatFichierRation->first();
                // NoRation must point at the first ration before SetParamValue is called, because
                // that value is what decides which ration the code-140 row belongs to.
                dm.RatFichierParamRation->NoRation = dm.RatFichierRation->fieldByName("RAT_NORAT").asInteger();
                dm.RatFichierParamRation->SetParamValue("ENVLOGEMENT", "313004", 140);
            });
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
        // Messages shown while the window was opening are discarded, so each test's message checks
        // count only its own.
        m_ui.clear();
    }

    // The current ration's rows of a code type.
    static Valeurs ration(int code)
    {
        Valeurs m;
        auto& t = *DmRation->RatFichierParamRation;
        // The filter is switched off so that every ration's rows are visited, then put back so
        // that the table's view is unchanged for the program.
        const bool filtre = t.filtered();
        t.setFiltered(false);
        // Only rows of the current ration with the requested code are kept, keyed by PAR_ID. If an
        // id appears twice, the later row's value wins.
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("PAR_NORAT").asInteger() == courante() && t.fieldByName("PAR_CODETYPE").asInteger() == code)
                m[t.fieldByName("PAR_ID").asString()] = t.fieldByName("PAR_VALEUR").asString();
        t.setFiltered(filtre);
        return m;
    }
    static void valeurRation(const std::string& id, const std::string& valeur)
    {
        // NoRation is set to the current ration before writing, so the code-110 value lands on the
        // ration the editor will show.
        DmRation->RatFichierParamRation->NoRation = courante();
        DmRation->RatFichierParamRation->SetParamValue(id, valeur, 110);
    }

    static QString cellule(TFmGrilleSaisie* d, int ligne, int colonne = ColValeur)
    {
        return d->sgSaisies->item(ligne, colonne)->text();
    }
    // The background of the name cell shows the row's state: normal, outside its limits, or
    // different from the installation value.
    static QColor fond(TFmGrilleSaisie* d, int ligne) { return d->sgSaisies->item(ligne, ColNom)->background().color(); }
    // A click on the value cell, as the user selects it.
    static void cliquerValeur(TFmGrilleSaisie* d, int ligne)
    {
        // The click goes to the centre of the value cell's visible rectangle, so the editor opens
        // through the same path a user's click takes.
        const QRect r = d->sgSaisies->visualRect(d->sgSaisies->model()->index(ligne, ColValeur));
        QTest::mouseClick(d->sgSaisies->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Typed into the open inline editor, then Enter.
    static void taper(TFmGrilleSaisie* d, const char* texte)
    {
        // Selecting everything first makes the typed text replace the current value rather than
        // add to it. Return then submits it like a user pressing Enter.
        d->edValeur->selectAll();
        QTest::keyClicks(d->edValeur, QString::fromUtf8(texte));
        QTest::keyClick(d->edValeur, Qt::Key_Return);
    }
    // The messages shown so far, by text id when they are one.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> v;
        // Only the message texts are kept, so a whole sequence of messages can be compared in one
        // expectation.
        for (const auto& m : m_ui.messages())
            v.push_back(m.text);
        return v;
    }
};

TEST_F(ParametresEditeurs, CalculationParametersTypedValidatedAndMarked)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // Before any edit, the ration's code-110 rows hold the formulas of the added records. This is
    // what bringing the parameters up to date at opening copied in.
    EXPECT_EQ(ration(110), (Valeurs{{"COUVBESENTR_UF_", "100"}, {"PDIUFTOL", "0"}, {"ECOCALCPALIER", "100129"},
                                    {"PRIXT", "10"}}));
    // The calculation mark stays hidden while every value equals its default.
    EXPECT_FALSE(m_w->ImageCalc->isVisibleTo(m_w.get()));
    bool vu = false;
    // The handler is registered before declencher opens the dialog, and runs while the dialog is
    // modal. `vu` proves that it actually ran.
    quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
        vu = true;
        EXPECT_EQ(d->windowTitle().toStdString(), texte(100122));
        EXPECT_EQ(d->LabelInfo->text().toStdString(), texte(7007));
        ASSERT_GE(d->sgSaisies->rowCount(), 4);
        EXPECT_EQ(cellule(d, Couverture, ColNom).toStdString(), "Couverture des besoins UF entretien (%)");
        EXPECT_EQ(cellule(d, Prix, ColNom).toStdString(), "Prix du lait (par 1000 l) (\xE2\x82\xAC/t)");
        // The yes/no formula 100129 is shown as "Oui", and the type-5 amount 10 is shown with two
        // decimals.
        EXPECT_EQ((std::vector<QString>{cellule(d, Couverture), cellule(d, Tolerance), cellule(d, Paliers),
                                        cellule(d, Prix)}),
                  (std::vector<QString>{"100", "0", "Oui", "10.00"}));
        for (int c : {ColId, ColBorneInf, ColRecom, ColUnite})
            EXPECT_TRUE(d->sgSaisies->isColumnHidden(c)) << c;
        EXPECT_EQ(cellule(d, Couverture, ColRecom), "100");
        // Housing at 110 %, its linked coverage at 100 %.
        TCoefficientsCroises* coefs = d->Coefficients();
        ASSERT_NE(coefs, nullptr);
        auto& t = coefs->tbCoefs;
        // The single coefficient row comes from the code-140 record that links the coverage to the
        // maintenance coefficient.
        ASSERT_EQ(t.recordCount(), 1);
        t.first();
        EXPECT_EQ(t.fieldByName("NOM").asString(), "Entretien (UF)");
        // With housing at 110 % and coverage at 100 %, the combined result is 110 and the state is
        // 1.
        EXPECT_DOUBLE_EQ(t.fieldByName("RESULTAT").asFloat(), 110);
        EXPECT_EQ(t.fieldByName("ETAT").asInteger(), 1);

        // Refused: letters, a value under the lower bound, one far above the upper;
        // each named with its bounds, and the editor stays open with the text.
        cliquerValeur(d, Couverture);
        ASSERT_TRUE(d->pnSaisies->isVisible());
        EXPECT_TRUE(d->edValeur->isVisible());
        EXPECT_FALSE(d->cbValeur->isVisible());
        EXPECT_EQ(d->edValeur->text(), "100");
        EXPECT_EQ(d->lbValeur->text().toStdString(),
                  texte(100119) + " = 100   (95 <= " + texte(100118) + " <= 105)");
        // Each refused text stays in the editor and the panel stays open. The message names the
        // outer bounds 50 and 150, not the 95 to 105 range shown in the label.
        for (const char* refuse : {"9x", "40", "1000"}) {
            taper(d, refuse);
            EXPECT_TRUE(d->pnSaisies->isVisible()) << refuse;
            EXPECT_EQ(d->edValeur->text(), refuse);
        }
        const std::string hors = "Couverture des besoins UF entretien (%) : la valeur doit \xC3\xAAtre un nombre "
                                 "entier compris entre 50 et 150.";
        // The three refusals produce three identical messages, in order, and the last one has the
        // warning title.
        EXPECT_EQ(messages(), (std::vector<std::string>{hors, hors, hors}));
        EXPECT_EQ(m_ui.messages().back().title, texte(100006));
        // Refused values leave the dialog unmodified.
        EXPECT_FALSE(d->Modifie());
        // Under the minimum and the recommendation: grey with the down arrow; the
        // combined effect follows (110 x 90 %).
        taper(d, "90");
        EXPECT_FALSE(d->pnSaisies->isVisible());
        EXPECT_FALSE(d->Edition());
        EXPECT_EQ(cellule(d, Couverture), "90");
        EXPECT_EQ(fond(d, Couverture), CouleurWindows(CouleurHorsLimites));
        EXPECT_EQ(d->sgSaisies->item(Couverture, ColType)->data(Qt::UserRole + 1).toInt(), int(FlecheBas));
        t.first();
        EXPECT_DOUBLE_EQ(t.fieldByName("RESULTAT").asFloat(), 99);
        EXPECT_EQ(t.fieldByName("ETAT").asInteger(), 0);
        EXPECT_TRUE(d->Modifie());

        // On a "," locale, "." types the separator; the editor closes without a change.
        vx::FormatSettings::setDecimalSeparator(',');
        cliquerValeur(d, Tolerance);
        d->edValeur->clear();
        QTest::keyClicks(d->edValeur, "0.5");
        EXPECT_EQ(d->edValeur->text(), "0,5");
        d->btAnnuler->click();
        EXPECT_FALSE(d->pnSaisies->isVisible());
        EXPECT_TRUE(d->isVisible());
        // The separator is reset before the amount is typed below, so that the amount shows as
        // "12.00".
        vx::FormatSettings::setDecimalSeparator('.');

        // The yes/no list and an amount, reformatted.
        cliquerValeur(d, Paliers);
        ASSERT_TRUE(d->cbValeur->isVisible());
        EXPECT_EQ(d->cbValeur->currentText().toStdString(), texte(100129));
        // Choosing from the list commits the choice at once and closes the panel, with no Enter
        // needed.
        d->cbValeur->setCurrentIndex(1);
        EXPECT_EQ(cellule(d, Paliers).toStdString(), texte(100130));
        EXPECT_FALSE(d->pnSaisies->isVisible());
        cliquerValeur(d, Prix);
        taper(d, "12");
        // The amount is reformatted to two decimals. Amounts keep the normal colour whatever their
        // value.
        EXPECT_EQ(cellule(d, Prix), "12.00");
        EXPECT_EQ(fond(d, Prix), CouleurWindows(CouleurFenetreSaisie));

        // A click on the name column opens nothing.
        const QRect nom = d->sgSaisies->visualRect(d->sgSaisies->model()->index(Couverture, ColNom));
        // Clicking a name cell must not open the inline editor; only value cells open it.
        QTest::mouseClick(d->sgSaisies->viewport(), Qt::LeftButton, {}, nom.center());
        EXPECT_FALSE(d->pnSaisies->isVisible());
        // Validating writes the edited values back into the ration.
        d->btValider->click();
    });
    declencher("acRationParametresUser");
    EXPECT_TRUE(vu);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The ration now stores 90, the second list choice, and the amount as it was formatted
    // ("12.00"), not as it was typed.
    EXPECT_EQ(ration(110), (Valeurs{{"COUVBESENTR_UF_", "90"}, {"PDIUFTOL", "0"}, {"ECOCALCPALIER", "100130"},
                                    {"PRIXT", "12.00"}}));
    // Saving records the current user as the ration's modifier.
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_MODIF").asString(), RatApp->NomUtilisateur);
    // The values now differ from the defaults: the mark shows.
    EXPECT_TRUE(m_w->ImageCalc->isVisibleTo(m_w.get()));
}

// Each case replays the same dialog with a different way of ending it, and checks both the closing
// question and what reaches the ration.
TEST_F(ParametresEditeurs, ResetCancelAndTheClosingQuestion)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const Valeurs propres = {{"COUVBESENTR_UF_", "120"}, {"PDIUFTOL", "0"}, {"ECOCALCPALIER", "100130"},
                             {"PRIXT", "10"}};
    const Valeurs defauts = {{"COUVBESENTR_UF_", "100"}, {"PDIUFTOL", "0"}, {"ECOCALCPALIER", "100129"},
                             {"PRIXT", "10"}};
    enum Fin { Annuler, Fermer };
    struct Cas {
        const char* nom;
        bool reinitialiser;
        const char* tape; // typed over the first value, or nothing
        Fin fin;
        int reponse;      // to the closing question, 0 when none is expected
        const Valeurs* attendu;
    } cas[] = {
        {"reset then cancel", true, nullptr, Annuler, 0, &propres},
        {"typed then closed, not saved", false, "110", Fermer, vx::ui::ResultNo, &propres},
        {"nothing changed, closed", false, nullptr, Fermer, 0, &propres},
        {"reset then closed, saved", true, nullptr, Fermer, vx::ui::ResultYes, &defauts},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from values that differ from the defaults (120 and 100130), so the
        // earlier cases never change what a later case starts from.
        valeurRation("COUVBESENTR_UF_", "120");
        valeurRation("ECOCALCPALIER", "100130");
        m_ui.clear();
        // An answer is queued only when the closing question is expected. A value of 0 means no
        // question may appear.
        if (c.reponse)
            m_ui.queueAnswer(c.reponse);
        quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
            EXPECT_EQ(cellule(d, Couverture), "120");
            if (c.reinitialiser) {
                d->btReinitialiser->click();
                // Resetting restores the defaults, 100 and the first list choice. The coefficient
                // goes back to 110 x 100 % = 110.
                EXPECT_EQ(cellule(d, Couverture), "100");
                EXPECT_EQ(cellule(d, Paliers).toStdString(), texte(100129));
                EXPECT_TRUE(d->Modifie());
                d->Coefficients()->tbCoefs.first();
                EXPECT_DOUBLE_EQ(d->Coefficients()->tbCoefs.fieldByName("RESULTAT").asFloat(), 110);
            }
            if (c.tape) {
                cliquerValeur(d, Couverture);
                taper(d, c.tape);
            }
            // Cancel leaves the dialog without asking anything, even after a reset. Closing the
            // window asks only when something was changed.
            if (c.fin == Annuler)
                d->btAnnuler->click();
            else
                d->close();
        });
        declencher("acRationParametresUser");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // When the question is expected it must be the only message shown, with the question's
        // title.
        if (c.reponse) {
            ASSERT_EQ(m_ui.messages().size(), 1u);
            EXPECT_EQ(m_ui.messages()[0].text, texte(100124));
            EXPECT_EQ(m_ui.messages()[0].title, texte(100007));
        } else {
            EXPECT_TRUE(m_ui.messages().empty());
        }
        EXPECT_EQ(ration(110), *c.attendu);
        // The mark is shown only when the ration keeps values that differ from the defaults (120
        // and 100130). After a saved reset it disappears.
        EXPECT_EQ(m_w->ImageCalc->isVisibleTo(m_w.get()), c.attendu == &propres);
    }
}

TEST_F(ParametresEditeurs, ParameterPasswordAskedOncePerRun)
{
    ASSERT_NO_FATAL_FAILURE(enrichirProduction());
    // The lock file holds the scrambled password followed by CRLF, and it is written before the
    // workbook opens. The program reads it at opening.
    std::ofstream(m_root + "Data/Velantix.lck", std::ios::binary) << ScrambleText("Cle7") << "\r\n";
    ASSERT_NO_FATAL_FAILURE(ouvrir(false));
    // After opening, the application holds the password as plain text.
    ASSERT_EQ(RatApp->MotDePasseParametres, "Cle7");

    struct Cas {
        const char* nom;
        const char* action;
        const char* motDePasse; // typed before OK; nothing: cancelled
        bool demande;
        bool ouvert;
    } cas[] = {
        {"cancelled", "acRationParametresUser", nullptr, true, false},
        {"wrong, then cancelled", "acRationParametresUserDefaut", "cle7", true, false},
        {"right", "acRationParametresUserDefaut", "Cle7", true, true},
        {"not asked again", "acRationParametresUser", nullptr, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        bool demande = false, ouvert = false;
        std::string libelle;
        // The last argument is the number of tries the watcher makes. It is long when the prompt
        // is expected and short when it should not appear, so a missing dialog does not slow the
        // test.
        auto invite = quandModal<TFmMotDePasseFichAliment>([&](TFmMotDePasseFichAliment* p) {
            demande = true;
            libelle = p->lbTypeFichier->text().toStdString();
            if (c.motDePasse) {
                p->edMotDePasse->setText(c.motDePasse);
                p->btValider->click();
            }
            // A wrong password leaves the prompt open, so Cancel closes it. After the right
            // password the prompt has already closed.
            if (p->isVisible())
                p->btAnnuler->click();
        }, c.demande ? 250 : 10);
        const int essais = c.ouvert ? 250 : 10;
        auto fermerEditeur = [&](QDialog* d) {
            ouvert = true;
            d->close();
        };
        // The watcher waits for whichever editor the chosen command opens.
        auto editeur = std::string(c.action) == "acRationParametresUser"
            ? quandModal<TFmSaisieParametres>(fermerEditeur, essais)
            : quandModal<TFmSaisieParametresDefaut>(fermerEditeur, essais);
        declencher(c.action);
        // Watchers that never saw their dialog are stopped, so they cannot fire during a later
        // case.
        arreter(invite);
        arreter(editeur);
        EXPECT_EQ(demande, c.demande);
        EXPECT_EQ(ouvert, c.ouvert);
        if (c.demande)
            EXPECT_EQ(libelle, texte(1041));
        // Only the wrong password produces a message. The comparison is case-sensitive, so "cle7"
        // is refused. Cancelling shows nothing.
        EXPECT_EQ(messages(), c.motDePasse && std::string(c.motDePasse) == "cle7"
                                  ? std::vector<std::string>{texte(100045)}
                                  : std::vector<std::string>{});
    }
    // Once the right password has been given, the stored password is emptied, which is why it is
    // not asked for again.
    EXPECT_EQ(RatApp->MotDePasseParametres, "");
}

TEST_F(ParametresEditeurs, DefaultValuesReachTheUserFiles)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // The production's own set.
    quandModal<TFmSaisieParametresDefaut>([&](TFmSaisieParametresDefaut* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(100122));
        EXPECT_EQ(d->LabelInfo->text().toStdString(), texte(100120));
        EXPECT_EQ(d->lbTypeParam->text().toStdString(), "Vache laiti\xC3\xA8re en lactation");
        EXPECT_EQ(d->btReinitialiser->text().toStdString(), texte(7009));
        EXPECT_EQ(cellule(d, Couverture), "100");
        // The installation value and the record number appear in columns of their own alongside
        // the value.
        EXPECT_EQ(cellule(d, Couverture, ColInstallation), "100");
        EXPECT_EQ(cellule(d, Couverture, ColNum), "1500");
        cliquerValeur(d, Couverture);
        taper(d, "97");
        // A value that differs from the installation value is shown in the "different" colour, and
        // the list choice is coloured the same way.
        EXPECT_EQ(fond(d, Couverture), CouleurWindows(CouleurDifferente));
        cliquerValeur(d, Paliers);
        d->cbValeur->setCurrentIndex(1);
        EXPECT_EQ(fond(d, Paliers), CouleurWindows(CouleurDifferente));
        // Back to the installation values, then one typed again.
        d->btReinitialiser->click();
        EXPECT_EQ(fond(d, Paliers), CouleurWindows(CouleurFenetreSaisie));
        EXPECT_EQ(cellule(d, Paliers).toStdString(), texte(100129));
        cliquerValeur(d, Couverture);
        taper(d, "97");
        d->btValider->click();
    });
    declencher("acRationParametresUserDefaut");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The ration keeps 100, now off its default: the mark shows.
    EXPECT_TRUE(m_w->ImageCalc->isVisibleTo(m_w.get()));

    // The family's set for the economic parameters, which the production lacks.
    quandModal<TFmSaisieParametresDefaut>([&](TFmSaisieParametresDefaut* d) {
        // The economic editor lists the family's set, whose first row is the milk price with its
        // default of 400.00.
        EXPECT_EQ(d->windowTitle().toStdString(), texte(100123));
        EXPECT_EQ(d->LabelInfo->text().toStdString(), texte(100121));
        EXPECT_EQ(d->lbTypeParam->text().toStdString(), texte(100025));
        ASSERT_GT(d->sgSaisies->rowCount(), 0);
        EXPECT_EQ(cellule(d, 0, ColId), "ECOPRIXLAIT");
        EXPECT_EQ(cellule(d, 0), "400.00");
        cliquerValeur(d, 0);
        taper(d, "420");
        EXPECT_EQ(cellule(d, 0), "420.00");
        d->btValider->click();
    });
    declencher("acRationParametresEcoDefaut");

    // Both files written when the program ends, the user's other rows kept.
    const auto avant = vx::fs::readFile(std::string(VELANTIX_DATA_DIR) + "/Data/RA10020.par");
    ASSERT_TRUE(avant);
    // The parameter files are written when the program ends, so they are read only after fermer.
    fermer();
    // Each expected row is id, number, two empty fields, then the value. Searching for "\n" plus
    // the row makes sure the match starts a line.
    for (const auto& [fichier, ligne] :
         {std::pair<std::string, std::string>{"RA10020.par", "COUVBESENTR_UF_\t1500\t\t\t97\t"},
          {"RA10.par", "ECOPRIXLAIT\t30\t\t\t420.00\t"}}) {
        const auto contenu = vx::fs::readFile(m_root + "Data/" + fichier);
        ASSERT_TRUE(contenu) << fichier;
        const std::string texteFichier = ParamFileToText(*contenu);
        EXPECT_NE(texteFichier.find("\n" + ligne), std::string::npos) << fichier << "\n" << texteFichier;
    }
    // The user's own total rows read from the file are written back with it.
    const std::string nouveau = ParamFileToText(*vx::fs::readFile(m_root + "Data/RA10020.par"));
    const std::string ancien = ParamFileToText(*avant);
    int totaux = 0;
    // The loop walks the file one line at a time. A last line without a trailing '\n' is not
    // checked.
    for (std::size_t debut = 0, fin; (fin = ancien.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        const std::string ligne = ancien.substr(debut, fin - debut);
        // Rows containing "\t80\t" are the total rows. Each must appear unchanged in the new file.
        // Requiring at least one means the check cannot pass vacuously.
        if (ligne.find("\t80\t") == std::string::npos)
            continue;
        ++totaux;
        EXPECT_NE(nouveau.find(ligne), std::string::npos) << ligne;
    }
    EXPECT_GT(totaux, 0);
}

// Both editors used and put back, the program ended: no parameter file is
// written again (same bytes, same date, no ".bak"). A default kept writes its file.
TEST_F(ParametresEditeurs, EditsPutBackLeaveTheParameterFilesAsTheyWere)
{
    struct Cas {
        const char* nom;
        bool garder; // the default typed is kept instead of being put back
    };
    // Before the second case, the fixture is torn down and set up again so that it starts from
    // fresh files and a fresh window.
    for (const Cas& c : {Cas{"put back", false}, Cas{"kept", true}}) {
        SCOPED_TRACE(c.nom);
        if (c.garder) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        // Each file dated an hour back, so that a rewrite shows.
        struct Etat {
            std::string octets;
            std::filesystem::file_time_type date;
        };
        std::map<std::string, Etat> avant;
        for (const auto& e : std::filesystem::directory_iterator(m_root + "Data")) {
            if (e.path().extension() != ".par")
                continue;
            // Each file's date is moved back one hour, so a rewrite during the test gives a
            // different date even when it happens within the same second.
            const auto date = std::filesystem::last_write_time(e.path()) - std::chrono::hours(1);
            std::filesystem::last_write_time(e.path(), date);
            avant[e.path().filename().string()] = {*vx::fs::readFile(e.path().string()), date};
        }
        ASSERT_TRUE(avant.count("RA10020.par"));

        quandModal<TFmSaisieParametresDefaut>([&](TFmSaisieParametresDefaut* d) {
            cliquerValeur(d, Couverture);
            taper(d, "97");
            // When the typed default is put back, the defaults end as they began. In the "kept"
            // case, 97 remains.
            if (!c.garder)
                d->btReinitialiser->click();
            d->btValider->click();
        });
        declencher("acRationParametresUserDefaut");
        quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
            cliquerValeur(d, Couverture);
            // The ration edit is also reset before validating, so the ration ends with its
            // starting values.
            taper(d, "102");
            d->btReinitialiser->click();
            d->btValider->click();
        });
        declencher("acRationParametresUser");
        fermer();

        for (const auto& [nom, etat] : avant) {
            const std::string chemin = m_root + "Data/" + nom;
            // Only the production's file in the "kept" case may be rewritten. There, the bytes and
            // the date change and a ".bak" file appears next to it.
            const bool ecrit = c.garder && nom == "RA10020.par";
            EXPECT_EQ(*vx::fs::readFile(chemin) == etat.octets, !ecrit) << nom;
            EXPECT_EQ(std::filesystem::last_write_time(chemin) == etat.date, !ecrit) << nom;
            EXPECT_EQ(std::filesystem::exists(chemin + ".bak"), ecrit) << nom;
        }
    }
}

TEST_F(ParametresEditeurs, EconomicEditorAndItsDefaultsButton)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // Entries this system does not show, so that the user cannot start them; the
    // command is there for the windows that open it.
    EXPECT_FALSE(m_w->MenuItem("MenuParamEco")->isVisible());
    EXPECT_FALSE(m_w->Action("acRationParametresEco")->isVisible());
    EXPECT_FALSE(m_w->Action("acRationParametresEco")->isEnabled());
    std::string titreDefauts;
    int lignesDefauts = 0;
    quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(100123));
        // The economic editor has no coefficient grid.
        EXPECT_EQ(d->dbgCoefs, nullptr);
        ASSERT_GT(d->sgSaisies->rowCount(), 0);
        EXPECT_EQ(cellule(d, 0, ColId), "ECOPRIXLAIT");
        EXPECT_EQ(cellule(d, 0), "400.00");
        // No colour for amounts, whatever the value.
        EXPECT_EQ(fond(d, 0), CouleurWindows(CouleurFenetreSaisie));
        // This watcher is registered inside the first handler, so it catches the defaults dialog
        // that btSetDefault opens, then cancels it.
        quandModal<TFmSaisieParametresDefaut>([&](TFmSaisieParametresDefaut* p) {
            titreDefauts = p->windowTitle().toStdString();
            lignesDefauts = p->sgSaisies->rowCount();
            p->btAnnuler->click();
        });
        d->btSetDefault->click();
        // Cancelling the economic editor afterwards means no modal dialog is left once the command
        // returns.
        d->btAnnuler->click();
    });
    m_w->acRationParametresEcoExecute();
    EXPECT_EQ(titreDefauts, texte(100123));
    // The defaults dialog opened from the button has the economic title and lists 25 rows.
    EXPECT_EQ(lignesDefauts, 25);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ParametresEditeurs, ProductionWithoutCalculationParameters)
{
    // Without code-110 rows, the editor shows its notice and keeps only Cancel.
    ASSERT_NO_FATAL_FAILURE(ouvrir(false));
    bool vu = false;
    quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
        vu = true;
        EXPECT_TRUE(d->pnPasDeParam->isVisible());
        EXPECT_EQ(d->pnPasDeParam->text().toStdString(), texte(100055));
        for (QPushButton* b : {d->btValider, d->btReinitialiser, d->btSetDefault})
            EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(d->btAnnuler->isVisible());
        EXPECT_EQ(d->Coefficients()->tbCoefs.recordCount(), 1);
        d->btAnnuler->click();
    });
    declencher("acRationParametresUser");
    EXPECT_TRUE(vu);
}

TEST_F(ParametresEditeurs, Pictures)
{
    // Pictures are taken only when a capture folder is configured.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // A value that is not a number is stored before opening, so the picture includes such a row as
    // the editor loads it.
    valeurRation("PDIUFTOL", "abc");
    quandModal<TFmSaisieParametres>([&](TFmSaisieParametres* d) {
        cliquerValeur(d, Couverture);
        taper(d, "90");
        // Clicking the cell again reopens the inline editor, so the picture shows it open. The
        // first Cancel closes that editor and the second closes the dialog.
        cliquerValeur(d, Couverture);
        capturer(d, "saisie-parametres.png");
        d->btAnnuler->click();
        d->btAnnuler->click();
    });
    declencher("acRationParametresUser");
    quandModal<TFmSaisieParametresDefaut>([&](TFmSaisieParametresDefaut* d) {
        cliquerValeur(d, Couverture);
        taper(d, "97");
        capturer(d, "saisie-parametres-defaut.png");
        d->btAnnuler->click();
    });
    declencher("acRationParametresUserDefaut");
}

} // namespace
