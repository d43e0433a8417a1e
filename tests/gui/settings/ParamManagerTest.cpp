// The parameter-file manager on a copy of the default data folder, through its
// own buttons, lists, tree, grid, memo and dialogs: the species area, the
// filters and their columns, the common files and the productions that share
// them, sorting, the save with its choice dialog and its failures, refused
// values, export and import, and the main window's command behind the edition switch.
#include "core/Edition.h"
#include "core/Scrambler.h"
#include "platform/fs/Files.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/text/NumberFormat.h"
#include "ration/ParamFileText.h"
#include "ration/ParametresCache.h"
#include "ration/RatParametres.h"
#include "settings/forms/FmLinked.h"
#include "settings/forms/FmSaveChoice.h"
#include "settings/forms/FmSetParams.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Which of the tree's four images an icon shows, by its dominant colour.
enum class Image { Coche, Croix, Dossier, Autre };
// Renders the icon at 16 by 16 in the given mode and sorts each opaque pixel into at most one of
// three colour bins, then classifies in a fixed order: check, cross, folder, other. An icon with
// 20 green pixels and 1 red one is Autre, because the check needs no red at all.
Image image(const QIcon& icone, QIcon::Mode mode = QIcon::Normal)
{
    const QImage im = icone.pixmap(16, 16, mode).toImage();
    int vert = 0, rouge = 0, jaune = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QColor c = im.pixelColor(x, y);
            // Pixels under half alpha are background and would otherwise count as colour in the
            // icon's transparent corners.
            if (c.alpha() < 128)
                continue;
            // The tests run in this order, so a pixel is only tried as yellow when neither green
            // nor red dominates. For example (230, 200, 60): red leads green by only 30, under the
            // 80 needed, so it lands in the yellow bin.
            if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
                ++vert;
            else if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
                ++rouge;
            else if (c.red() > 200 && c.green() > 150 && c.blue() < 170)
                ++jaune;
        }
    // Mixing green and red yields Autre, so an icon showing both is never taken for a check or a
    // cross.
    if (vert > 8 && rouge == 0)
        return Image::Coche;
    if (rouge > 8 && vert == 0)
        return Image::Croix;
    if (jaune > 40)
        return Image::Dossier;
    return Image::Autre;
}

