#include "mainwindow/forms/FmListeRations.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/DispositionQuantite.h"
#include "mainwindow/ReglesQuantite.h"
#include "mainwindow/ReglesRations.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/EditionRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

QString depuisStocke(const std::string& stocke)
{
    QString t = QString::fromStdString(stocke);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

// The tree of rations: a drag over it is always accepted; a drop moves the
// selected node onto the node under the mouse through the dialog, never by
// the view's own move.
class ArbreRations : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(int)> Deposer;
    std::function<void(const QPoint&)> Survoler;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        const QTreeWidgetItem* cible = itemAt(e->position().toPoint());
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        if (cible && Deposer)
            Deposer(indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(cible)));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QTreeWidget::mouseMoveEvent(e);
        if (Survoler)
            Survoler(e->position().toPoint());
    }
};

// The move's status text, cleared however the move ends.
struct StatutDeplacement {
    StatutDeplacement()
    {
        vx::ui::ui().setStatusText(2, TexteQt(100020).toStdString());
        vx::ui::ui().processEvents();
    }
    ~StatutDeplacement() { vx::ui::ui().setStatusText(2, {}); }
    StatutDeplacement(const StatutDeplacement&) = delete;
    StatutDeplacement& operator=(const StatutDeplacement&) = delete;
};

void limiter(QPlainTextEdit* memo, int n)
{
    const QString t = memo->toPlainText();
    if (t.size() <= n)
        return;
    const QSignalBlocker bloque(memo);
    memo->setPlainText(t.left(n));
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    memo->setTextCursor(c);
}

} // namespace

TFmListeRations::TFmListeRations(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmListeRations");
    CreerComposants();
    FormCreate();
}

TFmListeRations::~TFmListeRations()
{
    // A dialog freed without closing still gives the workbook back its handlers.
    try {
        FormClose();
    } catch (...) {
        // Nothing can be told from here; the tables are given back already.
    }
}

