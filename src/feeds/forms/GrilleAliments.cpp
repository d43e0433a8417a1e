#include "feeds/forms/GrilleAliments.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "feeds/ListeAlimentsOutils.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DispositionGrilleAliments.h"
#include "ration/RatParametres.h"

#include <QComboBox>
#include <QHeaderView>

#include <algorithm>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

const TFiltreAliments* FiltreAlimentsActif = nullptr;

namespace {

QString traduireCode(const std::string& code)
{
    return QString::fromStdString(Traductor ? Traductor->TraduireTexte(code) : code);
}

bool estOptionnel(const std::string& champ)
{
    if (!RatApp || champ.size() <= 4)
        return false;
    const auto& opt = RatApp->ChampsOptionnels;
    return std::find(opt.begin(), opt.end(), champ.substr(4)) != opt.end();
}

} // namespace

std::vector<DbGridColumn> ColonnesTitresAliments()
{
    std::vector<DbGridColumn> cols(2);
    cols[0].fieldName = "ALI_NO";
    cols[0].width = 45;
    cols[1].fieldName = "ALI_NOM";
    cols[1].width = 200;
    for (int i = 0; i < 2; ++i) {
        cols[std::size_t(i)].title = TexteQt(302000 + i);
        cols[std::size_t(i)].titleHint = TexteQt(303000 + i);
    }
    return cols;
}

void TitreColonneAliment(DbGridColumn& c)
{
    const std::string nom = c.fieldName.size() > 4 ? c.fieldName.substr(4) : c.fieldName;
    if (nom.rfind("VAL", 0) == 0 && RatApp) {
        const int n = std::atoi(nom.c_str() + 3);
        if (n >= 1 && n <= int(RatApp->LibellesValeurs.size()) && n <= int(RatApp->UnitesValeurs.size())) {
            const QString libelle = QString::fromStdString(RatApp->LibellesValeurs[std::size_t(n - 1)]);
            c.title = libelle + "\n(" + QString::fromStdString(RatApp->UnitesValeurs[std::size_t(n - 1)]) + "/kg)";
            c.titleHint = libelle;
        }
        return;
    }
    if (RatApp) {
        const auto& champs = RatApp->ChampsAliment;
        const auto it = std::find(champs.begin(), champs.end(), nom);
        if (it != champs.end()) {
            const int k = int(it - champs.begin());
            // The translation table breaks a title with a carriage return; the
            // header breaks lines on a line feed.
            c.title = TexteQt(304000 + k).replace("\r\n", "\n").replace('\r', '\n');
            c.titleHint = TexteQt(305000 + k);
        }
    }
    if (nom.rfind("CALCAUTO", 0) == 0) {
        c.checkBox = true;
        c.centred = true;
    }
}

void TitreColonneNutriment(DbGridColumn& c, const QString& Defaut)
{
    c.title.clear();
    c.titleHint.clear();
    TitreColonneAliment(c);
    if (c.title.isEmpty()) {
        c.title = Defaut;
        c.titleHint = Defaut;
    }
    if (RatApp) {
        c.title = QString::fromStdString(RemplacerSymbolesMonnaie(c.title.toStdString()));
        c.titleHint = QString::fromStdString(RemplacerSymbolesMonnaie(c.titleHint.toStdString()));
    }
}

std::vector<DbGridColumn> ColonnesValeursAliments(vx::Dataset& t)
{
    std::vector<ColonneGrilleAliments> disposition;
    if (RatApp && RatApp->ParametresGeneraux)
        disposition = LireDispositionGrilleAliments(*RatApp->ParametresGeneraux);
    if (disposition.empty() && RatApp)
        disposition = DispositionGrilleAlimentsParDefaut(RatApp->ChampsAliment);
    std::vector<DbGridColumn> cols;
    for (const ColonneGrilleAliments& d : disposition) {
        if (t.fieldIndex(d.Champ) < 0)
            continue;
        DbGridColumn c;
        c.fieldName = d.Champ;
        c.width = d.Largeur > 0 ? d.Largeur : 60;
        c.visible = d.Visible && !estOptionnel(d.Champ);
        TitreColonneAliment(c);
        if (d.Champ == "ALI_TYPE") {
            for (auto code : CodesCategorieAliment) {
                c.pickList << QString::fromUtf8(code.data(), int(code.size()));
                c.pickTexts << traduireCode(std::string(code));
            }
            c.listEntriesOnly = true;
        }
        cols.push_back(std::move(c));
    }
    return cols;
}