// The fixture owns the form it opens and the TMPDIR value it replaced. Its helpers read and write
// the copied data folder and drive the grid through the same model the editor uses. The m_edition
// member lives for the whole test.
class ParamManager : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because m_root, used for the tmp folder just below, comes from
        // it.
        ProgrammeFixture::SetUp();
        // The save's temporaries go to a folder of the test's own.
        fs::create_directories(m_root + "tmp");
        // The previous TMPDIR is kept so TearDown can restore it; an empty m_tmpdir means the
        // variable was unset.
        if (const char* t = std::getenv("TMPDIR"))
            m_tmpdir = t;
        ::setenv("TMPDIR", (m_root + "tmp").c_str(), 1);
        // Every test starts with '.' as the decimal separator; the key-typing test switches it to
        // ','.
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        // Only a form that was opened is closed. The watcher is armed before close because closing
        // with pending edits shows the save choice, and Annuler lets it close without writing.
        if (m_f) {
            // Leaves without saving.
            auto t = quandModal<TFmSaveChoice>([](TFmSaveChoice* c) { c->btAnnuler->click(); });
            m_f->close();
            arreter(t);
            // Pending events from the close are delivered while the form still exists, before the
            // delete below.
            QCoreApplication::processEvents();
        }
        // The form survives its close because ouvrir turns off WA_DeleteOnClose, so the fixture
        // deletes it itself.
        delete m_f;
        if (m_tmpdir.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_tmpdir.c_str(), 1);
        // Reset again, since a test may have left ',' in place.
        vx::FormatSettings::setDecimalSeparator('.');
        ProgrammeFixture::TearDown();
    }

    // d("") yields the Data folder itself with its trailing slash, which the read-back tests use
    // as RepertoireSource.
    std::string d(const std::string& f) const { return m_root + "Data/" + f; }
    // A missing file reads as "<absent>", so a comparison still has a value to check instead of
    // failing inside the read.
    std::string lire(const std::string& f) const { return vx::fs::readFile(d(f)).value_or("<absent>"); }
    // The plain text of a parameter file of the data folder.
    std::string plain(const std::string& f) const { return UnscrambleParamFile(lire(f)); }
    // A record added at the end of a parameter file of the data folder.
    void ajouter(const std::string& f, const std::string& enregistrement)
    {
        // The text is unscrambled, a separator is appended when the last record lacks one, and the
        // whole text is scrambled again and written atomically with a CRLF. On an empty file no
        // separator is added, so the new record becomes the only one.
        std::string texte = plain(f);
        if (!texte.empty() && texte.back() != '\xA4')
            texte += '\xA4';
        // ASSERT in a void helper only returns from the helper; the calling test keeps running
        // unless it checks for fatal failures.
        ASSERT_TRUE(vx::fs::writeFileAtomically(d(f), ScrambleText(texte + enregistrement) + "\r\n", false));
    }
    // Builds a 21-field record with only fields 0, 1, 3, 4 and 19 filled. ("CoefCommun", 900,
    // "commun", 110) gives the id, "900", the name at index 3, "1" at index 4 and "110" at index
    // 19, with the rest empty.
    static std::string enregistrement(const std::string& id, int num, const std::string& nom, int codeType)
    {
        std::vector<std::string> v(21);
        v[0] = id;
        v[1] = std::to_string(num);
        v[3] = nom;
        v[4] = "1";
        v[19] = std::to_string(codeType);
        return paramtext::joinRecord(v);
    }

    // WA_DeleteOnClose is turned off so m_f stays valid after a close. processEvents lets the
    // opening message and the first species' load finish before the test looks at the form.
    TFmSetParams& ouvrir()
    {
        m_f = new TFmSetParams(nullptr);
        m_f->setAttribute(Qt::WA_DeleteOnClose, false);
        m_f->show();
        QCoreApplication::processEvents();
        return *m_f;
    }
    // Walks every item of the species tree, nested ones included, and returns the first whose
    // UserRole number matches, or nullptr when none does.
    QTreeWidgetItem* noeud(int espece, int numero) const
    {
        QTreeWidget* arbre = m_f->Arbre(espece);
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == numero)
                return *it;
        return nullptr;
    }
    // Selecting the node is what makes the form load that production; the fatal assert stops the
    // helper when the number is not in the current species' tree.
    void production(int numero)
    {
        QTreeWidgetItem* n = noeud(m_f->EspeceCourante(), numero);
        ASSERT_NE(n, nullptr) << numero;
        n->treeWidget()->setCurrentItem(n);
        QCoreApplication::processEvents();
    }
    vx::Dataset& table() const { return m_f->Parametres(); }
    // The rows shown as "PAR_ID" values, in view order.
    std::vector<std::string> vues(const char* champ = "PAR_ID") const
    {
        std::vector<std::string> v;
        auto& m = m_f->XDBGrid->gridModel();
        for (int r = 0; r < m.rowCount(); ++r) {
            const vx::Variant x = m.value(r, champ);
            v.push_back(x.isString() ? x.string() : x.isInteger() ? std::to_string(x.integer()) : "");
        }
        return v;
    }
    // Writes a cell of the row with that id as the grid's editor does.
    bool saisir(const std::string& id, const std::string& champ, const QString& texte)
    {
        auto& m = m_f->XDBGrid->gridModel();
        if (!table().locate("PAR_ID", vx::Variant(id)))
            return false;
        return m.writeCell(m.currentRow(), m.columnOfField(champ), texte);
    }
    std::string valeur(const std::string& id, const char* champ)
    {
        // Returns "<absent>" when no row has that id.
        return table().locate("PAR_ID", vx::Variant(id)) ? table().fieldByName(champ).asString() : "<absent>";
    }
    // The save through the button, its choice dialog answered by `choix`
    // (then OK, unless it cancels itself); the number of dialogs seen.
    int enregistrer(const std::function<void(TFmSaveChoice*)>& choix = {}, bool ok = true)
    {
        // The count lives in a shared_ptr because the watcher lambda captures by value and may
        // outlive this frame's locals.
        auto vus = std::make_shared<int>(0);
        // The dialog is counted and handed to `choix`. It is then confirmed only if `ok` is set
        // and OK is still enabled, otherwise it is cancelled, so a choice that unticks every box
        // ends in a cancel.
        auto t = quandModal<TFmSaveChoice>([=](TFmSaveChoice* c) {
            ++*vus;
            if (choix)
                choix(c);
            (ok && c->btOK->isEnabled() ? c->btOK : c->btAnnuler)->click();
        });
        m_f->sbEnregistrer->click();
        arreter(t);
        return *vus;
    }
    std::vector<std::string> temporaires() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(m_root + "tmp"))
            v.push_back(e.path().filename().string());
        return v;
    }
    bool message(const std::string& debut) const
    {
        for (const auto& m : m_ui.messages())
            if (m.text.rfind(debut, 0) == 0)
                return true;
        return false;
    }

    TFmSetParams* m_f = nullptr;
    std::string m_tmpdir;
    EditionAlternativeForcee m_edition;
};