void TFmListeRations::CreerComposants()
{
    auto* arbre = new ArbreRations(this);
    tvRations = arbre;
    tvRations->setObjectName("tvRations");
    tvRations->setHeaderHidden(true);
    tvRations->setRootIsDecorated(false);
    tvRations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvRations->setDragEnabled(true);
    tvRations->setAcceptDrops(true);
    tvRations->setDragDropMode(QAbstractItemView::DragDrop);
    tvRations->setDefaultDropAction(Qt::MoveAction);
    tvRations->setMouseTracking(true);
    tvRations->setMinimumWidth(150);
    tvRations->setMaximumWidth(300);
    arbre->Deposer = [this](int cible) { tvRationsDragDrop(cible); };
    arbre->Survoler = [this](const QPoint& p) { tvRationsMouseMove(p); };

    PanelDescription = new QWidget(this);
    PanelDescription->setObjectName("PanelDescription");
    edNomRation = new QLineEdit(PanelDescription);
    edNomRation->setObjectName("edNomRation");
    edNomRation->setMaxLength(30);
    lbTypeRation = new QLabel(PanelDescription);
    lbCreation = new QLabel(PanelDescription);
    lbModif = new QLabel(PanelDescription);
    for (QLabel* l : {lbTypeRation, lbCreation, lbModif})
        l->setWordWrap(true);
    spCommentaires = new QToolButton(PanelDescription);
    spCommentaires->setObjectName("spCommentaires");
    spCommentaires->setCheckable(true);
    spCommentaires->setChecked(true);
    spCommentaires->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    lbBtnCommentaires = new QLabel(PanelDescription);

    PanelDetail = new QWidget(PanelDescription);
    PanelDetail->setObjectName("PanelDetail");
    lbObjectifs = new QLabel(PanelDetail);
    lbResultats = new QLabel(PanelDetail);
    for (QLabel* l : {lbObjectifs, lbResultats}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    m_grilleDetail = new QGridLayout(PanelDetail);
    m_grilleDetail->setContentsMargins(0, 4, 0, 0);
    m_grilleDetail->setVerticalSpacing(1);
    m_grilleDetail->setHorizontalSpacing(12);
    m_grilleDetail->addWidget(lbObjectifs, 0, 0, 1, 2);
    m_grilleDetail->addWidget(lbResultats, 0, 2, 1, 2);
    m_grilleDetail->setColumnStretch(1, 1);
    m_grilleDetail->setColumnStretch(3, 1);
    m_grilleDetail->setRowStretch(100, 1);

    pnComments = new QWidget(PanelDescription);
    pnComments->setObjectName("pnComments");
    lbCommImpr = new QLabel(pnComments);
    memPrintComment = new QPlainTextEdit(pnComments);
    memPrintComment->setObjectName("memPrintComment");
    lbAutresComm = new QLabel(pnComments);
    memComment = new QPlainTextEdit(pnComments);
    memComment->setObjectName("memComment");
    for (QPlainTextEdit* m : {memPrintComment, memComment}) {
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setFixedHeight(60);
    }
    auto* commentaires = new QVBoxLayout(pnComments);
    commentaires->setContentsMargins(0, 0, 0, 0);
    commentaires->addWidget(lbCommImpr);
    commentaires->addWidget(memPrintComment);
    commentaires->addWidget(lbAutresComm);
    commentaires->addWidget(memComment);

    auto* description = new QVBoxLayout(PanelDescription);
    description->setContentsMargins(6, 0, 0, 0);
    description->addWidget(edNomRation);
    description->addWidget(lbTypeRation);
    description->addWidget(lbCreation);
    description->addWidget(lbModif);
    auto* ligneBouton = new QHBoxLayout;
    ligneBouton->addStretch();
    ligneBouton->addWidget(lbBtnCommentaires);
    ligneBouton->addWidget(spCommentaires);
    description->addLayout(ligneBouton);
    description->addWidget(PanelDetail, 1);
    description->addWidget(pnComments);

    Info = new QLabel(this);
    Info->setObjectName("Info");
    Info->setFrameShape(QFrame::Box);
    Info->setAutoFillBackground(true);
    Info->setBackgroundRole(QPalette::ToolTipBase);
    Info->setForegroundRole(QPalette::ToolTipText);
    Info->hide();
    Timer = new QTimer(this);
    Timer->setInterval(150);
    connect(Timer, &QTimer::timeout, Info, &QWidget::hide);

    btFermer = new QPushButton(this);
    btFermer->setObjectName("btFermer");
    btFermer->setDefault(true);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* principal = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    haut->addWidget(tvRations);
    haut->addWidget(PanelDescription, 1);
    principal->addLayout(haut, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(btFermer);
    principal->addLayout(bas);
    setMinimumWidth(350);
    setMaximumWidth(750);
    resize(700, 500);
}

void TFmListeRations::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(1028));
    lbObjectifs->setText(TexteQt(13000));
    lbResultats->setText(TexteQt(13001));
    lbCommImpr->setText(TexteQt(13002));
    lbAutresComm->setText(TexteQt(13003));
    lbBtnCommentaires->setText(TexteQt(13004));
    btFermer->setText(TexteQt(100127));
    if (EstEcranGrandesPolices()) {
        QFont f = lbBtnCommentaires->font();
        f.setPointSize(8);
        lbBtnCommentaires->setFont(f);
    }
    if (!DmRation || !DmRation->RatFichierRation->active())
        return;
    if (FmQuantite)
        FmQuantite->SaveGridLayout();

    auto& res = *DmRation->RatFichierResultatRation;
    res.disableControls();
    m_resultatsSuspendus = true;
    res.setFiltered(false);
    res.sortOn("RES_NORAT;RES_ORDRE");

    auto& rat = *DmRation->RatFichierRation;
    m_position = rat.bookmark();
    const int noCourant = rat.isEmpty() ? 0 : rat.fieldByName("RAT_NORAT").asInteger();
    m_courant = 0;
    rat.disableControls();
    m_affichageSuspendu = true;
    m_avantDefilement = std::move(rat.MemBeforeScroll);
    m_apresDefilement = std::move(rat.MemAfterScroll);
    rat.MemBeforeScroll = nullptr;
    rat.MemAfterScroll = nullptr;
    m_cree = true;

    try {
        for (rat.first(); !rat.eof(); rat.next()) {
            Description d;
            d.No = rat.fieldByName("RAT_NORAT").asInteger();
            if (d.No == noCourant)
                m_courant = int(m_descriptions.size());
            d.TypeRation = rat.fieldByName("RAT_TYPERAT").asInteger();
            d.Libelle = rat.fieldByName("RAT_LIBELLE").asString();
            d.Comment = rat.fieldByName("RAT_COMMENT").asString();
            d.PrintComment = rat.fieldByName("RAT_PRINTCOMMENT").asString();
            d.Createur = rat.fieldByName("RAT_CREATEUR").asString();
            d.DateCreation = rat.fieldByName("RAT_DATECREATE").asString();
            d.Modif = rat.fieldByName("RAT_MODIF").asString();
            d.DateModif = rat.fieldByName("RAT_DATEMODIF").asString();
            auto* noeud = new QTreeWidgetItem(tvRations, QStringList(QString::fromStdString(d.Libelle)));
            noeud->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            noeud->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
            m_descriptions.push_back(std::move(d));
        }
    } catch (...) {
        // The workbook gets its place and handlers back before the failure goes on.
        m_ferme = true;
        if (m_position)
            rat.gotoBookmark(m_position);
        RendreTables();
        throw;
    }

    connect(tvRations, &QTreeWidget::currentItemChanged, this, [this] { tvRationsChange(); });
    connect(tvRations, &QTreeWidget::itemDoubleClicked, this, [this] { tvRationsDblClick(); });
    if (m_courant >= 0 && m_courant < tvRations->topLevelItemCount())
        tvRations->setCurrentItem(tvRations->topLevelItem(m_courant));
    connect(edNomRation, &QLineEdit::textChanged, this, [this] { TexteChange(true); });
    connect(edNomRation, &QLineEdit::editingFinished, this, [this] { NomRationTermine(); });
    for (QPlainTextEdit* m : {memPrintComment, memComment})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
            limiter(m, LongueurMax);
            TexteChange(false);
        });
    connect(spCommentaires, &QToolButton::clicked, this, [this] { spCommentairesClick(); });
    if (RatApp && !RatApp->Reglages().Interrupteur(CleCommentairesListe)) {
        spCommentaires->setChecked(false);
        spCommentairesClick();
    }
}

