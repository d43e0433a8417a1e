// The quantities screen's columns and total rows as the current production's
// parameter table keeps them: loading, saving, the criteria never shown, the
// total-row popup and moves, and the production row's number format.
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmQuantiteTextes.h"

#include "core/ProgramBody.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/DispositionQuantite.h"
#include "mainwindow/ReglesQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatParametres.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

using quantite::titre;
using quantite::hint;

// Index of c in v, or -1 when absent; the callers use it to turn a field code into the criterion
// number k behind its titles.
int position(const std::vector<std::string>& v, const std::string& c)
{
    const auto it = std::find(v.begin(), v.end(), c);
    return it == v.end() ? -1 : int(it - v.begin());
}

// A 14x14 swatch in one of five colours with n written on it in white. Only n from 1 to 5 is
// passed, so n=1 takes the first colour and n=5 the last.
QPixmap imageMelange(int n)
{
    static const QColor couleurs[] = {QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00),
                                      QColor(0x6A, 0x1B, 0x9A), QColor(0xC6, 0x28, 0x28)};
    QPixmap p(14, 14);
    p.fill(couleurs[(n - 1) % 5]);
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, QString::number(n));
    return p;
}

// Whether a column would show anything different; a refresh on the same
// production then touches no column, and the grids keep their rows.
bool memeColonne(const DbGridColumn& a, const DbGridColumn& b)
{
    // Images are compared only by their count, and the image callback only by whether it is set. A
    // column whose pictures change while their count stays the same therefore counts as unchanged.
    return a.fieldName == b.fieldName && a.title == b.title && a.titleHint == b.titleHint && a.width == b.width
           && a.minWidth == b.minWidth && a.visible == b.visible && a.centred == b.centred
           && a.pickList == b.pickList && a.pickTexts == b.pickTexts && a.listEntriesOnly == b.listEntriesOnly
           && a.images.size() == b.images.size() && bool(a.imageIndex) == bool(b.imageIndex);
}

// The grid is touched only when the column would look different, so loading the same production
// twice resets nothing.
void changerColonne(DbGrid& g, int i, DbGridColumn c)
{
    if (!memeColonne(g.column(i), c))
        g.setColumn(i, std::move(c));
}

void changerVisible(DbGrid& g, int i, bool visible)
{
    if (g.column(i).visible != visible)
        g.setColumnVisible(i, visible);
}

// Column titles of a criterion: 304000/305000 + k on the lines, 306000/307000 + k on the totals.
void titresCritere(DbGridColumn& col, int base, int k)
{
    // A code absent from the field list (k = -1) leaves both texts empty. For base 304000 and k =
    // 3, the title is text 304003 and the hint is text 305003.
    col.title = k >= 0 ? titre(base + k) : QString();
    col.titleHint = k >= 0 ? hint(base + 1000 + k) : QString();
}

// The widths of the parameter files were drawn for a smaller font: a column is
// never narrower than its title's longest line.
int largeurTitre(const DbGrid& Grille, const QString& Titre)
{
    // Uses the header's own font. The width is the widest line of a multi-line title plus a
    // 10-pixel margin, so lines of 40 and 55 pixels give 65.
    const QFontMetrics fm = Grille.horizontalHeader()->fontMetrics();
    int l = 0;
    for (const QString& ligne : Titre.split(QLatin1Char('\n')))
        l = std::max(l, fm.horizontalAdvance(ligne));
    return l + 10;
}

} // namespace

