#include "feeds/forms/FmListeAlimentsExpert.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/forms/FmInitiale.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ListeAlimentsOutils.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/GrilleAliments.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

// The value columns after the optimisation ones, by value block.
std::vector<std::string> champsValeurs()
{
    std::vector<std::string> tete = {"ALI_OPTIDEFSELECT", "ALI_COUT1", "ALI_OPTIUNITE", "ALI_DEFOPTIMIN",
                                     "ALI_DEFOPTIMAX", "ALI_OPTIMININC", "ALI_OPTIMARGE", "ALI_OPTITYPEMARGE",
                                     "ALI_OPTIADJUV", "ALI_PMS", "ALI_UFL", "ALI_UFV", "ALI_PDIN", "ALI_PDIE",
                                     "ALI_PDIA", "ALI_MAT", "ALI_OPTIPROTTAN", "ALI_COUT2", "ALI_COUT3"};
    const std::vector<std::string> fin = {"ALI_AGV", "ALI_PA", "ALI_PT", "ALI_PTM"};
    for (int bloc : {1, 2, 3, 4, 8, 9, 6, 7, 11, 5}) {
        for (std::size_t i = 0; i < TailleBlocValeurs; ++i) {
            const std::string c(ChampsValeursAliment[std::size_t(bloc) * TailleBlocValeurs + i]);
            if (c.empty() || std::find(tete.begin(), tete.end(), c) != tete.end() ||
                std::find(fin.begin(), fin.end(), c) != fin.end() || c == "ALI_CALCAUTOPA")
                continue;
            tete.push_back(c);
        }
    }
    tete.insert(tete.end(), fin.begin(), fin.end());
    for (int n = 1; n <= 15; ++n)
        tete.push_back("ALI_VAL" + std::to_string(n));
    return tete;
}

QString symboleCout(QString titre)
{
    if (!RatApp)
        return titre;
    const TRatMonnaie* m[] = {&RatApp->Monnaie1, &RatApp->Monnaie2, &RatApp->Monnaie3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        titre.replace(QRegularExpression("%M" + n, QRegularExpression::CaseInsensitiveOption),
                      QString::fromStdString(m[i]->Symbole));
        const double kg = m[i]->NbKgPourPrix;
        titre.replace(QRegularExpression("%QP" + n, QRegularExpression::CaseInsensitiveOption),
                      kg < 2 ? QStringLiteral("/kg") : "/" + QString::number(kg) + "kg");
    }
    return titre;
}

} // namespace

