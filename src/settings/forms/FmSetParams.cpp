/*
 * Builds and runs the parameter-file manager window: a tool row of commands and filters, the
 * species area beside a grid over the working TRatParametres table, a memo for the current cell, a
 * navigator and a four-panel status bar. A load goes through ChargerJeu (reopen, read the files,
 * attach the grid) and then FinirChargement (sort, filter on, edit hooks installed); a failed read
 * ends in ViderJeu instead. The window observes the table, so data and state changes refresh the
 * status panels and the memo, while EcrireMemo pushes memo text back into the current column's
 * field during an edit. Post and delete hooks set m_modifie, and closing posts any pending edit
 * and calls Enregistrer on a modified set before the table is closed.
 */
#include "settings/forms/FmSetParams.h"

#include "core/ProgramBody.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/RatParametres.h"
#include "settings/GestionParametres.h"
#include "settings/forms/FmLinked.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

using namespace gestionparams;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The PAR_FILE badges: "U" on cyan, "S" on green, "C1" on yellow, "C2" on red.
QList<QPixmap> badges()
{
    const struct {
        const char* texte;
        QColor fond;
    } defs[] = {{"U", QColor(0, 255, 255)}, {"S", QColor(0, 200, 0)}, {"C1", QColor(255, 255, 0)},
                {"C2", QColor(255, 0, 0)}};
    QList<QPixmap> liste;
    // One 16-by-16 pixmap per PAR_FILE value from 0 to 3, in that order, so the list index is the
    // file number.
    for (const auto& d : defs) {
        QPixmap pm(16, 16);
        pm.fill(d.fond);
        QPainter p(&pm);
        p.setPen(QColor(0, 0, 0));
        p.drawRect(0, 0, 15, 15);
        QFont f = QApplication::font();
        // Two-letter texts get a smaller font so they fit inside the square.
        f.setPixelSize(std::strlen(d.texte) > 1 ? 9 : 11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(d.texte));
        liste.push_back(pm);
    }
    return liste;
}

QColor couleurWindows(int valeur)
{
    // Unpacks a colour stored with red in the low byte, then green, then blue; for example,
    // 0x00FF00 gives green 255 with red and blue 0.
    return QColor(valeur & 0xFF, (valeur >> 8) & 0xFF, (valeur >> 16) & 0xFF);
}