// Moves each field listed by ColonnesObjectifs to the visual position of its row in that list,
// then shows or hides it and sets its width. Positions before i are already placed, so the search
// for a field starts at visual i. A field missing from the grid is skipped, and the rows after it
// keep their own indices. A Largeur of 0 or less hides the column. A shown column gets the larger
// of its stored width and its title's width, so a stored 40 under an 80-pixel title becomes 80.
void TFmQuantite::LoadObjectiveColumns()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p)
        return;
    const std::vector<ColonneObjectif> lignes = ColonnesObjectifs(*p);
    dbgObjectifs->beginColumnsUpdate();
    for (int i = 0; i < int(lignes.size()) && i < dbgObjectifs->columnCount(); ++i) {
        // The column of that field among those not placed yet comes to position i.
        int trouve = -1;
        for (int v = i; v < dbgObjectifs->columnCount() && trouve < 0; ++v)
            if (dbgObjectifs->column(dbgObjectifs->columnAtVisual(v)).fieldName == lignes[std::size_t(i)].Champ)
                trouve = v;
        if (trouve < 0)
            continue;
        if (trouve != i)
            dbgObjectifs->moveColumn(trouve, i);
        // After the move, the logical index at visual i is the column that was just placed.
        const int c = dbgObjectifs->columnAtVisual(i);
        DbGridColumn col = dbgObjectifs->column(c);
        col.visible = lignes[std::size_t(i)].Largeur > 0;
        if (col.visible)
            col.width = std::max(lignes[std::size_t(i)].Largeur, largeurTitre(*dbgObjectifs, col.title));
        col.centred = true;
        changerColonne(*dbgObjectifs, c, col);
    }
    // An input the production does not place is none of its inputs: it does not
    // stay on from the production shown before.
    if (!lignes.empty())
        for (int c = 0; c < dbgObjectifs->columnCount(); ++c) {
            const std::string& champ = dbgObjectifs->column(c).fieldName;
            const bool placee = std::any_of(lignes.begin(), lignes.end(),
                                            [&](const ColonneObjectif& l) { return l.Champ == champ; });
            if (!placee && dbgObjectifs->column(c).visible)
                changerVisible(*dbgObjectifs, c, false);
        }
    dbgObjectifs->endColumnsUpdate();
}

