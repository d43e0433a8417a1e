#include "analyses/forms/FmRationsSuccessives.h"

#include "analyses/CadreEdition.h"
#include "analyses/RationsSuccessives.h"
#include "analyses/forms/FmAnalyseGlobaleEcoBV.h"
#include "analyses/forms/GrillesPlan.h"
#include "analyses/forms/SortieEdition.h"
#include "core/Edition.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FmFille.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/UiPort.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int ColonneCumul = 12;
constexpr int LargeurColonneRation = 80;
// The room a title leaves on either side of its text, and for the sort mark.
constexpr int MargeTitre = 16;

QColor couleurLigne(int type)
{
    switch (type) {
    case 0: return QColor(205, 253, 193);
    case 1: return QColor(206, 227, 231);
    case 3: return QColor(255, 255, 220);
    default: return QColor(Qt::white);
    }
}

} // namespace

TFmRationsSuccessives::TFmRationsSuccessives(QWidget* parent, TDmRation& Dm)
    : TFmModale(parent), m_series(std::make_unique<TRationsSuccessives>(Dm))
{
    setObjectName("FmRationsSuccessives");
    setWindowTitle(TexteSansRaccourci(EstEditionAlternative() ? 1059 : 1069));
    CreerControles();
    CreerGrilles();
    resize(1150, 700);
    FormCreate();
    // The grid that posted the edit is still writing: it is shown again once done.
    // The grid goes back to the edited row, on the next ration's column.
    m_series->ApresModification = [this](const std::string& NomLigne) {
        const int colonne = std::min(std::max(dgObjectifs->selectedColumn() + 1, 2), m_series->NbRations() + 1);
        QMetaObject::invokeMethod(
            this,
            [this, NomLigne, colonne] {
                AfficherTables();
                const auto& m = dgObjectifs->gridModel();
                for (int r = 0; r < m.rowCount(); ++r)
                    if (m.displayText(r, 1).toStdString() == NomLigne)
                        dgObjectifs->setCurrentIndex(m.index(r, colonne));
            },
            Qt::QueuedConnection);
    };
}

TFmRationsSuccessives::~TFmRationsSuccessives()
{
    // The grids go before the tables they show.
    delete dgObjectifs;
    delete dgAliments;
    delete dgResultats;
}

std::vector<std::string>& TFmRationsSuccessives::RationsSelectionnees() { return m_series->RationsSelectionnees; }