std::vector<ColonneGrilleAliments> DispositionDeGrille(const DbGrid& g)
{
    std::vector<ColonneGrilleAliments> result;
    for (int v = 0; v < g.columnCount(); ++v) {
        const int i = g.columnAtVisual(v);
        const DbGridColumn& c = g.column(i);
        ColonneGrilleAliments d;
        d.Champ = c.fieldName;
        d.Largeur = c.visible ? g.columnWidth(i) : c.width;
        if (d.Largeur <= 0)
            d.Largeur = c.width > 0 ? c.width : 60;
        d.Visible = c.visible;
        result.push_back(std::move(d));
    }
    return result;
}

QColor CouleurBlocAliment(int bloc)
{
    switch (bloc) {
    case 0: case 9: case 10: return QColor(255, 255, 204);
    case 1: return QColor(204, 204, 255);
    case 2: case 3: return QColor(255, 204, 204);
    case 4: return QColor(204, 255, 204);
    case 5: return QColor(205, 253, 193);
    case 6: return QColor(204, 255, 102);
    case 7: return QColor(153, 153, 255);
    case 8: return QColor(206, 227, 231);
    case 11: return QColor(255, 204, 153);
    default: return QColor(Qt::white);
    }
}

QColor CouleurCategorieAliment(const std::string& code)
{
    if (code == "33000")
        return QColor(205, 253, 193);
    if (code == "33001")
        return QColor(206, 227, 231);
    return QColor(Qt::white);
}

namespace {

void selection(DbGrid& g, DbGridCellPaint& p)
{
    // The picker marks its whole current row; the feed table its current cell,
    // on yellow only while its grids select whole rows (during a search).
    const bool ligne = g.property("ligneCourante").toBool() && p.row == g.currentRow();
    if (p.focused || ligne || (p.selected && g.rowSelect())) {
        p.bold = true;
        p.foreground = QColor(Qt::red);
        if (ligne || g.rowSelect())
            p.background = QColor(255, 255, 0);
        p.selected = false;
    }
}

} // namespace

void PeindreTitreAliment(DbGrid& g, DbGridCellPaint& p)
{
    const vx::Variant type = g.gridModel().value(p.row, "ALI_TYPE");
    p.background = CouleurCategorieAliment(type.isString() ? type.string() : std::string());
    selection(g, p);
}

void PeindreValeurAliment(DbGrid& g, DbGridCellPaint& p)
{
    if (p.column < 0 || p.column >= g.columnCount())
        return;
    const DbGridColumn& c = g.column(p.column);
    p.background = CouleurBlocAliment(BlocValeursAliment(c.fieldName));
    const vx::Variant v = g.gridModel().value(p.row, c.fieldName);
    if (v.isNumber() && v.number() < 0)
        p.foreground = QColor(Qt::red);
    selection(g, p);
}

void TexteTypesAliment(DbGrid& g)
{
    DbGrid* grille = &g;
    g.setGetText([grille](int row, int column, QString& text) {
        if (column < 0 || column >= grille->columnCount())
            return;
        const std::string& champ = grille->column(column).fieldName;
        if (champ != "ALI_TYPE" && champ != "ALI_TYPSPE")
            return;
        const vx::Variant v = grille->gridModel().value(row, champ);
        const std::string code = v.isString() ? v.string() : std::string();
        if (code.empty())
            text = TexteQt(champ == "ALI_TYPE" ? 33000 : 34000);
        else
            text = traduireCode(code);
    });
}

