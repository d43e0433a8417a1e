/*
 * Shows the current ration's detail lines in a grid, with edits and +/- buttons for the ration's
 * head count (RAT_NBREANX) and duration (RAT_DUREE). Observateur calls AfficherEntete on every
 * change to the ration table; AfficherEntete refreshes the edits and, when the ration number, head
 * count or duration differs from m_calcule, queues SuivreRation to recalculate once the table's
 * notices are over. Typing goes through EcrireChamp, which writes and posts only values in range;
 * the end of an edit goes through Verifier, which accepts or restores the value held before.
 * m_ecriture, m_refus and the per-edit Avant records keep these paths from undoing one another.
 * Imprimer copies the lines into a report.
 */
#include "analyses/forms/FmConsommation.h"

#include "analyses/CadreEdition.h"
#include "analyses/forms/SortieEdition.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Follows the current ration: its head count and duration in the edits.
class TFmConsommation::Observateur : public vx::DatasetObserver {
public:
    // With a null table nothing is registered and the form gets no notices.
    Observateur(TFmConsommation& Fiche, vx::Dataset* Table) : m_fiche(Fiche), m_table(Table)
    {
        if (m_table)
            m_table->addObserver(this);
    }
    // datasetDestroyed clears m_table, so a table that has already gone is not asked to remove the
    // observer.
    ~Observateur() override
    {
        if (m_table)
            m_table->removeObserver(this);
    }
    // Any change, to any field, refreshes the header; AfficherEntete itself decides whether a
    // recalculation is due.
    void dataChanged(vx::Dataset&, vx::DataChange, const vx::Field*) override { m_fiche.AfficherEntete(); }
    void datasetDestroyed(vx::Dataset&) override { m_table = nullptr; }

private:
    TFmConsommation& m_fiche;
    vx::Dataset* m_table;
};

namespace {

TRatFichierRation* rations()
{
    // Null when there is no DmRation or its ration table is inactive; callers still check isEmpty.
    return DmRation && DmRation->RatFichierRation->active() ? DmRation->RatFichierRation.get() : nullptr;
}

} // namespace

TFmConsommation::TFmConsommation(QWidget* parent) : TFmFille(parent)
{
    setObjectName("FmConsommation");
    // Above the main window, fixed border, only the system menu.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(TexteSansRaccourci(1056));
    LierToucheDecimale(true);
    CreerControles();
    CreerGrille();
    setFixedSize(1250, 420);
    FormCreate();
    // Created after the controls because its notices call AfficherEntete, which uses the edits and
    // buttons.
    m_observateur = std::make_unique<Observateur>(*this, DmRation ? DmRation->RatFichierRation.get() : nullptr);
    AfficherEntete();
}

TFmConsommation::~TFmConsommation()
{
    // The observer goes first, so no table notice can reach AfficherEntete while the widgets are
    // being deleted.
    m_observateur.reset();
    delete dbgDistribution;
}