void TFmRationsSuccessives::CreerControles()
{
    const bool grandes = EstEcranGrandesPolices();
    auto* racine = new QVBoxLayout(this);

    auto* haut = new QHBoxLayout;
    cbTypeAffichage = new QComboBox(this);
    cbTypeAffichage->setObjectName("cbTypeAffichage");
    cbTypeAffichage->addItems({TexteQt(16004), TexteQt(16005), TexteQt(17004)});
    cbAssocierDates = new QCheckBox(TexteQt(17039), this);
    cbAssocierDates->setObjectName("cbAssocierDates");
    haut->addWidget(cbTypeAffichage);
    haut->addStretch();
    haut->addWidget(cbAssocierDates);
    racine->addLayout(haut);

    auto barre = [&](const char* nom, std::initializer_list<int> textes) {
        auto* t = new QTabBar(this);
        t->setObjectName(nom);
        t->setExpanding(false);
        t->setDrawBase(true);
        for (int id : textes)
            t->addTab(id ? TexteQt(id) : QString());
        if (grandes)
            t->setMinimumHeight(t->sizeHint().height() + 3);
        return t;
    };
    tcObjectifs = barre("tcObjectifs", {17016, 17038});
    dgObjectifs = new vx::qt::DbGrid(this);
    dgObjectifs->setObjectName("dgObjectifs");
    racine->addWidget(tcObjectifs);
    racine->addWidget(dgObjectifs);

    tcTypeAffichageAliments = barre("tcTypeAffichageAliments", {0, 0, 0, 0});
    dgAliments = new vx::qt::DbGrid(this);
    dgAliments->setObjectName("dgAliments");
    racine->addWidget(tcTypeAffichageAliments);
    racine->addWidget(dgAliments, 1);

    auto* ligneResultats = new QHBoxLayout;
    tcResultats = barre("tcResultats", {17013, 17040, 17014});
    spExport = new QToolButton(this);
    spExport->setObjectName("spExport");
    spExport->setText("...");
    ligneResultats->addWidget(tcResultats);
    ligneResultats->addStretch();
    ligneResultats->addWidget(spExport);
    racine->addLayout(ligneResultats);
    dgResultats = new vx::qt::DbGrid(this);
    dgResultats->setObjectName("dgResultats");
    racine->addWidget(dgResultats);

    lbQtes = new QLabel(this);
    lbQtes->setObjectName("lbQtes");
    racine->addWidget(lbQtes);

    auto* boutons = new QHBoxLayout;
    btAnalyseEco = new QPushButton(TexteQt(17041), this);
    btAnalyseEco->setObjectName("btAnalyseEco");
    btAnalyseEco->hide();
    btImprimer = new QPushButton(TexteQt(100131), this);
    btImprimer->setObjectName("btImprimer");
    btFermer = new QPushButton(TexteQt(100127), this);
    btFermer->setObjectName("btFermer");
    boutons->addWidget(btAnalyseEco);
    boutons->addStretch();
    boutons->addWidget(btImprimer);
    boutons->addWidget(btFermer);
    racine->addLayout(boutons);

    pnAucunAliment = new QLabel(TexteQt(16010), this);
    pnAucunAliment->setObjectName("pnAucunAliment");
    pnAucunAliment->setAlignment(Qt::AlignCenter);
    pnAucunAliment->setAutoFillBackground(true);
    QFont gras = pnAucunAliment->font();
    gras.setBold(true);
    pnAucunAliment->setFont(gras);
    pnAucunAliment->hide();

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName("dtpDate");
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat("dd/MM/yyyy");
    dtpDate->hide();
    dtpDate->installEventFilter(this);

    connect(cbTypeAffichage, &QComboBox::currentIndexChanged, this, [this] { ChangerAffichage(true); });
    connect(tcTypeAffichageAliments, &QTabBar::currentChanged, this, [this] { ChangerAffichage(false); });
    connect(cbAssocierDates, &QCheckBox::toggled, this, [this](bool b) { m_series->AssocierDates = b; });
    connect(tcObjectifs, &QTabBar::currentChanged, this, [this](int i) {
        m_series->FiltrerObjectifs(std::max(i, 0));
        AjusterHauteurs();
    });
    connect(tcResultats, &QTabBar::currentChanged, this, [this](int i) {
        m_series->FiltrerResultats(std::max(i, 0));
        AjusterHauteurs();
    });
    connect(spExport, &QToolButton::clicked, this, [this] { ExporterTableCsv(); });
    connect(btImprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(btAnalyseEco, &QPushButton::clicked, this, [this] { btAnalyseEcoClick(); });
    connect(dtpDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
        QMetaObject::invokeMethod(this, [this] { ValiderCalendrier(); }, Qt::QueuedConnection);
    });
}