void FiltresAliments::Creer(QWidget* parent)
{
    cbCategorie = new QComboBox(parent);
    cbCategorie->setObjectName("cbCategorie");
    cbType = new QComboBox(parent);
    cbType->setObjectName("cbType");
    cbFichier = new QComboBox(parent);
    cbFichier->setObjectName("cbFichier");
    for (int id : {10010, 1015, 1016})
        cbFichier->addItem(TexteQt(id));
    cbFichier->setCurrentIndex(0);
    cbCategorie->addItem(TexteQt(10010));
    cbType->addItem(TexteQt(10010));
    CodesTypes = {"10010"};
}

void FiltresAliments::Remplir(vx::Dataset& t)
{
    const QString cat = cbCategorie->currentText().isEmpty() ? TexteQt(10010) : cbCategorie->currentText();
    const QString type = cbType->currentText().isEmpty() ? TexteQt(10010) : cbType->currentText();
    const ListesFiltreAliments l = ConstruireListesFiltreAliments(t);
    const QSignalBlocker b1(cbCategorie), b2(cbType);
    cbCategorie->clear();
    cbType->clear();
    cbCategorie->addItem(TexteQt(10010));
    cbType->addItem(TexteQt(10010));
    CodesTypes = {"10010"};
    for (const std::string& c : l.Categories)
        cbCategorie->addItem(QString::fromStdString(c));
    for (const std::string& c : l.CodesTypes) {
        const QString texte = traduireCode(c);
        if (cbType->findText(texte) >= 0)
            continue;
        cbType->addItem(texte);
        CodesTypes.push_back(c);
    }
    cbCategorie->setCurrentIndex(std::max(0, cbCategorie->findText(cat)));
    cbType->setCurrentIndex(std::max(0, cbType->findText(type)));
}

const TFiltreAliments& FiltresAliments::Selecteurs()
{
    m_filtre.Categorie = cbCategorie && cbCategorie->currentIndex() > 0 ? cbCategorie->currentText().toStdString()
                                                                         : std::string();
    const int t = cbType ? cbType->currentIndex() : 0;
    m_filtre.CodeType = t > 0 && t < int(CodesTypes.size()) ? CodesTypes[std::size_t(t)] : std::string();
    m_filtre.Fichier = cbFichier ? std::max(0, cbFichier->currentIndex()) : 0;
    return m_filtre;
}

bool FiltresAliments::Aucun() const
{
    return cbCategorie->currentIndex() <= 0 && cbType->currentIndex() <= 0 && cbFichier->currentIndex() <= 0;
}

void FiltresAliments::Reinitialiser()
{
    const QSignalBlocker b1(cbCategorie), b2(cbType), b3(cbFichier);
    cbCategorie->setCurrentIndex(0);
    cbType->setCurrentIndex(0);
    cbFichier->setCurrentIndex(0);
    Selecteurs();
}

void AppliquerFiltreAliments(vx::Dataset& t, const FiltresAliments& f)
{
    if (!t.active())
        return;
    t.setFiltered(false);
    if (!f.Aucun())
        t.setFiltered(true);
}

void LierTriAliments(DbGrid& titres, DbGrid& valeurs)
{
    for (DbGrid* g : {&titres, &valeurs}) {
        DbGrid* autre = g == &titres ? &valeurs : &titres;
        g->horizontalHeader()->setSortIndicatorShown(false);
        // Titles of several lines: an elided title would lose its line breaks.
        g->horizontalHeader()->setTextElideMode(Qt::ElideNone);
        QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g, autre](int logical) {
            vx::Dataset* t = g->dataset();
            if (!t || !t->active() || logical < 0 || logical >= g->columnCount())
                return;
            const std::string champ = g->column(logical).fieldName;
            if (champ.empty() || t->fieldIndex(champ) < 0 || !t->checkBrowseMode())
                return;
            const bool descendant = g->property("triChamp").toString() == QString::fromStdString(champ) &&
                                    !g->property("triDesc").toBool();
            g->setProperty("triChamp", QString::fromStdString(champ));
            g->setProperty("triDesc", descendant);
            autre->setProperty("triChamp", QString());
            t->sortOn(champ, descendant);
            g->viewport()->update();
            autre->viewport()->update();
        });
    }
}