// Sets the fill (column 1) and energy (column 2) fields of the optimisation grids from the
// production's TypeUE and TypeUF. It then lays out the value columns of the line and total grids,
// position by position, from ColonnesValeurs. When that list is empty the value columns keep their
// previous layout.
void TFmQuantite::LoadGridLayout()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !DmRation)
        return;
    const auto& champs = RatApp->ChampsAliment;
    const std::string ue = GetParamField(p, "TypeUE", "PAR_FORMULE");
    const std::string uf = GetParamField(p, "TypeUF", "PAR_FORMULE");
    // The optimisation grids' fill and energy columns follow the production.
    struct Unite {
        // A reference into ue or uf, which outlive the loop.
        const std::string& code;
        int colonne;
    };
    for (const Unite& u : {Unite{ue, 1}, Unite{uf, 2}}) {
        // An empty unit code leaves that column as it was.
        if (u.code.empty())
            continue;
        const int k = position(champs, u.code);
        DbGridColumn n = dbgNutriAlimOptim->column(u.colonne);
        n.fieldName = "DRA_" + u.code;
        titresCritere(n, 304000, k);
        changerColonne(*dbgNutriAlimOptim, u.colonne, n);
        // Every total grid reads the CRA_ field, but only dbgRes gets titles. Its energy column is
        // titled with the raw unit code.
        for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout}) {
            DbGridColumn c = g->column(u.colonne);
            c.fieldName = "CRA_" + u.code;
            if (g == dbgRes)
                titresCritere(c, 306000, k);
            if (g == dbgRes && u.colonne == 2)
                c.title = QString::fromStdString(u.code);
            changerColonne(*g, u.colonne, c);
        }
    }

    std::vector<ColonneValeur> lignes = ColonnesValeurs(*p);
    if (lignes.empty())
        return;
    // Every column gets a criterion of its own: the rows', then the others hidden.
    std::vector<std::string> criteres;
    // Each column's criterion is its field minus the four-character prefix, so DRA_MS gives MS. A
    // field of four characters or fewer is kept whole.
    for (int i = 0; i < dbgAlimentsRation->columnCount(); ++i) {
        const std::string& champ = dbgAlimentsRation->column(i).fieldName;
        criteres.push_back(champ.size() > 4 ? champ.substr(4) : champ);
    }
    lignes = ColonnesValeursCompletes(lignes, criteres);
    auto& detail = *DmRation->RatFichierDetailRation;
    auto& cumuls = *DmRation->RatFichierCumulRation;
    // Controls on both tables stay off while columns are swapped, and are turned back on only
    // after the column updates end.
    detail.disableControls();
    cumuls.disableControls();
    dbgAlimentsRation->beginColumnsUpdate();
    dbgCumulRation->beginColumnsUpdate();
    // Lines beyond the grid's column count are ignored.
    const int n = std::min<int>(int(lignes.size()), dbgAlimentsRation->columnCount());
    for (int i = 0; i < n; ++i) {
        const std::string& c = lignes[std::size_t(i)].Code;
        DbGridColumn L = dbgAlimentsRation->column(i);
        DbGridColumn T = dbgCumulRation->column(i);
        L.fieldName = "DRA_" + c;
        // Codes that do not begin with VAL are criteria; VAL codes are the free values.
        if (c.rfind("VAL", 0) != 0) {
            const int k = position(champs, c);
            titresCritere(L, 304000, k);
            // The mix columns have no total: their total slot shows a blank CRA_VIDE0 column with
            // a single-space title.
            if (c == "NOMEL" || c == "PCTMEL") {
                T.fieldName = "CRA_VIDE0";
                T.title = QStringLiteral(" ");
                T.titleHint.clear();
            } else {
                T.fieldName = "CRA_" + c;
                titresCritere(T, 306000, k);
            }
        } else {
            // The number after VAL selects the label and unit: VAL7 reads entry 6. A number with
            // no label is titled with the number itself, here 7, and has no unit.
            const int v = std::atoi(c.c_str() + 3);
            const std::string l = v >= 1 && v <= int(RatApp->LibellesValeurs.size())
                                      ? RatApp->LibellesValeurs[std::size_t(v - 1)] : std::to_string(v);
            const std::string u = v >= 1 && v <= int(RatApp->UnitesValeurs.size())
                                      ? RatApp->UnitesValeurs[std::size_t(v - 1)] : std::string();
            L.title = QString::fromStdString(TitreValeurLibre(l, u, true));
            L.titleHint = QString::fromStdString(l);
            T.fieldName = "CRA_" + c;
            T.title = QString::fromStdString(TitreValeurLibre(l, u, false));
            T.titleHint = L.titleHint;
        }
        const int w = lignes[std::size_t(i)].Largeur;
        // A stored width of -1 is kept as the LargeurMarqueCachee minimum width.
        // EtatsColonnesValeurs reads it back as Marquee, so the -1 survives a save.
        L.minWidth = w == -1 ? LargeurMarqueCachee : 0;
        // A width of 0 or -1 hides both the line and the total; the width is then left unchanged.
        L.visible = w > 0;
        T.visible = w > 0;
        if (w > 0) {
            L.width = w;
            T.width = w; // the totals stay under their lines
        }
        // Columns are reused by position, so the mix-number column builds its five pictures only
        // when it does not already hold five. The cell picture comes from the row's DRA_NOMEL: a 3
        // shows picture index 2, and anything outside 1..5 shows none. The pick list holds a blank
        // entry and then 1 to 5, and only those entries can be typed.
        if (c == "NOMEL" && L.images.size() != 5) {
            L.images.clear();
            for (int m = 1; m <= 5; ++m)
                L.images.push_back(imageMelange(m));
            L.imageIndex = [this](int row) {
                const vx::Variant v = dbgAlimentsRation->gridModel().value(row, "DRA_NOMEL");
                return v.isInteger() && v.integer() >= 1 && v.integer() <= 5 ? v.integer() - 1 : -1;
            };
            L.pickList = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4"), QStringLiteral("5")};
            L.pickTexts = L.pickList;
            L.listEntriesOnly = true;
        } else if (c != "NOMEL" && (!L.pickList.isEmpty() || !L.images.isEmpty())) {
            L.pickList.clear();
            L.pickTexts.clear();
            L.images.clear();
            L.imageIndex = nullptr;
            L.listEntriesOnly = false;
        }
        changerColonne(*dbgAlimentsRation, i, std::move(L));
        changerColonne(*dbgCumulRation, i, std::move(T));
    }
    // Any exception from ending the column updates is dropped, so the tables below always get
    // their controls back.
    try {
        dbgAlimentsRation->endColumnsUpdate();
        dbgCumulRation->endColumnsUpdate();
    } catch (...) {
    }
    detail.enableControls();
    cumuls.enableControls();
}