void TFmRationsSuccessives::CreerGrilles()
{
    std::vector<vx::qt::DbGridColumn> objectifs, aliments, resultats;
    for (int i = 0; i <= ColonneCumul; ++i) {
        vx::qt::DbGridColumn c;
        c.readOnly = true;
        if (i == 0) {
            c.width = 40;
        } else if (i == 1) {
            c.width = 200;
        } else {
            c.width = LargeurColonneRation;
            c.rightAligned = true;
        }
        auto lier = [&](const std::string& champ) {
            vx::qt::DbGridColumn d = c;
            d.fieldName = champ;
            return d;
        };
        if (i == 0) {
            objectifs.push_back(lier("OBJ_NOALI"));
            aliments.push_back(lier("PLAN_NOALI"));
            resultats.push_back(lier("PLAN_NOALI"));
            objectifs.back().title = TexteQt(24002);
        } else if (i == 1) {
            objectifs.push_back(lier("OBJ_NOM"));
            aliments.push_back(lier("PLAN_NOM"));
            resultats.push_back(lier("PLAN_NOM"));
            objectifs.back().title = TexteQt(24003);
        } else if (i < ColonneCumul) {
            objectifs.push_back(lier("OBJ_PL" + std::to_string(i - 1)));
            objectifs.back().readOnly = false;
            aliments.push_back(lier("PLAN_PL" + std::to_string(i - 1)));
            resultats.push_back(lier("PLAN_PL" + std::to_string(i - 1)));
        } else {
            objectifs.push_back(lier(""));
            aliments.push_back(lier("PLAN_CUMUL"));
            resultats.push_back(lier("PLAN_CUMUL"));
        }
    }
    vx::qt::DbGrid* grilles[] = {dgObjectifs, dgAliments, dgResultats};
    vx::Dataset* tables[] = {&m_series->taObjectifs, &m_series->taAliments, &m_series->taResultats};
    std::vector<vx::qt::DbGridColumn>* colonnes[] = {&objectifs, &aliments, &resultats};
    for (int k = 0; k < 3; ++k) {
        vx::qt::DbGrid* g = grilles[k];
        g->setDataset(tables[k]);
        g->setColumns(*colonnes[k]);
        g->setRowHeight(HauteurLigneGrille());
        if (k > 0) {
            g->setGridReadOnly(true);
            g->setRowSelect(true);
            g->setTitleRowVisible(false);
            g->setMasterGrid(dgObjectifs);
        }
    }
    dgObjectifs->setTitleLines(2);
    dgObjectifs->setGridReadOnly(true);

    auto peindre = [this](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p) {
        p.foreground = palette().color(QPalette::WindowText);
        if (p.column == ColonneCumul) {
            p.background = QColor(255, 255, 220);
            return;
        }
        if (&g == dgObjectifs) {
            p.background = Qt::white;
            return;
        }
        const vx::Variant nom = g.gridModel().value(p.row, "PLAN_NOM");
        if (nom.isNull() || nom.string().empty()) {
            p.background = Qt::white;
            return;
        }
        const vx::Variant t = g.gridModel().value(p.row, "PLAN_TYPEALI");
        p.background = couleurLigne(t.isNull() ? 0 : int(t.integer()));
    };
    for (vx::qt::DbGrid* g : grilles)
        g->onPaintCell = peindre;

    // Only the start date, the duration and the head count of the rations are edited.
    m_series->taObjectifs.afterScroll = [this](vx::Dataset&) { EtatEditionObjectifs(); };
    dgObjectifs->onKeyPress = [this](vx::qt::DbGrid& g, QChar& ch) {
        if (m_series->Occupe() || m_series->LigneEditable() != 0)
            return;
        const int c = g.selectedColumn();
        if (c < 2 || c >= m_series->NbRations() + 2 || ch.isNull() || ch.unicode() < 32)
            return;
        const QString tape(ch);
        ch = QChar();
        OuvrirCalendrier(tape);
    };
    dgObjectifs->onKeyDown = [this](vx::qt::DbGrid& g, int& key, Qt::KeyboardModifiers) {
        if (m_series->LigneEditable() != 0 || (key != Qt::Key_F2 && key != Qt::Key_Return && key != Qt::Key_Enter))
            return;
        const int c = g.selectedColumn();
        if (c < 2 || c >= m_series->NbRations() + 2)
            return;
        key = 0;
        OuvrirCalendrier();
    };
    dgObjectifs->onDblClick = [this](vx::qt::DbGrid&, int, int column) {
        if (m_series->LigneEditable() == 0 && column >= 2 && column < m_series->NbRations() + 2)
            OuvrirCalendrier();
    };
}

void TFmRationsSuccessives::EtatEditionObjectifs()
{
    // A date goes through the picker; only the duration and head-count rows take typing.
    const int ligne = m_series->LigneEditable();
    dgObjectifs->setGridReadOnly(ligne != 1 && ligne != 2);
}

void TFmRationsSuccessives::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    if (m_montre)
        return;
    m_montre = true;
    RestaurerPlacement();
    {
        QSignalBlocker b(cbTypeAffichage);
        cbTypeAffichage->setCurrentIndex(TRationsSuccessives::TypeAffichageInitial());
    }
    ChangerAffichage(true);
}

void TFmRationsSuccessives::done(int r)
{
    FermerCalendrier();
    EnregistrerPlacement();
    TFmModale::done(r);
}

void TFmRationsSuccessives::ChangerAffichage(bool VueChangee)
{
    if (m_series->Occupe())
        return;
    TRationsSuccessives& s = *m_series;
    s.TypeAffichage = std::max(cbTypeAffichage->currentIndex(), 0);
    if (tcTypeAffichageAliments->currentIndex() < 0)
        tcTypeAffichageAliments->setCurrentIndex(0);
    s.Onglet = std::max(tcTypeAffichageAliments->currentIndex(), 0);
    if (VueChangee) {
        QSignalBlocker b(tcTypeAffichageAliments);
        for (int i = 0; i < 4; ++i)
            tcTypeAffichageAliments->setTabText(i, q(s.TitreOnglet(i)));
    }
    lbQtes->setText(q(s.NoteQuantites()));
    CalculerRationsSuccessives();
    tcTypeAffichageAliments->setFocus();
}

void TFmRationsSuccessives::CalculerRationsSuccessives()
{
    FermerCalendrier();
    m_series->CalculerRationsSuccessives();
    AfficherTables();
}