QToolButton* boutonRapide(QWidget* parent, const char* nom, const char* texte, bool basculant)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setText(QString::fromUtf8(texte));
    b->setToolTip(QString::fromUtf8(texte));
    // Toggling buttons keep a checked state, which sbMasquerClick and AppliquerColonnes read.
    b->setCheckable(basculant);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TFmSetParams::TFmSetParams(QWidget* parent) : TFmModale(parent), m_table(std::make_unique<TRatParametres>())
{
    setObjectName(QStringLiteral("FmSetParams"));
    setWindowTitle(QStringLiteral("Gestion des paramètres de Zephra"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 680);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(4, 4, 4, 0);

    // Tool row: the commands, the two filters, the production and its common files.
    auto* outils = new QHBoxLayout;
    sbMasquer = boutonRapide(this, "sbMasquer", "Afficher les types de ration", true);
    // Checked at start to match the species area, which is visible until the button is clicked.
    sbMasquer->setChecked(true);
    sbCles = boutonRapide(this, "sbCles", "Afficher les clés", true);
    sbEnregistrer = boutonRapide(this, "sbEnregistrer", "Enregistrer tous les paramètres", false);
    sbExporter = boutonRapide(this, "sbExporter", "Exporter les paramètres", false);
    sbImporter = boutonRapide(this, "sbImporter", "Importer des paramètres", false);
    sbQuitter = boutonRapide(this, "sbQuitter", "Quitter", false);
    for (QToolButton* b : {sbMasquer, sbCles, sbEnregistrer, sbExporter, sbImporter})
        outils->addWidget(b);
    cbSyst = new QComboBox(this);
    cbSyst->setObjectName(QStringLiteral("cbSyst"));
    for (const ElementFiltreFichier& e : ElementsFiltreFichier())
        cbSyst->addItem(QString::fromUtf8(e.Libelle));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // Editable so that a code type can be typed; NoInsert keeps typed text out of the list, and
    // cbTypeChange turns any text that is not an exact item into index -1.
    cbType->setEditable(true);
    cbType->setInsertPolicy(QComboBox::NoInsert);
    for (const ElementFiltreType& e : ElementsFiltreType())
        cbType->addItem(QString::fromUtf8(e.Libelle));
    cbType->setMinimumContentsLength(24);
    outils->addWidget(cbSyst);
    outils->addWidget(cbType);
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    QFont gras = lbName->font();
    gras.setBold(true);
    lbName->setFont(gras);
    outils->addWidget(lbName, 1);
    lbLink1 = new QLabel(this);
    lbLink1->setObjectName(QStringLiteral("lbLink1"));
    lbLink2 = new QLabel(this);
    lbLink2->setObjectName(QStringLiteral("lbLink2"));
    // The link labels behave as links: eventFilter turns a mouse release on either one into
    // lbLinkClick.
    for (QLabel* l : {lbLink1, lbLink2}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
        l->installEventFilter(this);
        outils->addWidget(l);
    }
    cbCommonList = new QCheckBox(QStringLiteral("Common"), this);
    cbCommonList->setObjectName(QStringLiteral("cbCommonList"));
    cbCommonList->setChecked(true);
    outils->addWidget(cbCommonList);
    outils->addWidget(sbQuitter);
    racine->addLayout(outils);

    // The species area beside the grid, its memo and its navigator.
    auto* milieu = new QHBoxLayout;
    pnArbre = new QWidget(this);
    pnArbre->setObjectName(QStringLiteral("pnArbre"));
    pnArbre->setFixedWidth(230);
    milieu->addWidget(pnArbre);
    auto* droite = new QVBoxLayout;
    XDBGrid = new vx::qt::DbGrid(this);
    XDBGrid->setObjectName(QStringLiteral("XDBGrid"));
    auto* separation = new QSplitter(Qt::Vertical, this);
    separation->addWidget(XDBGrid);
    DBMemo = new QPlainTextEdit(this);
    DBMemo->setObjectName(QStringLiteral("DBMemo"));
    separation->addWidget(DBMemo);
    separation->setStretchFactor(0, 5);
    separation->setStretchFactor(1, 1);
    droite->addWidget(separation, 1);
    // Must run before DBNav is added to the layout, since this call creates DBNav.
    CreerNavigateur();
    droite->addWidget(DBNav);
    milieu->addLayout(droite, 1);
    racine->addLayout(milieu, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panels 0 to 2 get minimum widths; the last one, with width 0, takes stretch 1 and fills the
    // rest of the bar.
    const int largeurs[] = {80, 110, 260, 0};
    for (int i = 0; i < 4; ++i) {
        m_panneaux[i] = new QLabel(StatusBar);
        m_panneaux[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (largeurs[i] > 0)
            m_panneaux[i]->setMinimumWidth(largeurs[i]);
        StatusBar->addWidget(m_panneaux[i], largeurs[i] > 0 ? 0 : 1);
    }
    racine->addWidget(StatusBar);

    connect(sbMasquer, &QToolButton::clicked, this, [this] { sbMasquerClick(); });
    connect(sbCles, &QToolButton::clicked, this, [this] { sbClesClick(); });
    connect(sbQuitter, &QToolButton::clicked, this, [this] { sbQuitterClick(); });
    connect(sbEnregistrer, &QToolButton::clicked, this, [this] { sbEnregistrerClick(); });
    connect(sbExporter, &QToolButton::clicked, this, [this] { sbExporterClick(); });
    connect(sbImporter, &QToolButton::clicked, this, [this] { sbImporterClick(); });
    // Both filters go through cbTypeChange, which refilters the loaded table.
    connect(cbSyst, &QComboBox::currentIndexChanged, this, [this] { cbTypeChange(); });
    connect(cbType, &QComboBox::currentTextChanged, this, [this] { cbTypeChange(); });
    connect(cbCommonList, &QCheckBox::clicked, this, [this] { cbCommonListClick(); });
    connect(DBMemo, &QPlainTextEdit::textChanged, this, [this] {
        // Only real typing marks the memo: ChargerMemo's own setPlainText is ignored through
        // m_memoCharge, and nothing happens without a loaded, non-empty set and a current column.
        if (m_memoCharge || !m_jeuCharge || m_colonneMemo < 0 || m_table->isEmpty())
            return;
        m_memoModifie = true;
        // The first keystroke puts the row in edit, so that EcrireMemo can later write the field.
        if (!m_table->isEditing())
            m_table->edit();
    });
    DBMemo->installEventFilter(this);
    // Key preview: "." and "," typed anywhere in the window.
    qApp->installEventFilter(this);
    // Runs last, once every widget it touches exists.
    FormCreate();
}

TFmSetParams::~TFmSetParams()
{
    qApp->removeEventFilter(this);
    // Detaches the grid and the table's observer list from this window before the table, owned by
    // m_table, goes with it.
    XDBGrid->setDataset(nullptr);
    m_table->removeObserver(this);
}

void TFmSetParams::FormCreate()
{
    TFmModale::FormCreate();
    // The filter hook and the observer are set before any load, so each open of the table filters
    // through FiltrerParametre and reports to this window.
    m_table->onFilterRecord = [this](vx::Dataset& t, bool& accepte) { FiltrerParametre(t, accepte); };
    m_table->addObserver(this);
    CreerGrille();
    // The Common box is shown only when DebogueurPresent is true; it starts ticked either way.
    cbCommonList->setVisible(DebogueurPresent());
    m_modifie = false;
    CreerEspeces();
    SelectionnerEspece(nullptr);
    AppliquerColonnes();
    // Fills the ID and name panels, which are empty while no set is loaded.
    DataSource1DataChange();
}

void TFmSetParams::CreerGrille()
{
    std::vector<vx::qt::DbGridColumn> colonnes;
    const auto champs = ChampsColonnes();
    const auto titres = TitresColonnes();
    for (int i = 0; i < NombreColonnes; ++i) {
        vx::qt::DbGridColumn c;
        c.fieldName = champs[std::size_t(i)];
        c.title = QString::fromUtf8(titres[std::size_t(i)]);
        // Widths: 24 for the badge column, 130 for column 1, 200 for columns 2 and 3, and 76 for
        // every other column.
        c.width = i == 0 ? 24 : (i == 2 || i == 3) ? 200 : i == 1 ? 130 : 76;
        colonnes.push_back(std::move(c));
    }
    // Column 0 shows its badge, not its number.
    colonnes[0].title = QStringLiteral(" ");
    colonnes[0].images = badges();
    // The badge comes from PAR_FILE of the displayed row; a null, non-integer or out-of-range
    // value gives -1 instead of an index into the four badges.
    colonnes[0].imageIndex = [this](int ligne) {
        const vx::Variant v = XDBGrid->gridModel().value(ligne, "PAR_FILE");
        const int f = v.isInteger() ? int(v.integer()) : -1;
        return f >= 0 && f <= 3 ? f : -1;
    };
    XDBGrid->setColumns(std::move(colonnes));
    XDBGrid->setTitleLines(2);
    XDBGrid->setTitleButtons(true);
    // Column 0's text is blanked so that only its badge shows.
    XDBGrid->setGetText([](int, int colonne, QString& texte) {
        if (colonne == 0)
            texte.clear();
    });
    XDBGrid->onPaintCell = [this](vx::qt::DbGrid&, vx::qt::DbGridCellPaint& c) { XDBGridPaintColumnCell(c); };
    XDBGrid->onColEnter = [this](vx::qt::DbGrid&, int colonne) { XDBGridColEnter(colonne); };
    XDBGrid->onOrderChanged = [this](vx::qt::DbGrid&, const std::string& ordre) { XDBGridOrderChanged(ordre); };
}

void TFmSetParams::CreerNavigateur()
{
    DBNav = new QWidget(this);
    DBNav->setObjectName(QStringLiteral("DBNav"));
    auto* nav = new QHBoxLayout(DBNav);
    nav->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* nom;
        const char* texte;
        const char* bulle;
    } boutons[] = {
        {"nbFirst", "|<", "Premier"}, {"nbPrior", "<", "Précédent"}, {"nbNext", ">", "Suivant"},
        {"nbLast", ">|", "Dernier"}, {"nbInsert", "+", "Insérer"}, {"nbDelete", "\u2212", "Supprimer"},
        {"nbPost", "\u2714", "Valider"}, {"nbCancel", "\u2716", "Annuler"},
    };
    for (const auto& b : boutons) {
        auto* bouton = new QPushButton(QString::fromUtf8(b.texte), DBNav);
        bouton->setObjectName(QString::fromLatin1(b.nom));
        bouton->setToolTip(QString::fromUtf8(b.bulle));
        bouton->setMaximumWidth(40);
        bouton->setAutoDefault(false);
        nav->addWidget(bouton);
        const std::string nom = b.nom;
        connect(bouton, &QPushButton::clicked, this, [this, nom] {
            // Every navigator button does nothing until a set is loaded.
            if (!m_jeuCharge)
                return;
            vx::Dataset& t = *m_table;
            if (nom == "nbFirst")
                t.first();
            else if (nom == "nbPrior")
                t.prior();
            else if (nom == "nbNext")
                t.next();
            else if (nom == "nbLast")
                t.last();
            else if (nom == "nbInsert")
                t.insert();
            else if (nom == "nbDelete") {
                // Deleting asks for confirmation, and never acts on an empty table.
                if (!t.isEmpty()
                    && vx::ui::ui().message("Supprimer l'enregistrement ?", vx::ui::Confirmation,
                                            vx::ui::ButtonYes | vx::ui::ButtonNo, "Confirmation")
                        == vx::ui::ResultYes)
                    t.remove();
            } else if (nom == "nbPost") {
                // The memo text is written into its field before the post, so an edit typed only
                // in the memo is posted with the row.
                EcrireMemo();
                if (t.isEditing())
                    t.post();
            } else if (nom == "nbCancel") {
                if (t.isEditing())
                    t.cancel();
                // After a cancel the memo reloads the restored field value, and its unsaved text
                // is discarded.
                ChargerMemo();
            }
        });
    }
    nav->addStretch();
}

QString TFmSetParams::Panneau(int index) const
{
    // An index outside 0 to 3 gives an empty string instead of reading past the array.
    return index >= 0 && index < 4 ? m_panneaux[index]->text() : QString();
}

bool TFmSetParams::TerminerEdition()
{
    if (m_table->active() && m_table->isEditing()) {
        EcrireMemo();
        // A value refused at the post keeps the row in edit: the set stays.
        if (!m_table->post())
            return false;
    }
    // A save that the user cancelled (Annulee) still lets the caller go on; only Echec keeps the
    // set.
    return !m_modifie || Enregistrer() != Issue::Echec;
}

bool TFmSetParams::ChargerJeu(int Numero)
{
    vx::ui::BusyCursor sablier;
    m_table->RepertoireSource = RatApp ? RatApp->RepertoireData : std::string();
    m_table->TypeRation = Numero;
    // Display is frozen and the edit hooks are cleared before the close and reopen, so the reload
    // fires no check and no modified mark; FinirChargement puts both back.
    m_table->disableControls();
    m_table->MemBeforePost = nullptr;
    m_table->MemOnNewRecord = nullptr;
    m_table->MemAfterPost = nullptr;
    m_table->MemAfterDelete = nullptr;
    m_table->close();
    // Filter and sort are reset, so LoadParametres fills a table with neither.
    m_table->setFiltered(false);
    m_table->removeSort();
    m_table->open();
    m_numero = Numero;
    if (!m_table->LoadParametres()) {
        // The reader named the file; nothing of the set stays.
        m_table->emptyTable();
        m_table->enableControls();
        ViderJeu();
        return false;
    }
    // Only a successful read attaches the grid; controls stay disabled until FinirChargement
    // enables them.
    m_jeuCharge = true;
    XDBGrid->setDataset(m_table.get());
    m_panneaux[1]->setText(QStringLiteral("%1 ligne(s)").arg(m_table->recordCount()));
    return true;
}

void TFmSetParams::ViderJeu()
{
    // Also clears m_noeud, so that no tree node stays recorded for an empty manager.
    m_jeuCharge = false;
    m_modifie = false;
    m_noeud = nullptr;
    XDBGrid->setDataset(nullptr);
    m_table->close();
    lbName->clear();
    for (QLabel* l : {lbLink1, lbLink2}) {
        l->clear();
        l->setToolTip({});
    }
    m_indices[0].clear();
    m_indices[1].clear();
    for (QLabel* p : m_panneaux)
        p->clear();
    // Save and navigator stay disabled until a later FinirChargement enables them again.
    sbEnregistrer->setEnabled(false);
    DBNav->setEnabled(false);
    // With m_jeuCharge now false, the memo is emptied and made read-only.
    ChargerMemo();
}

void TFmSetParams::FinirChargement()
{
    // Rows are grouped by parameter number, then by file, so the rows of one parameter from
    // different files sit together.
    m_table->sortOn("PAR_NUM;PAR_FILE");
    m_table->setFiltered(true);
    m_table->enableControls();
    m_table->first();
    // No column shows a sort marker, since this two-field sort belongs to no single column.
    XDBGrid->setSortMarker(-1, false);
    // The user's edits from now on: checked at the post, and marked.
    m_table->MemBeforePost = [this](vx::Dataset&) { VerifierAvantPost(); };
    m_table->MemOnNewRecord = [this](vx::Dataset&) {
        // A new row belongs to the file and code type shown, so that it stays in view.
        const unsigned fichiers = ElementsFiltreFichier()[std::size_t(std::max(cbSyst->currentIndex(), 0))].Fichiers;
        // PAR_FILE takes the lowest of bits 0 to 2 set in the file filter's mask; for example, a
        // mask of binary 0110 skips bit 0 and stops at 1. With none of those bits set, the loop
        // ends at 3.
        int fichier = 0;
        while (fichier < 3 && !(fichiers & (1u << fichier)))
            ++fichier;
        m_table->fieldByName("PAR_FILE").setAsInteger(fichier);
        // Item 0 and a typed text (-1) set no code type; any other item sets its CodeType.
        if (m_indexType > 0)
            m_table->fieldByName("PAR_CODETYPE").setAsInteger(ElementsFiltreType()[std::size_t(m_indexType)].CodeType);
    };
    m_table->MemAfterPost = [this](vx::Dataset&) { MarquerModifie(); };
    // A deleted row is a change to save as much as an edited one.
    m_table->MemAfterDelete = [this](vx::Dataset&) { MarquerModifie(); };
    // Reset after the load, so that loading itself never counts as a change.
    m_modifie = false;
    sbEnregistrer->setEnabled(true);
    DBNav->setEnabled(true);
    DataSource1DataChange();
    ChargerMemo();
}

void TFmSetParams::RechargerJeu()
{
    // Number, node and name are kept before the load: on failure ViderJeu clears the manager and
    // nothing is restored; on success they are put back.
    const int numero = m_numero;
    QTreeWidgetItem* noeud = m_noeud;
    const QString nom = lbName->text();
    if (!ChargerJeu(numero))
        return;
    m_panneaux[0]->setText(QString::number(numero));
    lbName->setText(nom);
    // Link labels are refreshed only for a set that came from a tree node.
    if (noeud) {
        AfficherLien(lbLink1, "SysLinkedTo1");
        AfficherLien(lbLink2, "SysLinkedTo2");
    }
    m_noeud = noeud;
    FinirChargement();
}

void TFmSetParams::MontrerCompte()
{
    if (m_jeuCharge)
        m_panneaux[1]->setText(QStringLiteral("%1 ligne(s)").arg(m_table->recordCount()));
}

void TFmSetParams::FiltrerParametre(vx::Dataset& Table, bool& Accept)
{
    const vx::Field& fichier = Table.fieldByName("PAR_FILE");
    const vx::Field& code = Table.fieldByName("PAR_CODETYPE");
    // A null PAR_FILE counts as file 0; a null code type is passed as a flag with value 0, so
    // LigneAcceptee can tell it apart from code 0.
    Accept = LigneAcceptee(cbSyst->currentIndex(), m_indexType, fichier.isNull() ? 0 : fichier.asInteger(),
                           code.isNull(), code.isNull() ? 0 : code.asInteger());
}

void TFmSetParams::MarquerModifie()
{
    m_modifie = true;
}

void TFmSetParams::AfficherLien(QLabel* Label, const std::string& Id)
{
    // k selects the hint slot of this label; label, tooltip and hint are cleared first, so a set
    // without this link shows nothing.
    const int k = Label == lbLink1 ? 0 : 1;
    Label->clear();
    Label->setToolTip({});
    m_indices[k].clear();
    // The common file's name is read from PAR_FORMULE of parameter Id; an empty name means no
    // link.
    const std::string nom = GetParamField(m_table.get(), Id, "PAR_FORMULE");
    if (nom.empty())
        return;
    Label->setText(q(nom));
    // The sharing list is built only while cbCommonList is ticked; m_indices keeps what
    // ListerTypesLies returns, which becomes the tooltip with CRLF pairs shown as plain newlines
    // and is what lbLinkClick uses.
    if (cbCommonList->isChecked() && RatApp) {
        m_indices[k] = ListerTypesLies(RatApp->RepertoireData, nom);
        Label->setToolTip(q(m_indices[k]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void TFmSetParams::cbCommonListClick()
{
    // Ticking changes nothing until the next AfficherLien; unticking drops the hints at once, so
    // lbLinkClick then does nothing.
    if (cbCommonList->isChecked())
        return;
    for (QLabel* l : {lbLink1, lbLink2})
        l->setToolTip({});
    m_indices[0].clear();
    m_indices[1].clear();
}

void TFmSetParams::cbTypeChange()
{
    // Only an exact, case-sensitive match of an item counts; any other typed text makes
    // m_indexType -1.
    const int index = cbType->findText(cbType->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_indexType = index;
    if (m_jeuCharge) {
        EcrireMemo();
        // A pending edit is posted first; if the post is refused, the edit is cancelled so that
        // the refilter runs in browse mode.
        if (m_table->isEditing() && !m_table->post())
            m_table->cancel();
        // Switching the filter off and on applies the lists' new state.
        m_table->setFiltered(false);
        m_table->setFiltered(true);
        MontrerCompte();
    }
    AppliquerColonnes();
}

void TFmSetParams::AppliquerColonnes()
{
    // Column visibility depends on the code-type item and on the keys button; the header is shown
    // or hidden from the code-type item too.
    const auto visibles = ColonnesVisibles(m_indexType, sbCles->isChecked());
    XDBGrid->beginColumnsUpdate();
    for (int c = 0; c < NombreColonnes; ++c)
        XDBGrid->setColumnVisible(c, visibles[std::size_t(c)]);
    XDBGrid->endColumnsUpdate();
    XDBGrid->horizontalHeader()->setVisible(TitresVisibles(m_indexType));
}

void TFmSetParams::XDBGridPaintColumnCell(vx::qt::DbGridCellPaint& Cellule)
{
    // The focused cell is always white with red text, whatever its code type.
    if (Cellule.focused) {
        Cellule.selected = false;
        Cellule.background = Qt::white;
        Cellule.foreground = Qt::red;
        return;
    }
    Cellule.foreground = palette().color(QPalette::WindowText);
    // The badge column keeps the default background.
    if (Cellule.column == 0)
        return;
    const vx::Variant code = XDBGrid->gridModel().value(Cellule.row, "PAR_CODETYPE");
    if (!code.isInteger())
        return;
    const int couleur = CouleurTypeCode(int(code.integer()));
    // CouleurFaceBouton means the palette's button colour, CouleurAucune keeps the default, and
    // any other value is a packed colour for couleurWindows; coloured cells drop the selection
    // highlight so that the colour shows.
    if (couleur == CouleurFaceBouton) {
        Cellule.background = palette().color(QPalette::Button);
        Cellule.selected = false;
    } else if (couleur != CouleurAucune) {
        Cellule.background = couleurWindows(couleur);
        Cellule.selected = false;
    }
}

void TFmSetParams::XDBGridColEnter(int Colonne)
{
    // The memo is written to the old column before the switch, so text typed for one column never
    // lands in another.
    EcrireMemo();
    m_colonneMemo = Colonne;
    ChargerMemo();
}

void TFmSetParams::ChargerMemo()
{
    // m_memoCharge tells the textChanged handler that the following setPlainText is not typing.
    m_memoCharge = true;
    vx::Field* f = m_jeuCharge && m_colonneMemo >= 0 ? XDBGrid->gridModel().field(m_colonneMemo) : nullptr;
    DBMemo->setPlainText(f && m_table->active() && !m_table->isEmpty() && !f->isNull() ? q(f->asString())
                                                                                       : QString());
    // Read-only whenever there is no current field to edit.
    DBMemo->setReadOnly(!f);
    m_memoCharge = false;
    m_memoModifie = false;
}

void TFmSetParams::EcrireMemo()
{
    // Called from many places (column change, focus loss, post, filter change, updateData); the
    // flag makes every call after the first a no-op until new typing.
    if (!m_memoModifie)
        return;
    m_memoModifie = false;
    vx::Field* f = m_colonneMemo >= 0 ? XDBGrid->gridModel().field(m_colonneMemo) : nullptr;
    // The flag is already cleared here, so text typed while the row is not in edit is dropped
    // rather than kept for a later call.
    if (!f || !m_table->isEditing())
        return;
    const std::string texte = DBMemo->toPlainText().toStdString();
    try {
        if (f->type() == vx::FieldType::Integer) {
            // For integer fields, empty text clears the field, a valid number sets it, and
            // anything else is reported with the field left unchanged; for example, "12" sets 12
            // and "12a" shows an error.
            int n = 0;
            if (texte.empty())
                f->clear();
            else if (vx::tryStrToInt(texte, n))
                f->setAsInteger(n);
            else
                vx::ui::ui().message("\"" + texte + "\" n'est pas un nombre entier", vx::ui::Error, vx::ui::ButtonOk);
        } else {
            f->setAsString(texte);
        }
    } catch (const std::exception& e) {
        // A field that refuses the value throws; the message is shown and the row stays in edit.
        vx::ui::ui().message(e.what(), vx::ui::Error, vx::ui::ButtonOk);
    }
}

void TFmSetParams::XDBGridOrderChanged(const std::string& Ordre)
{
    // Orders with a comma, that is over several columns, are ignored.
    if (!m_jeuCharge || Ordre.find(',') != std::string::npos)
        return;
    const std::string suffixe = "DESC";
    // Descending when the order ends in DESC; for example, "PAR_NOMLONG DESC" sorts on PAR_NOMLONG
    // descending, while an empty order removes the sort.
    const bool descendant = Ordre.size() >= suffixe.size()
        && Ordre.compare(Ordre.size() - suffixe.size(), suffixe.size(), suffixe) == 0;
    std::string champ = Ordre;
    if (const auto p = champ.find(" DESC"); p != std::string::npos)
        champ.erase(p);
    // Leaves any edit before re-sorting, with the display frozen during the change.
    m_table->checkBrowseMode();
    m_table->disableControls();
    if (champ.empty())
        m_table->removeSort();
    else
        m_table->sortOn(champ, descendant);
    m_table->enableControls();
    m_table->refresh();
    m_table->first();
}

void TFmSetParams::DataSource1DataChange()
{
    // Panels 2 and 3 show the ID and long name of the current row, and are empty with no loaded
    // row.
    const bool ligne = m_jeuCharge && m_table->active() && !m_table->isEmpty();
    m_panneaux[2]->setText(ligne ? QStringLiteral("ID : ") + q(m_table->fieldByName("PAR_ID").asString())
                                 : QString());
    m_panneaux[3]->setText(ligne ? QStringLiteral("Nom : ") + q(m_table->fieldByName("PAR_NOMLONG").asString())
                                 : QString());
}

void TFmSetParams::dataChanged(vx::Dataset&, vx::DataChange change, const vx::Field*)
{
    DataSource1DataChange();
    // Field-level changes leave the memo alone so that a value being typed there is not
    // overwritten; other changes reload it unless the memo holds unsaved text.
    if (change != vx::DataChange::Field && !m_memoModifie)
        ChargerMemo();
}

void TFmSetParams::stateChanged(vx::Dataset&)
{
    // Once the row leaves edit, the memo shows the field's stored value again, unless it holds
    // unsaved text.
    if (!m_table->isEditing() && !m_memoModifie)
        ChargerMemo();
}

void TFmSetParams::updateData(vx::Dataset&)
{
    // When the table asks for pending data, the memo's text is written into its field.
    EcrireMemo();
}

void TFmSetParams::VerifierAvantPost()
{
    const auto titres = TitresColonnes();
    const auto champs = ChampsColonnes();
    // Column 0, the badge, is skipped; only non-null string fields are checked.
    for (int c = 1; c < NombreColonnes; ++c) {
        const vx::Field& f = m_table->fieldByName(champs[std::size_t(c)]);
        if (f.isNull() || f.type() != vx::FieldType::String)
            continue;
        const std::string interdit = CaractereInterdit(f.asString());
        if (interdit.empty())
            continue;
        // Text 100300 is followed by the column title and the forbidden character; AbortOperation
        // then stops the post, leaving the row in edit.
        vx::ui::ui().message(Texte(100300) + " " + titres[std::size_t(c)] + " (" + interdit + ")", vx::ui::Error,
                             vx::ui::ButtonOk);
        throw vx::AbortOperation();
    }
    // A row of no file of the set would be saved nowhere.
    const vx::Field& fichier = m_table->fieldByName("PAR_FILE");
    const int f = fichier.isNull() ? -1 : fichier.asInteger();
    // Files 0 and 1 always pass; 2 and 3 need their link label to name a common file. For example,
    // PAR_FILE 3 with lbLink2 empty is refused.
    const bool valide = f == 0 || f == 1 || (f == 2 && !lbLink1->text().isEmpty())
        || (f == 3 && !lbLink2->text().isEmpty());
    if (!valide) {
        vx::ui::ui().message(Texte(100301), vx::ui::Error, vx::ui::ButtonOk);
        throw vx::AbortOperation();
    }
}

void TFmSetParams::sbMasquerClick()
{
    pnArbre->setVisible(sbMasquer->isChecked());
}

void TFmSetParams::sbClesClick()
{
    AppliquerColonnes();
}

void TFmSetParams::sbQuitterClick()
{
    close();
}

void TFmSetParams::lbLinkClick(QLabel* Label)
{
    const std::string& indice = m_indices[Label == lbLink1 ? 0 : 1];
    if (Label->text().isEmpty() || indice.empty())
        return;
    QStringList lignes;
    // Reads the lines of the file named by the label's hint, and shows them in a modal list titled
    // with the label's text.
    for (const std::string& l : vx::fs::readTextLines(indice))
        lignes << q(l);
    TfmLinked liste(this, Label->text(), lignes);
    liste.exec();
}

void TFmSetParams::AfficherInformation(const std::string& Texte, bool Avertissement)
{
    // No message at all when DebogueurPresent is true.
    if (DebogueurPresent())
        return;
    vx::ui::ui().message(Texte, Avertissement ? vx::ui::Warning : vx::ui::Information, vx::ui::ButtonOk,
                         "Information");
}

void TFmSetParams::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    // The warning is shown only on the first show of the window.
    if (m_montre)
        return;
    m_montre = true;
    AfficherInformation("Attention !!!\n\nNe sauvegardez vos modifications\nque si vous savez ce que vous faites",
                        true);
}

void TFmSetParams::done(int result)
{
    // m_ferme makes the closing work run once; later calls go straight to the base class.
    if (!m_ferme) {
        // A save that failed keeps the manager open, with the set as edited.
        if (m_jeuCharge && !TerminerEdition())
            return;
        m_ferme = true;
        XDBGrid->setDataset(nullptr);
        m_table->close();
    }
    TFmModale::done(result);
}

bool TFmSetParams::eventFilter(QObject* watched, QEvent* event)
{
    // A release on a link label is handled here and goes no further.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lbLink1 || watched == lbLink2)) {
        lbLinkClick(static_cast<QLabel*>(watched));
        return true;
    }
    // Leaving the memo writes its text into the field.
    if (watched == DBMemo && event->type() == QEvent::FocusOut)
        EcrireMemo();
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* touche = static_cast<QKeyEvent*>(event);
        const QString texte = touche->text();
        const QChar separateur = QChar::fromLatin1(vx::FormatSettings::decimalSeparator());
        // A "." or "," typed in this window or its children that differs from the decimal
        // separator is swallowed, and a key event carrying the separator is sent to the same
        // widget instead; for example, with "," as separator, "." typed in the grid arrives as
        // ",". The ancestor test is needed because the filter is installed on the whole
        // application.
        if (w && (w == this || isAncestorOf(w)) && (texte == QLatin1String(".") || texte == QLatin1String(","))
            && texte != QString(separateur)) {
            QKeyEvent remplacee(QEvent::KeyPress, separateur == u'.' ? Qt::Key_Period : Qt::Key_Comma,
                                touche->modifiers(), QString(separateur));
            QCoreApplication::sendEvent(watched, &remplacee);
            return true;
        }
    }
    return TFmModale::eventFilter(watched, event);
}