// Widths only grow here. Each total column is then set to its line column's width, so a total
// stays aligned under its line.
void TFmQuantite::ElargirColonnesAuxTitres()
{
    // A value column shown never cuts its title (a price's title holds its
    // currency and basis), nor the title of the total under it.
    dbgAlimentsRation->beginColumnsUpdate();
    dbgCumulRation->beginColumnsUpdate();
    for (int i = 0; i < dbgAlimentsRation->columnCount(); ++i) {
        const DbGridColumn& L = dbgAlimentsRation->column(i);
        if (!L.visible)
            continue;
        int l = largeurTitre(*dbgAlimentsRation, L.title);
        if (i < dbgCumulRation->columnCount())
            l = std::max(l, largeurTitre(*dbgCumulRation, dbgCumulRation->column(i).title));
        if (dbgAlimentsRation->columnWidth(i) < l)
            dbgAlimentsRation->setColumnWidth(i, l);
        if (i < dbgCumulRation->columnCount() && dbgCumulRation->columnWidth(i) != dbgAlimentsRation->columnWidth(i))
            dbgCumulRation->setColumnWidth(i, dbgAlimentsRation->columnWidth(i));
    }
    dbgAlimentsRation->endColumnsUpdate();
    dbgCumulRation->endColumnsUpdate();
}

// Only hides: a column whose field minus its prefix is in ChampsOptionnels is hidden in the line
// grid, in the total at the same index and in the optimisation nutrient grid. Nothing here shows
// those columns again.
void TFmQuantite::ApplyHiddenCriteria()
{
    if (!RatApp)
        return;
    const auto& optionnels = RatApp->ChampsOptionnels;
    auto optionnel = [&](const std::string& champ) {
        return champ.size() > 4 && position(optionnels, champ.substr(4)) >= 0;
    };
    dbgAlimentsRation->beginColumnsUpdate();
    dbgCumulRation->beginColumnsUpdate();
    for (int i = 0; i < dbgAlimentsRation->columnCount(); ++i) {
        const std::string& champ = dbgAlimentsRation->column(i).fieldName;
        if (optionnel(champ)) {
            changerVisible(*dbgAlimentsRation, i, false);
            if (i < dbgCumulRation->columnCount())
                changerVisible(*dbgCumulRation, i, false);
        }
    }
    for (int i = 0; i < dbgNutriAlimOptim->columnCount(); ++i)
        if (optionnel(dbgNutriAlimOptim->column(i).fieldName))
            changerVisible(*dbgNutriAlimOptim, i, false);
    // The free values are shown under the names the settings give them; one the
    // settings leave unnamed (its label is then its number) has nothing to show.
    for (int n = 1; n <= 15; ++n) {
        // The label must exist and differ from its own number, so VAL3 labelled "3", or with no
        // label at all, is hidden.
        const bool nommee = n <= int(RatApp->LibellesValeurs.size()) &&
                            RatApp->LibellesValeurs[std::size_t(n - 1)] != std::to_string(n);
        for (DbGrid* g : {dbgAlimentsRation, dbgCumulRation}) {
            const std::string champ = (g == dbgAlimentsRation ? "DRA_VAL" : "CRA_VAL") + std::to_string(n);
            const int c = g->columnOfField(champ);
            if (c < 0)
                continue;
            changerVisible(*g, c, nommee);
            // A named value whose column was squeezed below 10 pixels is given 60, so it does not
            // reappear invisibly thin.
            if (nommee && g->columnWidth(c) < 10)
                g->setColumnWidth(c, 60);
        }
    }
    dbgAlimentsRation->endColumnsUpdate();
    dbgCumulRation->endColumnsUpdate();
}

// One entry per line-grid column, in logical order, with its current width. Marquee records the
// hidden-by-marker state set by LoadGridLayout.
std::vector<EtatColonneValeur> TFmQuantite::EtatsColonnesValeurs() const
{
    std::vector<EtatColonneValeur> colonnes;
    for (int i = 0; i < dbgAlimentsRation->columnCount(); ++i) {
        const DbGridColumn& c = dbgAlimentsRation->column(i);
        colonnes.push_back({c.fieldName, dbgAlimentsRation->columnWidth(i), c.visible,
                            c.minWidth == LargeurMarqueCachee});
    }
    return colonnes;
}

// The layout as it would be stored: field and stored width of each column.
std::string TFmQuantite::SignatureDisposition() const
{
    // Visible columns store their width, marked hidden ones -1 and other hidden ones 0, for
    // example "DRA_MS=60;DRA_VAL3=-1;DRA_VAL4=0;".
    std::string s;
    for (const EtatColonneValeur& c : EtatsColonnesValeurs())
        s += c.Champ + '=' + std::to_string(c.Visible ? c.Largeur : (c.Marquee ? -1 : 0)) + ';';
    return s;
}