void TFmRationsSuccessives::AfficherTables()
{
    TRationsSuccessives& s = *m_series;
    const QFontMetrics fm = dgObjectifs->horizontalHeader()->fontMetrics();
    dgObjectifs->beginColumnsUpdate();
    for (int k = 2; k <= ColonneCumul; ++k) {
        vx::qt::DbGridColumn c = dgObjectifs->column(k);
        // A column without a ration has no title (not its field's name). A label
        // too long for the column goes on the title's two lines, and the column
        // grows to show each line whole (a width the user gave it stays when wider).
        const std::string& titre = s.Titres[std::size_t(k - 2)];
        c.title = titre.empty() ? QStringLiteral(" ") : q(titre);
        if (fm.horizontalAdvance(c.title) + MargeTitre > LargeurColonneRation) {
            c.title = q(TitreSurDeuxLignes(titre));
            for (const QString& ligne : c.title.split(QLatin1Char('\n')))
                c.width = std::max(c.width, fm.horizontalAdvance(ligne) + MargeTitre);
        }
        c.titleHint = q(s.Indices[std::size_t(k - 2)]);
        // The columns after the series' last ration take nothing.
        c.readOnly = k == ColonneCumul || k >= s.NbRations() + 2;
        dgObjectifs->setColumn(k, c);
    }
    dgObjectifs->endColumnsUpdate();
    {
        QSignalBlocker b1(tcObjectifs), b2(tcResultats);
        s.FiltrerObjectifs(std::max(tcObjectifs->currentIndex(), 0));
        s.FiltrerResultats(std::max(tcResultats->currentIndex(), 0));
    }
    btAnalyseEco->setVisible(s.AnalyseEcoVisible());
    pnAucunAliment->setVisible(s.taAliments.recordCount() == 0);
    EtatEditionObjectifs();
    AjusterHauteurs();
    for (vx::qt::DbGrid* g : {dgObjectifs, dgAliments, dgResultats})
        g->viewport()->update();
    dgObjectifs->horizontalHeader()->viewport()->update();
}

void TFmRationsSuccessives::AjusterHauteurs()
{
    const int h = HauteurLigneGrille();
    const int extra = EstEcranGrandesPolices() ? 3 : 2;
    dgObjectifs->setFixedHeight((m_series->LignesObjectifsVisibles() + 3) * h + extra);
    dgResultats->setFixedHeight(std::max(m_series->LignesResultatsVisibles(), 1) * h
                                + (EstEcranGrandesPolices() ? 28 : 23) - 18);
    PlacerAucunAliment();
}

void TFmRationsSuccessives::resizeEvent(QResizeEvent* event)
{
    TFmModale::resizeEvent(event);
    PlacerAucunAliment();
}

void TFmRationsSuccessives::PlacerAucunAliment()
{
    if (QLayout* l = layout())
        l->activate();
    pnAucunAliment->setGeometry(dgAliments->geometry());
    pnAucunAliment->raise();
}

void TFmRationsSuccessives::OuvrirCalendrier(const QString& Tape)
{
    const int ligne = dgObjectifs->currentRow();
    const int colonne = dgObjectifs->selectedColumn();
    if (ligne < 0 || colonne < 2 || colonne >= m_series->NbRations() + 2)
        return;
    const QString texte = dgObjectifs->gridModel().displayText(ligne, colonne);
    QDate d = QDate::fromString(texte, "dd/MM/yy");
    if (d.isValid() && d.year() < 1950)
        d = d.addYears(100);
    if (!d.isValid())
        d = QDate::currentDate();
    {
        QSignalBlocker b(dtpDate);
        dtpDate->setDate(d);
    }
    const QRect cellule = dgObjectifs->visualRect(dgObjectifs->gridModel().index(ligne, colonne));
    const QPoint coin = dgObjectifs->viewport()->mapTo(this, cellule.topLeft());
    dtpDate->setGeometry(coin.x(), coin.y(), std::max(cellule.width(), 110), cellule.height() + 4);
    dtpDate->setProperty("colonne", colonne);
    dtpDate->show();
    dtpDate->raise();
    dtpDate->setFocus();
    if (!Tape.isEmpty()) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, Tape);
        QCoreApplication::sendEvent(dtpDate, &appui);
    }
}

void TFmRationsSuccessives::FermerCalendrier()
{
    if (dtpDate->isVisible())
        dtpDate->hide();
}