TFmListeAlimentsExpert::TFmListeAlimentsExpert(QWidget* parent) : TFmModale(parent), m_dm(DmAliments)
{
    setObjectName("FmListeAlimentsExpert");
    auto* racine = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    btAjouterAliment = new QPushButton(TexteQt(31019), this);
    btAjouterAliment->setObjectName("btAjouterAliment");
    btSupprimerAliment = new QPushButton(TexteQt(31020), this);
    btSupprimerAliment->setObjectName("btSupprimerAliment");
    lbDesc = new QLabel(TexteQt(31021), this);
    edDescription = new QLineEdit(this);
    edDescription->setObjectName("edDescription");
    edDescription->setMaxLength(100);
    lbkgMB = new QLabel(TexteQt(31022), this);
    for (QWidget* w : std::initializer_list<QWidget*>{btAjouterAliment, btSupprimerAliment, lbDesc})
        haut->addWidget(w);
    haut->addWidget(edDescription, 1);
    haut->addWidget(lbkgMB);
    racine->addLayout(haut);
    auto* split = new QSplitter(this);
    dbgTitresAliments = new DbGrid(split);
    dbgTitresAliments->setObjectName("dbgTitresAliments");
    dbgListeAliments = new DbGrid(split);
    dbgListeAliments->setObjectName("dbgListeAliments");
    split->setStretchFactor(1, 1);
    racine->addWidget(split, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    btEnregistrer = new QPushButton(TexteSansRaccourci(100211), this);
    btEnregistrer->setObjectName("btEnregistrer");
    btFermer = new QPushButton(TexteSansRaccourci(100127), this);
    btFermer->setObjectName("btFermer");
    bas->addWidget(btEnregistrer);
    bas->addWidget(btFermer);
    racine->addLayout(bas);
    connect(btAjouterAliment, &QPushButton::clicked, this, &TFmListeAlimentsExpert::btAjouterAlimentClick);
    connect(btSupprimerAliment, &QPushButton::clicked, this, &TFmListeAlimentsExpert::btSupprimerAlimentClick);
    connect(btEnregistrer, &QPushButton::clicked, this, &TFmListeAlimentsExpert::btEnregistrerClick);
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    connect(edDescription, &QLineEdit::textEdited, this, [this] { btEnregistrer->setEnabled(true); });

    FormCreate();
    setWindowTitle(TexteQt(31018));
    dbgTitresAliments->setColumns(ColonnesTitresAliments());
    std::vector<DbGridColumn> cols;
    const int titres[][3] = {{0, 31000, 31001}, {2, 31002, 31003}, {3, 31004, 31005}, {4, 31006, 31007},
                             {5, 31008, 31009}, {6, 31010, 31011}, {7, 31012, 31013}, {8, 31014, 31015},
                             {16, 31016, 31017}};
    const auto champs = champsValeurs();
    for (std::size_t i = 0; i < champs.size(); ++i) {
        DbGridColumn c;
        c.fieldName = champs[i];
        c.width = 60;
        TitreColonneAliment(c);
        for (const auto& t : titres)
            if (t[0] == int(i)) {
                c.title = TexteQt(t[1]);
                c.titleHint = TexteQt(t[2]);
            }
        if (c.fieldName == "ALI_OPTIDEFSELECT" || c.fieldName == "ALI_OPTIPROTTAN") {
            c.checkBox = true;
            c.centred = true;
        }
        if (c.fieldName == "ALI_OPTIADJUV") {
            c.pickList = {"QUARLO",  "QUARLO GR", "QUARLO SE", "BELMIRA",  "TORVANE",
                          "TORVANE SE", "SILPADE", "KROMEL",   "KROMEL SE", "FORMOL"};
            c.width = 90;
        }
        if (c.fieldName == "ALI_OPTIUNITE")
            c.pickList = {"%", "kg"};
        if (c.fieldName.rfind("ALI_COUT", 0) == 0)
            c.title = symboleCout(c.title);
        cols.push_back(std::move(c));
    }
    dbgListeAliments->setColumns(std::move(cols));
    for (DbGrid* g : {dbgTitresAliments, dbgListeAliments}) {
        g->setTitleLines(3);
        g->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    }
    dbgListeAliments->onPaintCell = &PeindreValeurAliment;
    dbgTitresAliments->onPaintCell = [](DbGrid& g, vx::qt::DbGridCellPaint& p) {
        const vx::Variant adj = g.gridModel().value(p.row, "ALI_OPTIADJUV");
        const vx::Variant sel = g.gridModel().value(p.row, "ALI_OPTIDEFSELECT");
        p.background = adj.isString() && !adj.string().empty() ? QColor(255, 255, 204) : QColor(206, 227, 231);
        if (!(sel.isBoolean() && sel.boolean()))
            p.background = g.palette().color(QPalette::Button);
        if (p.focused) {
            p.bold = true;
            p.foreground = QColor(Qt::red);
        }
    };
    if (m_dm) {
        vx::Dataset& t = *m_dm->RatFichierAlimentsUsine;
        if (!t.active())
            t.open();
        dbgTitresAliments->setDataset(&t);
        dbgListeAliments->setDataset(&t);
        dbgTitresAliments->linkScrolling(*dbgListeAliments);
        for (DbGrid* g : {dbgTitresAliments, dbgListeAliments})
            connect(&g->gridModel(), &QAbstractItemModel::dataChanged, this, [this] { btEnregistrer->setEnabled(true); });
    }
    if (RatApp && RatApp->FichierAliment)
        edDescription->setText(QString::fromStdString(RatApp->FichierAliment->EnteteUsine.description()));
    btEnregistrer->setEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFmListeAlimentsExpert::~TFmListeAlimentsExpert()
{
    dbgTitresAliments->setDataset(nullptr);
    dbgListeAliments->setDataset(nullptr);
}

void TFmListeAlimentsExpert::btAjouterAlimentClick()
{
    if (!m_dm)
        return;
    vx::Dataset& t = *m_dm->RatFichierAlimentsUsine;
    if (!t.checkBrowseMode())
        return;
    // Every feed gets a number: two unnumbered feeds would be one at the next load.
    int n = 0;
    const vx::Bookmark mark = t.bookmark();
    for (t.first(); !t.eof(); t.next())
        if (!t.fieldByName("ALI_NO").isNull())
            n = std::max(n, t.fieldByName("ALI_NO").asInteger() + 1);
    if (mark)
        t.gotoBookmark(mark);
    if (!t.append())
        return;
    t.fieldByName("ALI_NO").setAsInteger(n);
    t.post();
    btEnregistrer->setEnabled(true);
}

void TFmListeAlimentsExpert::btSupprimerAlimentClick()
{
    if (!m_dm || m_dm->RatFichierAlimentsUsine->isEmpty())
        return;
    m_dm->RatFichierAlimentsUsine->remove();
    btEnregistrer->setEnabled(true);
}

bool TFmListeAlimentsExpert::btEnregistrerClick()
{
    if (!m_dm || !RatApp || !RatApp->FichierAliment)
        return false;
    vx::Dataset& t = *m_dm->RatFichierAlimentsUsine;
    if (!t.checkBrowseMode())
        return false;
    // Cut to its 100 characters, and naming the product so that the file can be read again.
    RatApp->FichierAliment->EnteteUsine.setDescription(DescriptionFichierUsine(edDescription->text().toStdString()));
    if (!RatApp->FichierAliment->EnregistrerFichiersAliment(*m_dm->RatFichierAlimentsUsine, TESFichierAliment::PartieUsine,
                                                           true)) {
        vx::ui::ui().message(TexteQt(100059).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        return false;
    }
    btEnregistrer->setEnabled(false);
    return true;
}

void TFmListeAlimentsExpert::reject()
{
    if (m_dm && m_dm->RatFichierAlimentsUsine->isEditing())
        m_dm->RatFichierAlimentsUsine->post();
    if (btEnregistrer->isEnabled() &&
        vx::ui::ui().message(TexteQt(100051).toStdString(), vx::ui::Confirmation,
                             vx::ui::ButtonYes | vx::ui::ButtonNo) == vx::ui::ResultYes)
        btEnregistrerClick();
    TFmModale::reject();
}