std::string TFmListeRations::TexteType(int TypeRation) const
{
    ChoisirParametresTypeRation(TypeRation);
    const double espece = RatApp ? GetParamFormuleValue(RatApp->ParametresCourants, "Espece") : 0;
    return TexteTypeRation(int(espece), TypeRation);
}

void TFmListeRations::ViderEtiquettes()
{
    for (auto* lignes : {&m_objectifs, &m_resultats}) {
        for (auto& [libelle, valeur] : *lignes) {
            delete libelle;
            delete valeur;
        }
        lignes->clear();
    }
}

void TFmListeRations::AjouterLigne(QGridLayout* Grille, int Colonne, std::vector<std::pair<QLabel*, QLabel*>>& Lignes,
                                   const QString& Libelle, const QString& Valeur)
{
    auto* l = new QLabel(Libelle, PanelDetail);
    auto* v = new QLabel(Valeur, PanelDetail);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int rang = int(Lignes.size()) + 1;
    Grille->addWidget(l, rang, Colonne);
    Grille->addWidget(v, rang, Colonne + 1);
    l->show();
    v->show();
    Lignes.emplace_back(l, v);
}

void TFmListeRations::RemplirObjectifs()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !p->active())
        return;
    auto& rat = *DmRation->RatFichierRation;
    const auto& champs = RatApp->ChampsSaisieRation;
    for (const ColonneObjectif& c : ColonnesObjectifs(*p)) {
        if (c.Largeur == -1)
            continue;
        const auto it = std::find(champs.begin(), champs.end(), c.Champ);
        vx::Field* f = rat.findField(c.Champ);
        if (it == champs.end() || !f)
            continue;
        QString libelle = TexteQt(301000 + int(it - champs.begin()));
        libelle.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        AjouterLigne(m_grilleDetail, 0, m_objectifs, libelle.simplified(), QString::fromStdString(f->asString()));
    }
}