void TFmConsommation::CreerControles()
{
    auto* racine = new QVBoxLayout(this);
    dbgDistribution = new vx::qt::DbGrid(this);
    dbgDistribution->setObjectName("dbgDistribution");
    racine->addWidget(dbgDistribution, 1);

    auto* bas = new QHBoxLayout;
    auto bouton = [this](const char* nom, const char* texte) {
        auto* b = new QToolButton(this);
        b->setObjectName(nom);
        b->setText(QString::fromUtf8(texte));
        b->setAutoRaise(false);
        return b;
    };
    auto edit = [this](const char* nom) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        e->setFixedWidth(60);
        e->setAlignment(Qt::AlignRight);
        // The characters of a number reach the check, which names what it refuses;
        // a character that can be in no number is not taken.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+0-9eE]{0,12}"), e));
        return e;
    };
    lbNbreAni = new QLabel(TexteQt(16008), this);
    lbNbreAni->setObjectName("lbNbreAni");
    dbeNbreLot = edit("dbeNbreLot");
    spMoinsNbreLot = bouton("spMoinsNbreLot", "\u2212");
    spPlusNbreLot = bouton("spPlusNbreLot", "+");
    lbDuree = new QLabel(TexteQt(16007), this);
    lbDuree->setObjectName("lbDuree");
    dbeDuree = edit("dbeDuree");
    spMoinsDuree = bouton("spMoinsDuree", "\u2212");
    spPlusDuree = bouton("spPlusDuree", "+");
    btImprimer = new QPushButton(TexteQt(100131), this);
    btImprimer->setObjectName("btImprimer");
    btFermer = new QPushButton(TexteQt(100127), this);
    btFermer->setObjectName("btFermer");
    for (QWidget* w : std::initializer_list<QWidget*>{lbNbreAni, dbeNbreLot, spMoinsNbreLot, spPlusNbreLot})
        bas->addWidget(w);
    bas->addSpacing(24);
    for (QWidget* w : std::initializer_list<QWidget*>{lbDuree, dbeDuree, spMoinsDuree, spPlusDuree})
        bas->addWidget(w);
    bas->addStretch();
    bas->addWidget(btImprimer);
    bas->addWidget(btFermer);
    racine->addLayout(bas);

    // textEdited fires only for the user's typing, not for setText, so AfficherEntete's own
    // updates are never written back.
    connect(dbeNbreLot, &QLineEdit::textEdited, this, [this] { EcrireChamp(dbeNbreLot, "RAT_NBREANX"); });
    connect(dbeDuree, &QLineEdit::textEdited, this, [this] { EcrireChamp(dbeDuree, "RAT_DUREE"); });
    // editingFinished checks the final text; returnPressed additionally forces a recalculation.
    connect(dbeNbreLot, &QLineEdit::editingFinished, this, [this] { Verifier(dbeNbreLot, "RAT_NBREANX"); });
    connect(dbeDuree, &QLineEdit::editingFinished, this, [this] { Verifier(dbeDuree, "RAT_DUREE"); });
    connect(dbeNbreLot, &QLineEdit::returnPressed, this, [this] { Recalculer(); });
    connect(dbeDuree, &QLineEdit::returnPressed, this, [this] { Recalculer(); });
    connect(spPlusNbreLot, &QToolButton::clicked, this, [this] { Changer(dbeNbreLot, "RAT_NBREANX", 1); });
    connect(spMoinsNbreLot, &QToolButton::clicked, this, [this] { Changer(dbeNbreLot, "RAT_NBREANX", -1); });
    connect(spPlusDuree, &QToolButton::clicked, this, [this] { Changer(dbeDuree, "RAT_DUREE", 1); });
    connect(spMoinsDuree, &QToolButton::clicked, this, [this] { Changer(dbeDuree, "RAT_DUREE", -1); });
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    connect(btImprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
}

void TFmConsommation::CreerGrille()
{
    struct Def {
        const char* champ;
        int titre, indice, entete;
        bool modifiable;
    };
    static const Def defs[] = {
        {"DRA_NOALI", 302000, 303000, 0, false},     {"DRA_NOM", 302001, 303001, 0, false},
        {"DRA_KGMS", 302004, 303004, 16017, false},  {"DRA_KGMB", 302005, 303005, 16017, false},
        {"DRA_PERTES", 16022, 16022, 0, true},       {"DRA_PCTMB", 16023, 16023, 0, false},
        {"DRA_KGMSDIST", 302004, 303004, 16018, false}, {"DRA_KGMBDIST", 302005, 303005, 16018, false},
        {"DRA_KGMSLOT", 302004, 303004, 16019, false},  {"DRA_KGMBLOT", 302005, 303005, 16019, false},
        {"DRA_KGMSDUREE", 302004, 303004, 16020, false}, {"DRA_KGMBDUREE", 302005, 303005, 16020, false},
        {"DRA_DENSITEMS", 16024, 16024, 16021, true}, {"DRA_DENSITEMB", 16025, 16025, 16021, true},
        {"DRA_VOLUME", 16026, 16026, 0, false},
    };
    std::vector<vx::qt::DbGridColumn> colonnes;
    for (const Def& d : defs) {
        vx::qt::DbGridColumn c;
        c.fieldName = d.champ;
        // Widths are chosen by title id: number 40, name 190, volume 84, and 75 for every other
        // column, including all six dry/wet-matter pairs.
        c.width = d.titre == 302001 ? 190 : d.titre == 302000 ? 40 : d.titre == 16026 ? 84 : 75;
        c.title = TexteQt(d.titre);
        c.titleHint = TexteQt(d.indice);
        // An entete of 0 leaves the column without a group header; columns with the same id share
        // one header on the shared title line.
        if (d.entete) {
            c.header = TexteQt(d.entete);
            c.headerHint = c.header;
        }
        c.readOnly = !d.modifiable;
        colonnes.push_back(c);
    }
    // Without DmRation the grid gets columns but no dataset.
    if (DmRation)
        dbgDistribution->setDataset(DmRation->RatFichierDetailRation.get());
    dbgDistribution->setColumns(colonnes);
    dbgDistribution->setSharedTitleLine(true);
    dbgDistribution->setRowHeight(HauteurLigneGrille());
    // Row colour comes first from DRA_TYPE1LIGNE (2, 4 or 5), then from DRA_TYPE, then white; a
    // null DRA_TYPE1LIGNE counts as 0. A selected cell keeps its row colour and shows red bold
    // text instead of the selection highlight.
    dbgDistribution->onPaintCell = [this](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p) {
        const vx::Variant genre = g.gridModel().value(p.row, "DRA_TYPE1LIGNE");
        const vx::Variant type = g.gridModel().value(p.row, "DRA_TYPE");
        const int k = genre.isNull() ? 0 : int(genre.integer());
        if (k == 2)
            p.background = QColor(204, 204, 255);
        else if (k == 4)
            p.background = QColor(255, 204, 153);
        else if (k == 5)
            p.background = QColor(255, 238, 153);
        else if (!type.isNull() && type.string() == "33000")
            p.background = QColor(205, 253, 193);
        else if (!type.isNull() && type.string() == "33001")
            p.background = QColor(206, 227, 231);
        else
            p.background = Qt::white;
        if (p.selected) {
            p.selected = false;
            p.foreground = Qt::red;
            p.bold = true;
        } else {
            p.foreground = palette().color(QPalette::WindowText);
        }
    };
}