TEST_F(ParamManager, SpeciesAreaMarksProductionsAndCutsLabels)
{
    // A label of the translation table holding "--", and a tree of every kind of node.
    {
        // The row is appended in binary so the file keeps its CRLF endings. Its labels put the
        // group name after "--".
        std::ofstream csv(d("Language.csv"), std::ios::binary | std::ios::app);
        csv << "999990;;Groupe -- Vaches;Group -- Cows;Grupo -- Vacas;Gruppo -- Vacche\r\n";
    }
    // The translation table is rebuilt so the appended label 999990 is known before the tree is
    // built.
    CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
    // Production 10040 sits under the group with number 5 because its line follows that group's
    // line with a deeper first field. The group's label is 999990, so the tree shows "Vaches", the
    // part after "--".
    write("Data/Species.dat", "0;10;100025;\r\n1;10020;210020;\r\n1;10099;210020;\r\n1;5;999990;\r\n"
                              "2;10040;210040;\r\n0;20;100027;\r\n1;20010;220010;\r\n");
    TFmSetParams& f = ouvrir();
    EXPECT_EQ(f.windowTitle(), "Gestion des paramètres de Zephra");
    // The warning is shown at opening, before any other message.
    ASSERT_TRUE(m_ui.messages().size() >= 1);
    EXPECT_EQ(m_ui.messages()[0].text,
              "Attention !!!\n\nNe sauvegardez vos modifications\nque si vous savez ce que vous faites");
    EXPECT_EQ(m_ui.messages()[0].title, "Information");
    auto* b1 = qobject_cast<QPushButton*>(f.ChercherComposantArbre("Bouton1"));
    auto* b2 = qobject_cast<QPushButton*>(f.ChercherComposantArbre("Bouton2"));
    ASSERT_TRUE(b1 && b2 && f.ChercherComposantArbre("Choix2"));
    EXPECT_EQ(b1->text(), "Bovins lait");
    EXPECT_EQ(b2->text(), "Bovins viande");
    // Only two species lines exist, so there is no third species choice.
    EXPECT_EQ(f.ChercherComposantArbre("Choix3"), nullptr);
    // The first species is loaded at opening.
    EXPECT_EQ(f.Panneau(0), "10");
    EXPECT_EQ(f.lbName->text(), "Bovins lait");
    EXPECT_TRUE(f.JeuCharge());

    struct Cas {
        int numero;
        const char* libelle;
        Image attendue;
    } cas[] = {
        {10020, "Vache laitière en lactation", Image::Coche},
        {10099, "Vache laitière en lactation", Image::Croix},
        {10040, "Vache laitière tarie", Image::Coche},
    };
    // 10020 and 10040 expect the check and 10099 the cross. Each icon is checked in the Normal and
    // the Selected mode, so both renderings must agree.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        QTreeWidgetItem* n = noeud(1, c.numero);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(0).toStdString(), c.libelle);
        EXPECT_EQ(image(n->icon(0)), c.attendue);
        EXPECT_EQ(image(n->icon(0), QIcon::Selected), c.attendue);
    }
    QTreeWidget* arbre = f.Arbre(1);
    ASSERT_EQ(arbre->topLevelItemCount(), 3);
    QTreeWidgetItem* groupe = arbre->topLevelItem(2);
    EXPECT_EQ(groupe->text(0), "Vaches");
    EXPECT_EQ(groupe->childCount(), 1);
    EXPECT_EQ(image(groupe->icon(0)), Image::Dossier);
    // Unlike the production icons, the folder's selected rendering must differ from its normal
    // one.
    EXPECT_NE(groupe->icon(0).pixmap(16, 16, QIcon::Selected).toImage(),
              groupe->icon(0).pixmap(16, 16, QIcon::Normal).toImage());

    // A group or a production with the cross opens nothing.
    for (int numero : {0, 10099}) {
        // Number 0 stands for the group node here. Neither selection may replace the loaded
        // species panel "10".
        arbre->setCurrentItem(numero ? noeud(1, numero) : groupe);
        EXPECT_EQ(f.Panneau(0), "10") << numero;
    }
    // The other species: its panel opens, the first shrinks to its button.
    b2->click();
    // The button switches the current species to 20, loads its panel, and makes its choice bold
    // while the first one goes plain.
    EXPECT_EQ(f.EspeceCourante(), 2);
    EXPECT_EQ(f.Panneau(0), "20");
    EXPECT_TRUE(f.ChercherComposantArbre("Choix2")->font().bold());
    EXPECT_FALSE(f.ChercherComposantArbre("Choix1")->font().bold());
    // The inactive species' choice shrinks to 32 pixels, its button's height.
    EXPECT_EQ(f.ChercherComposantArbre("Choix1")->maximumHeight(), 32);
}

TEST_F(ParamManager, CommonFileWithCalculationCoefficientsShowsItsRowsAndColumns)
{
    // Code-110 rows in the common file and in the specific one.
    ajouter("BOVINS.syr", enregistrement("CoefCommun", 900, "commun", 110));
    // A code-110 row goes into the common BOVINS.syr and another into the specific RA10020.syr, so
    // filtering on "Commun 1" can tell the two apart.
    ajouter("RA10020.syr", enregistrement("CoefPropre", 901, "propre", 110));
    TFmSetParams& f = ouvrir();
    production(10020);
    EXPECT_EQ(f.Panneau(0), "10020");
    EXPECT_EQ(f.lbName->text(), "Vache laitière en lactation");
    EXPECT_EQ(f.lbLink1->text(), "BOVINS");
    EXPECT_EQ(f.lbLink2->text(), "");
    // The link's index text names the other productions that share BOVINS, including the dry cow.
    EXPECT_NE(f.IndiceLien(0).find("Vache laitière tarie"), std::string::npos);
    const int total = table().recordCount();
    // Panel 1 shows the row count of the unfiltered set.
    EXPECT_EQ(f.Panneau(1), QString("%1 ligne(s)").arg(total));

    f.cbSyst->setCurrentText("Commun 1");
    f.cbType->setCurrentText("Coefficients de calcul");
    // The file filter drops the specific CoefPropre, and the type filter leaves only the common
    // code-110 row.
    EXPECT_EQ(vues(), std::vector<std::string>{"CoefCommun"});
    EXPECT_EQ(f.Panneau(1), "1 ligne(s)");
    // Only the first 20 grid columns are checked.
    std::vector<int> visibles;
    for (int c = 0; c < 20; ++c)
        if (!f.XDBGrid->isColumnHidden(c))
            visibles.push_back(c);
    EXPECT_EQ(visibles, (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 15}));
    // A typed text that is no item filters nothing more than the file list.
    f.cbType->setCurrentText("Coeff");
    // A text that matches no item turns the type filter off while "Commun 1" still applies, so
    // more than the one row shows but not every row.
    EXPECT_GT(vues().size(), 1u);
    f.cbSyst->setCurrentText("(Tous)");
    EXPECT_EQ(int(vues().size()), total);

    // The empty link does nothing; the other lists the productions sharing the file.
    QStringList lignes;
    QString titre;
    // The watcher copies the dialog's title and list before closing it.
    auto t = quandModal<TfmLinked>([&](TfmLinked* l) {
        titre = l->windowTitle();
        for (int i = 0; i < l->lbLinked->count(); ++i)
            lignes << l->lbLinked->item(i)->text();
        l->close();
    });
    QTest::mouseClick(f.lbLink2, Qt::LeftButton);
    // Clicking the empty link opens no dialog, so the list is still empty at this point.
    EXPECT_TRUE(lignes.isEmpty());
    QTest::mouseClick(f.lbLink1, Qt::LeftButton);
    arreter(t);
    EXPECT_EQ(titre, "BOVINS");
    EXPECT_TRUE(lignes.contains("Vache laitière en lactation")) << lignes.join('|').toStdString();
    EXPECT_TRUE(lignes.contains("Chèvre laitière"));
}