void TFmListeRations::RemplirResultats(int No)
{
    auto& res = *DmRation->RatFichierResultatRation;
    if (!res.active() || !res.locate("RES_NORAT", vx::Variant(std::int32_t(No))))
        return;
    for (; !res.eof() && res.fieldByName("RES_NORAT").asInteger() == No; res.next()) {
        if (res.fieldByName("RES_ORDRE").asInteger() <= 0)
            continue;
        const int code = std::atoi(res.fieldByName("RES_LIBELLE").asString().c_str());
        const vx::Field& v = res.fieldByName("RES_VALEUR");
        const std::string masque =
            code >= 0 && std::size_t(code) < ResultFormats.size() ? std::string(ResultFormats[std::size_t(code)]) : "0.0";
        AjouterLigne(m_grilleDetail, 2, m_resultats, TexteQt(311000 + code),
                     v.isNull() ? QString() : QString::fromStdString(vx::formatFloat(masque, v.asFloat())));
    }
}

void TFmListeRations::tvRationsChange()
{
    if (!m_cree)
        return;
    m_remplissage = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_remplissage};
    ViderEtiquettes();
    const int i = tvRations->indexOfTopLevelItem(tvRations->currentItem());
    if (i < 0 || std::size_t(i) >= m_descriptions.size())
        return;
    const Description& d = m_descriptions[std::size_t(i)];
    const int no = d.No;
    DmRation->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(no)));
    lbTypeRation->setText(QString::fromStdString(TexteType(d.TypeRation)));
    edNomRation->setText(QString::fromStdString(d.Libelle));
    m_nomAvant = d.Libelle;
    memComment->setPlainText(depuisStocke(d.Comment));
    memPrintComment->setPlainText(depuisStocke(d.PrintComment));
    lbCreation->setText(TexteQt(13005) + " " + QString::fromStdString(d.Createur) + ", " + TexteQt(13007) + " "
                        + QString::fromStdString(d.DateCreation));
    lbModif->setText(TexteQt(13006) + " " + QString::fromStdString(d.Modif) + ", " + TexteQt(13007) + " "
                     + QString::fromStdString(d.DateModif));
    RemplirObjectifs();
    RemplirResultats(no);
}

std::string TFmListeRations::DepuisMemo(const QPlainTextEdit& Memo)
{
    const QString t = Memo.toPlainText();
    if (t.isEmpty())
        return {};
    std::string r;
    for (const QString& ligne : t.split(QLatin1Char('\n')))
        r += ligne.toStdString() + "\r\n";
    return r;
}

void TFmListeRations::TexteChange(bool Nom)
{
    if (m_remplissage)
        return;
    QTreeWidgetItem* noeud = tvRations->currentItem();
    const int i = tvRations->indexOfTopLevelItem(noeud);
    if (i < 0 || std::size_t(i) >= m_descriptions.size())
        return;
    Description& d = m_descriptions[std::size_t(i)];
    d.Modifie = true;
    d.Libelle = edNomRation->text().toStdString();
    d.Comment = DepuisMemo(*memComment);
    d.PrintComment = DepuisMemo(*memPrintComment);
    if (Nom)
        noeud->setText(0, edNomRation->text());
}

void TFmListeRations::NomRationTermine()
{
    if (m_refusNom)
        return;
    if (edNomRation->text().trimmed().isEmpty()) {
        // A ration keeps a name: refused, and the name before the edit is back.
        m_refusNom = true;
        vx::ui::ui().message(MessageTexteVide(NomDeLibelle(Texte(100014))), vx::ui::Error, vx::ui::ButtonOk);
        edNomRation->setText(QString::fromStdString(m_nomAvant));
        m_refusNom = false;
        return;
    }
    m_nomAvant = edNomRation->text().toStdString();
}

void TFmListeRations::tvRationsDblClick()
{
    const int i = tvRations->indexOfTopLevelItem(tvRations->currentItem());
    if (i < 0 || std::size_t(i) >= m_descriptions.size())
        return;
    m_choisie = m_descriptions[std::size_t(i)].No;
    accept();
}