namespace {

TPlageSaisie Plage(const char* Champ)
{
    // Any field other than RAT_NBREANX gets the duration range.
    return std::string_view(Champ) == "RAT_NBREANX" ? PlageNombreAnimaux() : PlageDureeJours();
}

} // namespace

void TFmConsommation::AfficherEntete()
{
    // Set while EcrireChamp writes, so the table's notices from edit and post are ignored here;
    // EcrireChamp clears it and calls this method itself afterwards.
    if (m_ecriture)
        return;
    TRatFichierRation* rat = rations();
    const bool ration = rat && !rat->isEmpty();
    const std::pair<QLineEdit*, const char*> edits[] = {{dbeNbreLot, "RAT_NBREANX"}, {dbeDuree, "RAT_DUREE"}};
    QString valeurs[2];
    int i = 0;
    for (const auto& [e, champ] : edits) {
        const QString texte = ration ? QString::fromStdString(rat->fieldByName(champ).asString()) : QString();
        valeurs[i++] = texte;
        // While the user types in this ration's edit ("1e" on the way to "1e308",
        // written as 1 or 1000 meanwhile) the edit keeps what is typed; the edit's
        // end shows the ration's value or refuses the text.
        const Avant& avant = e == dbeNbreLot ? m_avantNbreLot : m_avantDuree;
        // Counts as typing only if the saved value belongs to this same ration; after a change of
        // ration, the edits show the new ration's values.
        const bool enSaisie = ration && avant.valeur && avant.ration == rat->fieldByName("RAT_NORAT").asInteger();
        if (e->text() != texte && !enSaisie) {
            QSignalBlocker b(e);
            e->setText(texte);
        }
        // Without a ration the edits are emptied and disabled, and the buttons below are disabled
        // too.
        e->setEnabled(ration);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{spPlusNbreLot, spMoinsNbreLot, spPlusDuree, spMoinsDuree})
        w->setEnabled(ration);
    // Another ration, or its head count or duration changed elsewhere (the
    // quantities screen, the ration dialog): the amounts shown were computed for
    // what was there before. Done once the table's own notices are over.
    if (ration && !m_suiviPrevu
        && Calcule{rat->fieldByName("RAT_NORAT").asInteger(), valeurs[0], valeurs[1]} != m_calcule) {
        m_suiviPrevu = true;
        QTimer::singleShot(0, this, [this] { SuivreRation(); });
    }
}

void TFmConsommation::SuivreRation()
{
    // Cleared first, so if this call returns early the next AfficherEntete can queue another one.
    m_suiviPrevu = false;
    TRatFichierRation* rat = rations();
    if (!DmRation || !rat || rat->isEmpty())
        return;
    // Not under a calculation or a workbook operation: the next notice tries again.
    if (DmRation->EstOccupe() || DmRation->EnMiseAJourDistribution() || (RatApp && RatApp->CalculEnCours)
        || rat->isEditing())
        return;
    const Calcule maintenant{rat->fieldByName("RAT_NORAT").asInteger(),
                             QString::fromStdString(rat->fieldByName("RAT_NBREANX").asString()),
                             QString::fromStdString(rat->fieldByName("RAT_DUREE").asString())};
    // m_calcule is not updated on the early returns above, so the difference persists and the next
    // notice retries.
    if (maintenant == m_calcule)
        return;
    m_calcule = maintenant;
    Recalculer();
    // Repaints the grid so the recalculated amounts show.
    dbgDistribution->viewport()->update();
}