// Records the parameter set and the layout just loaded, so that SaveGridLayout can tell an
// unchanged layout from an edited one.
void TFmQuantite::NoterDispositionChargee()
{
    m_jeuDisposition = RatApp ? RatApp->ParametresCourants : nullptr;
    m_dispositionChargee = SignatureDisposition();
}

void TFmQuantite::SaveGridLayout()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    // Nothing is stored for a remote session or while layout saving is off.
    if (!p || EstSessionDistante() || !SaveLayoutEnabled)
        return;
    // Only a layout the user changed since it was loaded is stored: moving
    // between rations does not write a row per column into the user's file.
    const std::string signature = SignatureDisposition();
    if (p == m_jeuDisposition && signature == m_dispositionChargee)
        return;
    EnregistrerColonnesValeurs(*p, EtatsColonnesValeurs());
    // Once stored, the saved layout becomes the new reference, so the next call writes nothing
    // until it changes again.
    m_jeuDisposition = p;
    m_dispositionChargee = signature;
}

// Every popup item is hidden first, then the first ones take the rows loaded for the current
// ration; rows beyond the item count are dropped. The bottom panel grows by one line height per
// checked row, so three checked rows give HauteurBaseCumuls plus three lines.
void TFmQuantite::LoadCumulRows()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !DmRation)
        return;
    for (QAction* a : ItemsCumul)
        a->setVisible(false);
    const std::vector<LigneCumulMenu> lignes = ChargerLignesCumul(*p, *DmRation->RatFichierCumulRation, RatApp->NoRation);
    int coches = 0;
    for (std::size_t j = 0; j < lignes.size() && j < ItemsCumul.size(); ++j) {
        QAction* a = ItemsCumul[j];
        a->setText(TexteQt(310000 + lignes[j].Code));
        a->setChecked(lignes[j].Cochee);
        a->setVisible(true);
        // The row code travels with the item so that pmItemCumulClick knows which row to toggle.
        a->setData(lignes[j].Code);
        coches += lignes[j].Cochee ? 1 : 0;
    }
    PanelBas->setFixedHeight(HauteurBaseCumuls + coches * HauteurLigne);

    // The production row's numbers: thousands grouping and the production's decimals.
    const std::string prod = GetParamField(p, "CumulPROD", "PAR_FORMULE");
    // A missing or non-numeric decimals field gives 0 decimals.
    const int decimales = std::atoi(GetParamField(p, "CumulPROD", "PAR_DECIMALES").c_str());
    // Production name and decimals are captured by value, so they change only when the rows are
    // loaded again. Only the cell text of the row whose CRA_NOMCUMUL matches is reformatted.
    dbgCumulRation->setGetText([this, prod, decimales](int row, int, QString& t) {
        if (t.isEmpty() || prod.empty())
            return;
        const vx::Variant code = dbgCumulRation->gridModel().value(row, "CRA_NOMCUMUL");
        if (code.isString() && code.string() == prod)
            t = QString::fromStdString(TexteLigneProduction(t.toStdString(), decimales));
    });
}

int TFmQuantite::NombreLignesCumulAffichees() const
{
    int n = 0;
    for (QAction* a : ItemsCumul)
        n += a->isVisible() && a->isChecked() ? 1 : 0;
    return n;
}

// Resizes relative to the current height by one line, which matches the formula used by
// LoadCumulRows only if nothing else has changed the panel's height.
void TFmQuantite::pmItemCumulClick(QAction* Item)
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !DmRation || !Item)
        return;
    // The action has already inverted its check mark.
    const bool affiche = Item->isChecked();
    PanelBas->setFixedHeight(PanelBas->height() + (affiche ? HauteurLigne : -HauteurLigne));
    BasculerLigneCumul(*p, *DmRation->RatFichierCumulRation, RatApp->NoRation, Item->data().toInt(), affiche);
}

void TFmQuantite::AcCumulVersleHautExecute()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    // The popup does not change: the codes keep their order and their check marks.
    if (p && DmRation)
        DeplacerLigneCumul(*p, *DmRation->RatFichierCumulRation, RatApp->NoRation, true);
}

void TFmQuantite::AcCumulVersleBasExecute()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (p && DmRation)
        DeplacerLigneCumul(*p, *DmRation->RatFichierCumulRation, RatApp->NoRation, false);
}