void TFmRationsSuccessives::ValiderCalendrier()
{
    if (!dtpDate->isVisible() || m_ecritureDate)
        return;
    m_ecritureDate = true;
    const int colonne = dtpDate->property("colonne").toInt();
    const std::string date = dtpDate->date().toString("dd/MM/yyyy").toStdString();
    dtpDate->hide();
    vx::Dataset& o = m_series->taObjectifs;
    if (o.locate("OBJ_NOM", vx::Variant(Texte(17030))) && colonne >= 2 && colonne < m_series->NbRations() + 2
        && o.edit()) {
        o.fieldByName("OBJ_PL" + std::to_string(colonne - 1)).setAsString(date);
        if (!o.post())
            o.cancel();
    }
    m_ecritureDate = false;
    dgObjectifs->setFocus();
}

bool TFmRationsSuccessives::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpDate) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                ValiderCalendrier();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                FermerCalendrier();
                dgObjectifs->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving it for its own calendar keeps it; leaving it elsewhere hides it.
            QWidget* vers = QApplication::focusWidget();
            QWidget* calendrier = dtpDate->calendarWidget();
            if (!vers || !(calendrier && (calendrier == vers || calendrier->isAncestorOf(vers))))
                if (!dtpDate->calendarWidget()->isVisible())
                    FermerCalendrier();
        }
    }
    return TFmModale::eventFilter(watched, event);
}

void TFmRationsSuccessives::ExporterTableCsv()
{
    vx::ui::FileDialogRequest r;
    r.filter = "Fichier csv|*.csv";
    const auto fichier = vx::ui::ui().askSaveFile(r);
    if (!fichier || fichier->empty())
        return;
    m_series->ExporterTableCsv(*fichier);
}

void TFmRationsSuccessives::btAnalyseEcoClick()
{
    const bool coherent = m_series->LotCoherent();
    if (!coherent)
        vx::ui::ui().message(Texte(100104), vx::ui::Error, vx::ui::ButtonOk, Texte(100007));
    auto fiche = std::make_unique<TFmAnalyseGlobaleEcoBV>(this);
    fiche->setAttribute(Qt::WA_DeleteOnClose, false);
    fiche->AssignerRations(m_series->RationsSelectionnees);
    if (fiche->lbAvertissement)
        fiche->lbAvertissement->setVisible(!coherent);
    fiche->exec();
}

bool TFmRationsSuccessives::Imprimer(const QString& FichierPdf)
{
    TRationsSuccessives& s = *m_series;
    vx::report::Report rapport;
    rapport.bindTable("DonneesObjectifs", &s.taObjectifs);
    rapport.bindTable("DonneesAliments", &s.taAliments);
    rapport.bindTable("DonneesResultats", &s.taResultats);
    if (!ChargerCadreEdition(rapport, EstEditionAlternative() ? "RatSucc.rtm" : "VxRatSucc.rtm", LangueCode3Anglais))
        return false;
    auto poser = [&](const std::string& nom, const QString& texte) { PoserTexteEdition(rapport, nom, texte); };
    PoserTitresPlan(rapport, windowTitle());
    poser("ppLbObjectifs", TexteQt(35003));
    // When the series' rations were last changed; nothing to say when none records it.
    poser("ppLbModified", q(s.TexteModification()));
    for (int i = 1; i <= 10; ++i)
        poser("ppTitle" + std::to_string(i), q(s.Titres[std::size_t(i - 1)]));
    poser("ppLbCumul", q(s.Titres[10]));
    poser("ppLabelInfoQtes", lbQtes->text());
    poser("ppLabelAliments", tcTypeAffichageAliments->tabText(std::max(tcTypeAffichageAliments->currentIndex(), 0)));
    poser("ppLabelResultats", tcResultats->tabText(std::max(tcResultats->currentIndex(), 0)));
    return SortieEdition(rapport, this, FichierPdf);
}

void TFmRationsSuccessives::RestaurerPlacement()
{
    vx::IniFile ini;
    if (!ini.load(TFmFille::FichierPlacement()))
        return;
    const std::string section = objectName().toStdString();
    if (!ini.hasSection(section))
        return;
    const int w = ini.readInteger(section, "Width", width());
    const int h = ini.readInteger(section, "Height", height());
    if (w > 0 && h > 0)
        setGeometry(ini.readInteger(section, "Left", x()), ini.readInteger(section, "Top", y()), w, h);
}

void TFmRationsSuccessives::EnregistrerPlacement() const
{
    vx::IniFile ini;
    if (!ini.load(TFmFille::FichierPlacement()))
        return;
    const std::string section = objectName().toStdString();
    const QRect r = geometry();
    ini.writeInteger(section, "Left", r.x());
    ini.writeInteger(section, "Top", r.y());
    ini.writeInteger(section, "Width", r.width());
    ini.writeInteger(section, "Height", r.height());
    ini.save(TFmFille::FichierPlacement());
}