TEST_F(ParamManager, RowColoursBadgesAndTitleClicks)
{
    TFmSetParams& f = ouvrir();
    production(10020);
    // sbCles shows column 19, which is hidden until then.
    f.sbCles->click();
    EXPECT_FALSE(f.XDBGrid->isColumnHidden(19));
    // Title clicks on "Numéro": ascending, then descending.
    QHeaderView* titres = f.XDBGrid->horizontalHeader();
    // The column is scrolled into view so sectionViewportPosition gives a point inside the visible
    // header.
    f.XDBGrid->scrollTo(f.XDBGrid->model()->index(0, 19));
    QCoreApplication::processEvents();
    auto cliquer = [&] {
        QTest::mouseClick(titres->viewport(), Qt::LeftButton, {},
                          QPoint(titres->sectionViewportPosition(19) + 5, titres->height() / 2));
        QCoreApplication::processEvents();
    };
    auto nombres = [&] {
        // Rows with no number map to -1, so they sort first when ascending.
        std::vector<int> v;
        for (const std::string& s : vues("PAR_NUM"))
            v.push_back(s.empty() ? -1 : std::stoi(s));
        return v;
    };
    cliquer();
    auto v = nombres();
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    cliquer();
    v = nombres();
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
    // Requiring front greater than back rules out a column of equal numbers passing both sort
    // checks.
    EXPECT_GT(v.front(), v.back());

    // Colours by code type, whatever the filter; the badge column keeps the grid's.
    auto& m = f.XDBGrid->gridModel();
    struct Cas {
        int codeType;
        QColor fond;
    } cas[] = {{90, QColor(0xFF, 0xFF, 0xCC)}, {50, QColor(0xCE, 0xE3, 0xE7)}, {70, QColor(0xCC, 0xFF, 0xCC)}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.codeType);
        int ligne = -1;
        // The current row is skipped because it is painted with its own colours.
        for (int r = 0; r < m.rowCount() && ligne < 0; ++r)
            if (m.value(r, "PAR_CODETYPE") == vx::Variant(c.codeType) && r != m.currentRow())
                ligne = r;
        ASSERT_GE(ligne, 0);
        // Painting column 2 yields the background for the row's code type: 90 gives FFFFCC, 50
        // gives CEE3E7, 70 gives CCFFCC.
        vx::qt::DbGridCellPaint p;
        p.row = ligne;
        p.column = 2;
        f.XDBGridPaintColumnCell(p);
        EXPECT_EQ(p.background, c.fond);
        vx::qt::DbGridCellPaint badge;
        badge.row = ligne;
        badge.column = 0;
        // The badge cell is preset to white to show the paint leaves column 0's background alone.
        // The cell carries a pixmap decoration and no display text.
        badge.background = Qt::white;
        f.XDBGridPaintColumnCell(badge);
        EXPECT_EQ(badge.background, QColor(Qt::white));
        EXPECT_TRUE(m.data(m.index(ligne, 0), Qt::DecorationRole).canConvert<QPixmap>());
        EXPECT_EQ(m.data(m.index(ligne, 0), Qt::DisplayRole).toString(), "");
    }
    // A cell painted as focused and selected comes back with red text on white and its selected
    // flag cleared.
    vx::qt::DbGridCellPaint courante;
    courante.focused = true;
    courante.selected = true;
    f.XDBGridPaintColumnCell(courante);
    EXPECT_EQ(courante.foreground, QColor(Qt::red));
    EXPECT_EQ(courante.background, QColor(Qt::white));
    EXPECT_FALSE(courante.selected);
}

TEST_F(ParamManager, AnEditOffersTheSaveBeforeAnotherSetLoads)
{
    TFmSetParams& f = ouvrir();
    production(10020);
    // Loading a production leaves the change flag clear until a cell is written.
    EXPECT_FALSE(f.Modifie());
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Cumul changé"));
    EXPECT_TRUE(f.Modifie());
    // Leaving through the tree, then through a species button: each time the
    // dialog comes first; cancelled, the next set loads and nothing is written.
    const std::string par = lire("RA10020.par");
    int vus = 0;
    // Each time, the watcher cancels the dialog; cancelling still lets the next set load, without
    // writing.
    auto t = quandModal<TFmSaveChoice>([&](TFmSaveChoice* c) {
        ++vus;
        c->btAnnuler->click();
    });
    production(10040);
    arreter(t);
    EXPECT_EQ(vus, 1);
    EXPECT_EQ(f.Panneau(0), "10040");
    EXPECT_FALSE(f.Modifie());
    // The file is unchanged, so the cancel wrote nothing.
    EXPECT_EQ(lire("RA10020.par"), par);

    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Autre"));
    t = quandModal<TFmSaveChoice>([&](TFmSaveChoice* c) {
        ++vus;
        c->btAnnuler->click();
    });
    // The species button raises the same dialog as the tree before it loads species 20.
    qobject_cast<QPushButton*>(f.ChercherComposantArbre("Bouton2"))->click();
    arreter(t);
    EXPECT_EQ(vus, 2);
    EXPECT_EQ(f.Panneau(0), "20");

    // A row deleted through the navigator, once confirmed, is a change to save too.
    EXPECT_FALSE(f.Modifie());
    const int lignes = table().recordCount();
    // The queued No answers the delete confirmation, so the row stays and the flag stays clear;
    // the queued Yes then removes one row and sets the flag.
    m_ui.queueAnswer(vx::ui::ResultNo);
    f.DBNav->findChild<QPushButton*>("nbDelete")->click();
    EXPECT_EQ(table().recordCount(), lignes);
    EXPECT_FALSE(f.Modifie());
    m_ui.queueAnswer(vx::ui::ResultYes);
    f.DBNav->findChild<QPushButton*>("nbDelete")->click();
    EXPECT_EQ(table().recordCount(), lignes - 1);
    EXPECT_TRUE(f.Modifie());
}