void TFmListeRations::tvRationsDragDrop(int Cible)
{
    const int s = tvRations->indexOfTopLevelItem(tvRations->currentItem());
    const int t = Cible;
    const int n = tvRations->topLevelItemCount();
    if (!m_cree || s < 0 || t < 0 || s >= n || t >= n || s == t)
        return;
    StatutDeplacement statut;
    vx::ui::BusyCursor sablier;
    const bool premier = !m_depose;
    auto& dm = *DmRation;
    if (premier)
        for (vx::Dataset* d : {static_cast<vx::Dataset*>(dm.RatFichierDetailRation.get()),
                               static_cast<vx::Dataset*>(dm.RatFichierCumulRation.get()),
                               static_cast<vx::Dataset*>(dm.RatRes.get()), static_cast<vx::Dataset*>(dm.RatState.get()),
                               static_cast<vx::Dataset*>(dm.RatMin.get()), static_cast<vx::Dataset*>(dm.RatMax.get()),
                               static_cast<vx::Dataset*>(dm.RatCout.get())})
            d->disableControls();
    m_depose = true;
    bool ok = false;
    try {
        ok = dm.RenumeroterRation(m_descriptions[std::size_t(s)].No, m_descriptions[std::size_t(t)].No);
    } catch (...) {
        if (premier)
            RendreOptimisation();
        throw;
    }
    if (premier)
        RendreOptimisation();
    if (!ok)
        return;
    bool deplace = false;
    m_courant = IndexCourantApresDeplacement(s, t, m_courant, deplace);
    m_courantDeplace = m_courantDeplace || deplace;
    // The node and its description follow the ration to its new place; the
    // numbers are read again, in workbook order as the nodes now are.
    m_remplissage = true;
    QTreeWidgetItem* noeud = tvRations->takeTopLevelItem(s);
    tvRations->insertTopLevelItem(t, noeud);
    Description d = std::move(m_descriptions[std::size_t(s)]);
    m_descriptions.erase(m_descriptions.begin() + s);
    m_descriptions.insert(m_descriptions.begin() + t, std::move(d));
    auto& rat = *dm.RatFichierRation;
    const int colonne = rat.fieldIndex("RAT_NORAT");
    for (int i = 0, n = rat.viewRowCount(); i < n && std::size_t(i) < m_descriptions.size(); ++i) {
        const vx::Variant v = rat.viewValue(i, colonne);
        m_descriptions[std::size_t(i)].No = v.isNumber() ? int(v.number()) : 0;
    }
    m_remplissage = false;
    tvRations->setCurrentItem(noeud);
    tvRationsChange();
}

void TFmListeRations::RendreOptimisation()
{
    auto& dm = *DmRation;
    for (vx::Dataset* d : dm.TablesDuClasseur().Optimisation())
        d->enableControls();
}

void TFmListeRations::tvRationsMouseMove(const QPoint& Position)
{
    const QTreeWidgetItem* survole = tvRations->itemAt(Position);
    const int i = tvRations->indexOfTopLevelItem(tvRations->currentItem());
    if (!survole || survole == tvRations->currentItem() || i < 0 || std::size_t(i) >= m_descriptions.size())
        return;
    Info->setText(QString::fromStdString(TexteType(m_descriptions[std::size_t(i)].TypeRation)));
    Info->adjustSize();
    Info->move(tvRations->viewport()->mapTo(this, Position) + QPoint(15, 15));
    Info->raise();
    Info->show();
    Timer->start();
}

void TFmListeRations::spCommentairesClick()
{
    const bool bas = spCommentaires->isChecked();
    pnComments->setVisible(bas);
    if (RatApp)
        RatApp->Reglages().EcrireInterrupteur(CleCommentairesListe, bas);
    lbBtnCommentaires->setText(TexteQt(bas ? 100103 : 100102));
}

void TFmListeRations::RendreAffichage()
{
    if (!m_affichageSuspendu)
        return;
    m_affichageSuspendu = false;
    DmRation->RatFichierRation->enableControls();
}

std::vector<std::pair<QString, QString>> TFmListeRations::LignesObjectifs() const
{
    std::vector<std::pair<QString, QString>> v;
    for (const auto& [l, val] : m_objectifs)
        v.emplace_back(l->text(), val->text());
    return v;
}

std::vector<std::pair<QString, QString>> TFmListeRations::LignesResultats() const
{
    std::vector<std::pair<QString, QString>> v;
    for (const auto& [l, val] : m_resultats)
        v.emplace_back(l->text(), val->text());
    return v;
}

void TFmListeRations::done(int r)
{
    FormClose();
    TFmModale::done(r);
}