void TFmConsommation::ActualiserJauges()
{
    // Refreshes without recalculating; a changed ration still queues SuivreRation through
    // AfficherEntete.
    AfficherEntete();
    dbgDistribution->viewport()->update();
}

void TFmConsommation::EcrireChamp(QLineEdit* Edit, const char* Champ)
{
    TRatFichierRation* rat = rations();
    if (!rat || rat->isEmpty())
        return;
    // The text typed, before the table's own notices show the field again.
    std::string texte = Edit->text().trimmed().toStdString();
    // What the ration held before this edit, kept until the edit is over.
    Avant& avant = Edit == dbeNbreLot ? m_avantNbreLot : m_avantDuree;
    const int no = rat->fieldByName("RAT_NORAT").asInteger();
    // Saved on the first keystroke for this ration and kept afterwards: with a field holding 10
    // and the user typing "1" then "12", the saved value stays "10".
    if (!avant.valeur || avant.ration != no)
        avant = {no, rat->fieldByName(Champ).asString()};
    // An empty text skips the range check and goes to the field as it is.
    if (!texte.empty()) {
        // Half typed or beyond the range: nothing written until the edit ends.
        const std::optional<double> v = LireSaisieBornee(texte, Plage(Champ));
        if (!v)
            return;
        // Written as a whole number, with any fraction dropped: "1e3" becomes "1000".
        texte = std::to_string(static_cast<long long>(*v));
    }
    // While m_ecriture is set, AfficherEntete returns at once; it is cleared by hand before each
    // explicit refresh below so those refreshes do run.
    vx::FlagScope ecriture(m_ecriture);
    // Only an edit started here is cancelled on refusal; an edit already open is left open.
    const bool enCours = rat->isEditing();
    if (!enCours && !rat->edit())
        return;
    bool ok = false;
    try {
        ok = rat->fieldByName(Champ).setAsString(texte);
    } catch (const vx::ConversionError&) {
        ok = false;
    }
    if (!ok) {
        // Refused by the field: the ration keeps its value, the edit shows it.
        if (!enCours && rat->isEditing())
            rat->cancel();
        m_ecriture = false;
        AfficherEntete();
        return;
    }
    const bool poste = rat->post();
    m_ecriture = false;
    if (poste) {
        Recalculer();
        // Recording what was just calculated lets a SuivreRation queued by the post find nothing
        // changed and skip a second recalculation.
        m_calcule = {rat->fieldByName("RAT_NORAT").asInteger(), QString::fromStdString(rat->fieldByName("RAT_NBREANX").asString()),
                     QString::fromStdString(rat->fieldByName("RAT_DUREE").asString())};
    }
    AfficherEntete();
}

void TFmConsommation::Verifier(QLineEdit* Edit, const char* Champ)
{
    Avant& avant = Edit == dbeNbreLot ? m_avantNbreLot : m_avantDuree;
    TRatFichierRation* rat = rations();
    const std::string texte = Edit->text().trimmed().toStdString();
    // Accepts with no ration, with an empty or in-range text, or while a refusal is already being
    // handled (m_refus), so a re-entrant call during the refusal does nothing.
    if (m_refus || !rat || rat->isEmpty() || texte.empty() || LireSaisieBornee(texte, Plage(Champ))) {
        if (!m_refus)
            avant.valeur.reset();
        // Accepted: the edit now shows the value as the ration holds it ("1e3" is 1000).
        if (!m_refus && rat && !rat->isEmpty() && !texte.empty()) {
            const QString valeur = QString::fromStdString(rat->fieldByName(Champ).asString());
            if (Edit->text() != valeur) {
                QSignalBlocker b(Edit);
                Edit->setText(valeur);
            }
        }
        return;
    }
    // Refused: said once, and the ration and the edit get back the value before it.
    vx::FlagScope refus(m_refus);
    // What this ration held before the edit; the field itself when the edit began on another.
    const bool memeRation = avant.valeur && avant.ration == rat->fieldByName("RAT_NORAT").asInteger();
    // Uses the value saved before the edit for this ration, otherwise the field's current value.
    const std::string precedent = memeRation ? *avant.valeur : rat->fieldByName(Champ).asString();
    ControlerSaisie(texte, Plage(Champ));
    // Puts the earlier text back and writes it through EcrireChamp; the saved value is still in
    // place then, so EcrireChamp does not replace it.
    Edit->setText(QString::fromStdString(precedent));
    EcrireChamp(Edit, Champ);
    avant.valeur.reset();
    AfficherEntete();
}