TEST_F(ParamManager, SaveChoiceBoxesWriteOnlyWhatIsTicked)
{
    TFmSetParams& f = ouvrir();
    // The species' own files: no common file.
    ASSERT_TRUE(saisir("ECOPRIXLAIT", "PAR_NOMLONG", "x"));
    QString com1, com2;
    bool com1Actif = true, com2Actif = true;
    EXPECT_EQ(enregistrer([&](TFmSaveChoice* c) {
                  EXPECT_EQ(c->windowTitle(), "Sauvegarde");
                  EXPECT_EQ(c->cbSyst->text(), "Données de RA10.syr");
                  EXPECT_EQ(c->cbUser->text(), "Données de RA10.par");
                  EXPECT_EQ(c->cbUser->toolTip(), "Données utilisateur spécifiques à la ration");
                  com1 = c->cbCom1->text();
                  com2 = c->cbCom2->text();
                  com1Actif = c->cbCom1->isEnabled();
                  com2Actif = c->cbCom2->isEnabled();
              }),
              1);
    EXPECT_EQ(com1, "Pas de données");
    EXPECT_EQ(com2, "Pas de données");
    EXPECT_FALSE(com1Actif || com2Actif);
    // The save backs up both the user and the system file before writing.
    EXPECT_TRUE(exists("Data/RA10.par.bak"));
    EXPECT_TRUE(exists("Data/RA10.syr.bak"));
    EXPECT_EQ(m_ui.lastMessage(), "Sauvegarde terminée\nRedémarrez Zephra pour prendre\nen compte vos modifications");
    EXPECT_FALSE(f.Modifie());
    // No temporary file is left in the test's tmp folder.
    EXPECT_EQ(temporaires(), std::vector<std::string>{});

    // A production with its common file: only the user file ticked.
    production(10020);
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Cumul changé"));
    const std::string syr = lire("RA10020.syr"), bovins = lire("BOVINS.syr"), par = lire("RA10020.par");
    bool okSansBoite = true, comReste = true;
    // The queued No is for the confirmation that ticking the common box raises.
    m_ui.clear();
    m_ui.queueAnswer(vx::ui::ResultNo);
    enregistrer([&](TFmSaveChoice* c) {
        EXPECT_EQ(c->cbCom1->text(), "Données de BOVINS.syr");
        EXPECT_TRUE(c->cbCom1->isEnabled());
        // Every box unticked: OK is disabled; ticking a common box asks, No leaves it unticked.
        for (QCheckBox* b : {c->cbSyst, c->cbUser, c->cbCom1})
            b->click();
        okSansBoite = c->btOK->isEnabled();
        c->cbCom1->click();
        comReste = c->cbCom1->isChecked();
        c->cbUser->click();
    });
    EXPECT_FALSE(okSansBoite);
    EXPECT_FALSE(comReste);
    ASSERT_FALSE(m_ui.messages().empty());
    EXPECT_EQ(m_ui.messages()[0].title, "Confirmation");
    // The confirmation starts with this question and then lists the productions sharing the common
    // file.
    EXPECT_EQ(m_ui.messages()[0].text.rfind("Etes vous sûr(e) de vouloir sauvegarder les données communes à :\n", 0),
              0u);
    EXPECT_NE(m_ui.messages()[0].text.find("Vache laitière tarie"), std::string::npos);
    EXPECT_NE(lire("RA10020.par"), par);
    // Only the ticked file is written and backed up; the system and common files keep their
    // content, and the system file gets no backup.
    EXPECT_EQ(lire("RA10020.par.bak"), par);
    EXPECT_EQ(lire("RA10020.syr"), syr);
    EXPECT_FALSE(exists("Data/RA10020.syr.bak"));
    EXPECT_EQ(lire("BOVINS.syr"), bovins);

    // Cancel writes nothing and keeps the flag: closing offers the dialog again.
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Encore"));
    const std::string apres = lire("RA10020.par");
    // Passing false cancels the dialog, which is still counted once.
    EXPECT_EQ(enregistrer({}, false), 1);
    EXPECT_TRUE(f.Modifie());
    EXPECT_EQ(lire("RA10020.par"), apres);
    QPointer<TFmSetParams> garde(&f);
    int vus = 0;
    auto t = quandModal<TFmSaveChoice>([&](TFmSaveChoice* c) {
        ++vus;
        c->btAnnuler->click();
    });
    // Cancelling the save on quit still closes the window.
    f.sbQuitter->click();
    arreter(t);
    EXPECT_EQ(vus, 1);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ParamManager, SavedSetReadsBackWithTheEdit)
{
    TFmSetParams& f = ouvrir();
    production(10020);
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Cumul changé"));
    ASSERT_TRUE(saisir("SysTypeRation", "PAR_TYPE", "court"));
    const std::string par = lire("RA10020.par");
    EXPECT_EQ(enregistrer(), 1);
    EXPECT_FALSE(f.Modifie());
    EXPECT_EQ(lire("RA10020.par.bak"), par);
    // A fresh parameters object reads the saved files straight from the data folder, independent
    // of the form.
    TRatParametres relu;
    relu.RepertoireSource = d("");
    relu.TypeRation = 10020;
    relu.open();
    ASSERT_TRUE(relu.LoadParametres());
    EXPECT_EQ(GetParamField(&relu, "CUMUL1", "PAR_NOMLONG"), "Cumul changé");
    // The edited row stays in file 0 after the round trip.
    EXPECT_EQ(GetParamField(&relu, "CUMUL1", "PAR_FILE"), "0");
    EXPECT_EQ(GetParamField(&relu, "SysTypeRation", "PAR_TYPE"), "court");
    // The read-back set holds as many rows as the form shows.
    EXPECT_EQ(relu.recordCount(), table().recordCount());
}