void TFmListeRations::closeEvent(QCloseEvent* event)
{
    TFmModale::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void TFmListeRations::RendreTables()
{
    auto& dm = *DmRation;
    auto& rat = *dm.RatFichierRation;
    if (!rat.MemBeforeScroll)
        rat.MemBeforeScroll = std::move(m_avantDefilement);
    if (!rat.MemAfterScroll)
        rat.MemAfterScroll = std::move(m_apresDefilement);
    RendreAffichage();
    RendreResultats();
    if (m_depose) {
        m_depose = false;
        dm.RatFichierDetailRation->enableControls();
        dm.RatFichierCumulRation->enableControls();
    }
}

void TFmListeRations::RendreResultats()
{
    if (!m_resultatsSuspendus)
        return;
    m_resultatsSuspendus = false;
    auto& res = *DmRation->RatFichierResultatRation;
    res.setFiltered(true);
    res.sortOn("RES_ORDRE");
    res.enableControls();
}

void TFmListeRations::FormClose()
{
    if (!m_cree || m_ferme || !DmRation)
        return;
    m_ferme = true;
    Timer->stop();
    auto& dm = *DmRation;
    auto& rat = *dm.RatFichierRation;
    const int noCourant =
        m_courant >= 0 && std::size_t(m_courant) < m_descriptions.size() ? m_descriptions[std::size_t(m_courant)].No : 0;
    try {
        bool courantEdite = false;
        {
            // The ration change is no concern of these writes: the stamps are set here.
            auto occupe = dm.Occuper();
            for (std::size_t i = 0; i < m_descriptions.size(); ++i) {
                const Description& d = m_descriptions[i];
                if (!d.Modifie || !rat.locate("RAT_NORAT", vx::Variant(std::int32_t(d.No)))
                    || !rat.edit())
                    continue;
                // A name emptied and never left keeps the ration's name.
                if (d.Libelle.find_first_not_of(" \t") != std::string::npos)
                    rat.fieldByName("RAT_LIBELLE").setAsString(d.Libelle);
                rat.fieldByName("RAT_COMMENT").setAsString(d.Comment);
                rat.fieldByName("RAT_PRINTCOMMENT").setAsString(d.PrintComment);
                rat.fieldByName("RAT_MODIF").setAsString(RatApp ? RatApp->NomUtilisateur : std::string());
                rat.fieldByName("RAT_DATEMODIF").setAsDateTime(vx::nowAsDayCount());
                if (!rat.post())
                    rat.cancel();
                courantEdite = courantEdite || int(i) == m_courant;
            }
        }
        m_descriptions.clear();
        // The results filtered again before a ration change refreshes what shows them.
        RendreResultats();

        if (m_choisie > 0) {
            rat.MemAfterScroll = std::move(m_apresDefilement);
            RendreAffichage();
            // The ration change of the module runs for the chosen ration.
            rat.locate("RAT_NORAT", vx::Variant(std::int32_t(m_choisie)));
            rat.MemBeforeScroll = std::move(m_avantDefilement);
        } else {
            if (!m_position || !rat.gotoBookmark(m_position))
                rat.locate("RAT_NORAT", vx::Variant(std::int32_t(noCourant)));
            if (!rat.isEmpty())
                ChoisirParametresTypeRation(rat.fieldByName("RAT_TYPERAT").asInteger());
            rat.MemBeforeScroll = std::move(m_avantDefilement);
            rat.MemAfterScroll = std::move(m_apresDefilement);
            if (m_courantDeplace && rat.MemAfterScroll)
                rat.MemAfterScroll(rat);
            RendreAffichage();
            if (courantEdite && FmQuantite && RatApp && !rat.isEmpty()) {
                const double espece = GetParamFormuleValue(RatApp->ParametresCourants, "Espece");
                FmQuantite->setWindowTitle(QString::fromStdString(
                    CaptionQuantite(TRatApplication::LibelleCode(int(espece)),
                                    RationTypeLabel(rat.fieldByName("RAT_TYPERAT").asInteger()))));
            }
        }
        RendreTables();
    } catch (...) {
        // However the writes ended, the workbook gets its handlers and displays back.
        RendreTables();
        throw;
    }
    // The tabs after the ration change, so that they show the current ration.
    if (FmQuantite)
        FmQuantite->RebuildTabs();
}