void TFmConsommation::Changer(QLineEdit* Edit, const char* Champ, int Pas)
{
    TRatFichierRation* rat = rations();
    if (!rat || rat->isEmpty())
        return;
    // Steps from the ration's value, not from the edit's text.
    const int v = rat->fieldByName(Champ).asInteger();
    // A value of 1 or less never steps down, even if the range would allow it; a step out of range
    // is dropped without a message.
    if (Pas < 0 && v < 2)
        return;
    if (!DansPlage(v + Pas, Plage(Champ)))
        return;
    // The step is a completed edit, so the saved pre-edit value is discarded after writing.
    Edit->setText(QString::number(v + Pas));
    EcrireChamp(Edit, Champ);
    (Edit == dbeNbreLot ? m_avantNbreLot : m_avantDuree).valeur.reset();
}

void TFmConsommation::Recalculer()
{
    if (!DmRation)
        return;
    // A pending edit is posted first so the recalculation reads it.
    if (TRatFichierRation* rat = rations(); rat && rat->isEditing())
        rat->post();
    DmRation->DemanderRecalcul();
    DmRation->RecalculerDistribution();
}

void TFmConsommation::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window instead of going to the base handler.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TFmFille::keyPressEvent(event);
}

// Returns false with no ration or when the report frame fails to load; otherwise returns what
// SortieEdition gives.
bool TFmConsommation::Imprimer(const QString& FichierPdf)
{
    TRatFichierRation* rat = rations();
    if (!rat || rat->isEmpty() || !DmRation)
        return false;
    // The lines up to the last one with a feed, copied as the table shows them.
    TRatFichierDetailRation lignes;
    lignes.open();
    {
        auto& source = *DmRation->RatFichierDetailRation;
        vx::ControlsDisabled gel(source, true);
        std::vector<vx::Bookmark> vues;
        int derniere = -1;
        for (source.first(); !source.eof(); source.next()) {
            vues.push_back(source.bookmark());
            if (!source.fieldByName("DRA_NOALI").isNull())
                derniere = int(vues.size()) - 1;
        }
        for (int i = 0; i <= derniere; ++i) {
            source.gotoBookmark(vues[std::size_t(i)]);
            lignes.append();
            for (int f = 0; f < source.fieldCount(); ++f) {
                const vx::Field& de = source.field(f);
                vx::Field* vers = lignes.findField(de.name());
                // Only data fields present in both tables by name are copied; all other fields are
                // skipped.
                if (vers && de.kind() == vx::FieldKind::Data && vers->kind() == vx::FieldKind::Data)
                    vers->setValue(de.value());
            }
            lignes.post();
        }
    }
    vx::report::Report rapport;
    rapport.bindTable("DonneesAliments", &lignes);
    rapport.bindTable("DonneesRation", rat);
    // The frame file depends on EstEditionAlternative.
    if (!ChargerCadreEdition(rapport, EstEditionAlternative() ? "Stock.rtm" : "VxStock.rtm", LangueCode3Anglais))
        return false;
    // A component missing from the frame is skipped without an error.
    auto poser = [&](const std::string& nom, const QString& texte) {
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->caption = texte.toStdString();
    };
    poser("ppLbTitre", windowTitle());
    const std::pair<const char*, int> textes[] = {
        {"ppLbAliments", 35000},    {"ppLbParams", 35013},     {"ppLbNum", 24002},         {"ppLbLib", 24003},
        {"ppLbDuree", 16007},       {"ppLbNbreAni", 16008},    {"ppHeaderQte", 16017},     {"ppLbPertes", 16022},
        {"ppLbPourMB", 16023},      {"ppHeaderAnimal", 16018}, {"ppHeaderLot", 16019},     {"ppHeaderPeriode", 16020},
        {"ppHeaderDensite", 35014}, {"ppLbUnites", 35015}};
    for (const auto& [nom, id] : textes)
        poser(nom, TexteQt(id));
    // Writes four dry-matter labels (ppLbMS1 to ppLbMS4) and five wet-matter labels (ppLbMB1 to
    // ppLbMB5).
    for (int i = 1; i <= 5; ++i) {
        if (i <= 4)
            poser("ppLbMS" + std::to_string(i), TexteQt(302004));
        poser("ppLbMB" + std::to_string(i), TexteQt(302005));
    }
    // The dry-matter unit weight's column beside ppLbMB5.
    poser("ppLbDensiteMS", TexteQt(302004));
    return SortieEdition(rapport, this, FichierPdf);
}