TEST_F(ParamManager, AFailedSaveSaysSoAndChangesNothing)
{
    struct Cas {
        const char* nom;
        std::function<void()> injecter;
        std::string fichier;
    } cas[] = {
        {"specific file read-only", [this] { fs::permissions(d("RA10020.syr"), fs::perms::owner_read); },
         "RA10020.syr"},
        {"temporary folder refused", [] { ::setenv("TMPDIR", "/proc", 1); }, "/proc/TempUser.tmp"},
    };
    TFmSetParams& f = ouvrir();
    production(10020);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", c.nom));
        const std::string par = lire("RA10020.par"), syr = lire("RA10020.syr"), bovins = lire("BOVINS.syr");
        // Each case breaks the save one way: a read-only specific file, or a TMPDIR where no
        // temporary can be made. The message names the file that failed.
        c.injecter();
        m_ui.clear();
        enregistrer();
        EXPECT_TRUE(f.Modifie());
        ASSERT_FALSE(m_ui.messages().empty());
        EXPECT_EQ(m_ui.messages()[0].text.rfind(texte(100302), 0), 0u) << m_ui.messages()[0].text;
        EXPECT_NE(m_ui.messages()[0].text.find(c.fichier), std::string::npos) << m_ui.messages()[0].text;
        // Exactly one message appears; the flag, all three files and the tmp folder are left as
        // they were.
        EXPECT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(lire("RA10020.par"), par);
        EXPECT_EQ(lire("RA10020.syr"), syr);
        EXPECT_EQ(lire("BOVINS.syr"), bovins);
        EXPECT_EQ(temporaires(), std::vector<std::string>{});
        // The permissions and TMPDIR are restored after each case so the next one fails only by
        // its own cause. The edit itself stays in the form.
        fs::permissions(d("RA10020.syr"), fs::perms::owner_all, fs::perm_options::add);
        ::setenv("TMPDIR", (m_root + "tmp").c_str(), 1);
    }
    // A failed save on leaving keeps the set and the window.
    fs::permissions(d("RA10020.par"), fs::perms::owner_read);
    m_ui.clear();
    auto t = quandModal<TFmSaveChoice>([](TFmSaveChoice* c) { c->btOK->click(); });
    f.sbQuitter->click();
    arreter(t);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Modifie());
    EXPECT_EQ(valeur("CUMUL1", "PAR_NOMLONG"), "temporary folder refused");
    fs::permissions(d("RA10020.par"), fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(ParamManager, ValuesAFileCannotHoldAreRefusedAtThePost)
{
    TFmSetParams& f = ouvrir();
    production(10020);
    const std::string avant = valeur("CUMUL1", "PAR_NOMLONG");
    // Through the grid's editor.
    m_ui.clear();
    // A tab in the value is refused at the editor with message 100300 and leaves the stored value
    // as it was.
    EXPECT_FALSE(saisir("CUMUL1", "PAR_NOMLONG", "a\tb"));
    EXPECT_TRUE(message(texte(100300)));
    EXPECT_EQ(valeur("CUMUL1", "PAR_NOMLONG"), avant);
    // A row of no file of the set would be saved nowhere.
    for (const char* fichier : {"5", "3"}) {
        m_ui.clear();
        // File numbers 5 and 3 are refused with message 100301, and PAR_FILE stays "0".
        EXPECT_FALSE(saisir("CUMUL1", "PAR_FILE", fichier)) << fichier;
        EXPECT_TRUE(message(texte(100301))) << fichier;
    }
    EXPECT_EQ(valeur("CUMUL1", "PAR_FILE"), "0");
    // A new row belongs to the file the list shows.
    f.cbSyst->setCurrentText("Spécifique");
    f.DBNav->findChild<QPushButton*>("nbInsert")->click();
    EXPECT_EQ(table().fieldByName("PAR_FILE").asString(), "1");
    f.DBNav->findChild<QPushButton*>("nbCancel")->click();
    f.cbSyst->setCurrentText("(Tous)");

    // Through the memo, bound to the column entered.
    struct Cas {
        const char* nom;
        QString texte;
    } cas[] = {{"currency sign", QString::fromUtf8("prix \xC2\xA4")}, {"line break", "ligne 1\nligne 2"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        ASSERT_TRUE(table().locate("PAR_ID", vx::Variant(std::string("CUMUL1"))));
        // Selecting the PAR_FORMULE column binds the memo to it, so the memo shows that cell's
        // value.
        f.XDBGrid->setSelectedColumn(f.XDBGrid->columnOfField("PAR_FORMULE"));
        const std::string formule = valeur("CUMUL1", "PAR_FORMULE");
        EXPECT_EQ(f.DBMemo->toPlainText().toStdString(), formule);
        f.DBMemo->setFocus();
        f.DBMemo->selectAll();
        // Typed key by key; a key beyond ASCII goes as its text.
        for (const QChar ch : c.texte) {
            // A newline is sent as Return; characters outside ASCII are sent as key events
            // carrying their text, since they have no key code.
            if (ch == u'\n')
                QTest::keyClick(f.DBMemo, Qt::Key_Return);
            else if (ch.unicode() < 128)
                QTest::keyClicks(f.DBMemo, QString(ch));
            else
                QTest::sendKeyEvent(QTest::Click, f.DBMemo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        f.DBNav->findChild<QPushButton*>("nbPost")->click();
        // The post is refused with message 100300 and the dataset stays in edit mode until the
        // cancel restores the old formula.
        EXPECT_TRUE(message(texte(100300)));
        EXPECT_TRUE(table().isEditing());
        f.DBNav->findChild<QPushButton*>("nbCancel")->click();
        EXPECT_EQ(valeur("CUMUL1", "PAR_FORMULE"), formule);
    }
    // After two refused posts and their cancels, nothing counts as changed.
    EXPECT_FALSE(f.Modifie());
    // The memo writes an acceptable value.
    f.DBMemo->selectAll();
    QTest::keyClicks(f.DBMemo, "42");
    // An acceptable value posts, and only then is the flag set.
    f.DBNav->findChild<QPushButton*>("nbPost")->click();
    EXPECT_EQ(valeur("CUMUL1", "PAR_FORMULE"), "42");
    EXPECT_TRUE(f.Modifie());
}

TEST_F(ParamManager, ExportImportRoundTripAndImportOverTheSetShown)
{
    TFmSetParams& f = ouvrir();
    production(10020);
    // Export: the exchange text's first line is the 21 names.
    m_ui.queueOpenFile(d("RA10020.syr"));
    m_ui.queueSaveFile(m_root + "RA10020.xls");
    f.sbExporter->click();
    EXPECT_EQ(m_ui.lastMessage(), "Export terminé");
    ASSERT_EQ(m_ui.fileCalls().size(), 2u);
    EXPECT_EQ(m_ui.fileCalls()[0].request.title, "Fichier à exporter");
    EXPECT_EQ(m_ui.fileCalls()[1].request.title, "Export de paramètres système");
    EXPECT_EQ(m_ui.fileCalls()[1].request.filter, "Fichier Excel de paramètres|*.xls");
    const std::string texteExporte = vx::fs::readFile(m_root + "RA10020.xls").value_or("");
    const auto lignes = vx::fs::readTextLines(texteExporte);
    ASSERT_FALSE(lignes.empty());
    std::string noms;
    // Example: with names A, B and C the expected line is "A\tB\tC", with no tab before the first
    // name.
    for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
        noms += std::string(i ? "\t" : "") + TRatParametres::Fields()[std::size_t(i)].Name;
    EXPECT_EQ(lignes[0], noms);

    // Imported under a new name: the same content.
    m_ui.clear();
    m_ui.queueOpenFile(m_root + "RA10020.xls");
    m_ui.queueSaveFile(d("Copie.syr"));
    f.sbImporter->click();
    EXPECT_EQ(m_ui.lastMessage(), "Import terminé");
    // The save dialog proposes the export's path without its extension.
    EXPECT_EQ(m_ui.fileCalls()[1].request.fileName, m_root + "RA10020");
    EXPECT_EQ(plain("Copie.syr"), plain("RA10020.syr"));

    // Changed in the text and imported over the set shown, which holds an edit:
    // asked first, then read again, and a save keeps the import.
    std::string change;
    bool trouve = false;
    for (std::string l : vx::fs::readTextLines(texteExporte)) {
        if (l.rfind("SysTypeRation\t", 0) == 0) {
            // PAR_NOMLONG, the fourth value, in the text's Windows-1252.
            std::size_t debut = 0;
            // Three finds step past three tabs. In "a\tb\tc\td\te", debut ends at the start of
            // "d", and the replace then spans up to the next tab.
            for (int i = 0; i < 3; ++i)
                debut = l.find('\t', debut) + 1;
            l.replace(debut, l.find('\t', debut) - debut, "Import\xE9");
            trouve = true;
        }
        change += l + "\r\n";
    }
    ASSERT_TRUE(trouve);
    std::ofstream(m_root + "Change.xls", std::ios::binary) << change;
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Edit"));
    m_ui.clear();
    m_ui.queueOpenFile(m_root + "Change.xls");
    m_ui.queueSaveFile(d("RA10020.syr"));
    // The queued Yes answers the question raised because the shown set holds an edit, message
    // 100305.
    m_ui.queueAnswer(vx::ui::ResultYes);
    f.sbImporter->click();
    EXPECT_TRUE(message(texte(100305)));
    EXPECT_EQ(m_ui.lastMessage(), "Import terminé");
    EXPECT_FALSE(f.Modifie());
    EXPECT_EQ(valeur("SysTypeRation", "PAR_NOMLONG"), "Importé");
    // The set is read again from the imported file, so CUMUL1 shows the imported value and not the
    // unsaved "Edit".
    EXPECT_EQ(valeur("CUMUL1", "PAR_NOMLONG"), "");
    ASSERT_TRUE(saisir("CUMUL1", "PAR_NOMLONG", "Après"));
    // A later edit and save keep the imported value next to the new one.
    EXPECT_EQ(enregistrer(), 1);
    TRatParametres relu;
    relu.RepertoireSource = d("");
    relu.TypeRation = 10020;
    relu.open();
    ASSERT_TRUE(relu.LoadParametres());
    EXPECT_EQ(GetParamField(&relu, "SysTypeRation", "PAR_NOMLONG"), "Importé");
    EXPECT_EQ(GetParamField(&relu, "CUMUL1", "PAR_NOMLONG"), "Après");

    // Failures name the file; a text that is no parameter file replaces nothing.
    const std::string syr = lire("RA10020.syr");
    std::ofstream(m_root + "Autre.xls", std::ios::binary) << "Nom;Prix\r\nfoin;12\r\n";
    m_ui.clear();
    m_ui.queueOpenFile(m_root + "Autre.xls");
    m_ui.queueSaveFile(d("RA10020.syr"));
    f.sbImporter->click();
    // A text that is not a parameter file gives message 100304 with its path, and RA10020.syr is
    // not replaced.
    EXPECT_TRUE(message(texte(100304) + m_root + "Autre.xls"));
    EXPECT_EQ(lire("RA10020.syr"), syr);
    m_ui.clear();
    m_ui.queueOpenFile(d("Absent.syr"));
    m_ui.queueSaveFile(m_root + "Absent.xls");
    f.sbExporter->click();
    // Exporting a missing source gives message 100303 followed by its path.
    EXPECT_TRUE(message(texte(100303) + d("Absent.syr")));
    m_ui.clear();
    m_ui.queueOpenFile(d("RA10020.syr"));
    m_ui.queueSaveFile(d("RA10020.syr"));
    // Exporting a file onto itself is refused with message 100306, and the file is left as it was.
    f.sbExporter->click();
    EXPECT_TRUE(message(texte(100306)));
    EXPECT_EQ(lire("RA10020.syr"), syr);
}

TEST_F(ParamManager, AMissingOrBrokenFileLoadsNothingAndKeepsTheManager)
{
    fs::remove(d("RA20.par"));
    // A record of 30 tabs is appended to RA30.par so its set fails to load, while RA20.par is
    // removed outright.
    ajouter("RA30.par", std::string(30, '\t') + "\xA4");
    TFmSetParams& f = ouvrir();
    struct Cas {
        const char* bouton;
        int id;
        const char* fichier;
    } cas[] = {{"Bouton2", 100039, "RA20.par"}, {"Bouton3", 100040, "RA30.par"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.bouton);
        m_ui.clear();
        qobject_cast<QPushButton*>(f.ChercherComposantArbre(c.bouton))->click();
        // Each failure names its own message id followed by the file's path.
        EXPECT_TRUE(message(texte(c.id) + d(c.fichier))) << m_ui.lastMessage();
        EXPECT_FALSE(f.JeuCharge());
        EXPECT_FALSE(f.sbEnregistrer->isEnabled());
        EXPECT_EQ(f.XDBGrid->gridModel().rowCount(), 0);
        EXPECT_EQ(f.Panneau(0), "");
        EXPECT_TRUE(f.isVisible());
    }
    // Nothing loaded: nothing to post, nothing to save, and closing asks nothing.
    EXPECT_FALSE(f.sbEnregistrerClick());
    // No watcher is armed here, so the close must not show the save choice.
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ParamManager, KeysTypedBecomeTheDecimalSeparator)
{
    // With ',' as the separator, a typed '.' becomes ','. Typing "1.5,2" gives "1,5,2", and a
    // typed comma stays as it is.
    vx::FormatSettings::setDecimalSeparator(',');
    TFmSetParams& f = ouvrir();
    f.cbType->lineEdit()->clear();
    QTest::keyClicks(f.cbType->lineEdit(), "1.5,2");
    EXPECT_EQ(f.cbType->currentText(), "1,5,2");
}

TEST_F(ParamManager, MainWindowCommandBehindTheEditionSwitch)
{
    // The menu command is only reachable once the admin session and a cow's window are open.
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    ASSERT_NE(RatApp->ParametresCourants, nullptr);
    EXPECT_TRUE(m_w->MenuItem("MenuSetParams")->isVisible());
    std::string numero;
    int avant = -1;
    // The watcher runs while the manager is modal, so it sees the cache as it was when the form
    // opened.
    quandModal<TFmSetParams>([&](TFmSetParams* f) {
        // The cached sets were saved and freed before it opened.
        avant = ParametresCache->Count();
        numero = f->Panneau(0).toStdString();
        f->close();
    });
    declencher("acSetParams");
    // The cache was emptied before the manager opened, and the form loaded the first species,
    // "10".
    EXPECT_EQ(avant, 0);
    EXPECT_EQ(numero, "10");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(RatApp->ParametresCourants, nullptr);
    // After the close no modal widget remains, the current set is type 10020 again, and the cache
    // holds that one set.
    EXPECT_EQ(RatApp->ParametresCourants->TypeRation, 10020);
    EXPECT_EQ(ParametresCache->Count(), 1);
}

// A file the manager changed is what the default values hold once it closes,
// without a restart.
TEST_F(ParamManager, DefaultValuesReadAgainWhenTheManagerCloses)
{
    // The default set starts as type 10 without the record DefautNeuf.
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    ASSERT_NE(RatApp->ParametresDefaut, nullptr);
    ASSERT_TRUE(RatApp->ParametresDefaut->active());
    ASSERT_EQ(RatApp->ParametresDefaut->TypeRation, 10);
    EXPECT_EQ(GetParamField(RatApp->ParametresDefaut.get(), "DefautNeuf", "PAR_ID"), "");
    quandModal<TFmSetParams>([&](TFmSetParams* f) {
        // The record is written to RA10.syr while the manager is open and before it closes.
        ajouter("RA10.syr", enregistrement("DefautNeuf", 902, "neuf", 110));
        f->close();
    });
    declencher("acSetParams");
    ASSERT_TRUE(RatApp->ParametresDefaut->active());
    EXPECT_EQ(RatApp->ParametresDefaut->TypeRation, 10);
    // Once the manager closes, the default set is read again, keeps type 10 and holds the new
    // record.
    EXPECT_EQ(GetParamField(RatApp->ParametresDefaut.get(), "DefautNeuf", "PAR_ID"), "DefautNeuf");
}

TEST_F(ParamManager, Capture)
{
    // The capture runs only when a capture folder is set.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    TFmSetParams& f = ouvrir();
    f.resize(1400, 800);
    production(10020);
    // A row is made current and column 3 selected so the picture shows a current cell.
    ASSERT_TRUE(table().locate("PAR_ID", vx::Variant(std::string("SysTypeRation"))));
    f.XDBGrid->setSelectedColumn(3);
    f.XDBGrid->setFocus();
    f.activateWindow();
    // Several passes of processEvents let the resize, focus and paint settle before the capture.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    capturer(&f, "param-manager.png");
}

} // namespace
