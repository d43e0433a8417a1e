/*
 * A modal dialog that collects the inputs of a fattening plan, previews its growth curve on a
 * chart, checks each input against its bounds and against the others, then generates the rations
 * and closes. TUpDown ties a narrow spin box to a line edit, and the edit's text is the value it
 * reports. Any edit of the inputs redraws the preview through Entrees and CalculerApercu. The OK
 * button runs the validators in turn, computes the plan and hands the generation to the working
 * panel that replaces the input page. Focus-in events record each field's last accepted value, and
 * a refused entry is put back to that value.
 */
#include "analyses/forms/FmGenererRations.h"

#include "analyses/CadreEdition.h"
#include "analyses/CreationRations.h"
#include "analyses/forms/PanneauTravail.h"
#include "analyses/forms/SortieEdition.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "core/forms/TexteQt.h"
#include "platform/report/Report.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// q turns a std::string into a QString; entier formats a number through vx::formatFloat with the
// ",0" pattern, the form every up-down writes back into its edit.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString entier(double v) { return q(vx::formatFloat(",0", v)); }

// The dialog is 332 wide with the inputs alone and 332 + 333 = 665 wide when the chart is shown
// (see CreerGraphe).
constexpr int LargeurSaisies = 332;
constexpr int LargeurGraphe = 333;

// When the day count cannot be decoded, today's date is used, so the date editor always gets a
// valid date.
QDate dateDe(double jours)
{
    int a = 0, m = 0, j = 0;
    if (!vx::decodeDate(jours, a, m, j))
        return QDate::currentDate();
    return QDate(a, m, j);
}

double jours(const QDate& d) { return vx::encodeDate(d.year(), d.month(), d.day()); }

} // namespace

// The spin box takes no focus and is only 18 wide, so typing and focus stay in the associated
// edit.
TUpDown::TUpDown(QWidget* parent, QLineEdit* associe, int Min, int Max, int Pas)
    : QSpinBox(parent), Associe(associe)
{
    setRange(Min, Max);
    setSingleStep(Pas);
    setFixedWidth(18);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFocusPolicy(Qt::NoFocus);
}

// Text in the edit wins over the spin box whenever it parses, clamped into range: with bounds
// 50..1000, "1200" gives 1000. Unreadable text falls back to the spin box's own value.
int TUpDown::Position() const
{
    int v = 0;
    if (Associe && LireEntierSaisi(Associe->text().toStdString(), v))
        return std::clamp(v, minimum(), maximum());
    return value();
}

// The value is clamped, then written to both the spin box and the edit, so the two agree
// afterwards.
void TUpDown::SetPosition(int v)
{
    v = std::clamp(v, minimum(), maximum());
    setValue(v);
    if (Associe)
        Associe->setText(entier(v));
}

void TUpDown::SetBornes(int Min, int Max)
{
    // The upper bound is raised to Min when lower, so the range is never inverted: gmin 1 with
    // gmax 0 (no parameter row found) gives 1..1.
    setRange(Min, std::max(Min, Max));
}

void TUpDown::stepBy(int steps)
{
    // Each arrow click steps from the edit's value, not the spin box's: at 300 with step 50, one
    // click up gives 350.
    const int v = std::clamp(Position() + steps * singleStep(), minimum(), maximum());
    // Nothing happens when clamping leaves the value as it was and the edit already shows it in
    // canonical form.
    if (v == Position() && Associe && Associe->text() == entier(v))
        return;
    // The Changing hook can veto the step, and the value is then left untouched.
    if (Changing && !Changing(v))
        return;
    SetPosition(v);
}

TFmGenererRations::TFmGenererRations(QWidget* parent, TDmRation& Dm, IServicesFenetrePrincipale& Fenetre)
    : TFmModale(parent), m_dm(Dm), m_fenetre(Fenetre)
{
    setObjectName("FmGenererRations");
    setWindowTitle(TexteSansRaccourci(1039));
    CreerControles();
    CreerGraphe();
    // Controls, then the chart, then FormCreate: CreerGraphe adds to the layout built by
    // CreerControles.
    FormCreate();

    dtpDateDebutRation->setDate(dateDe(vx::nowAsDayCount()));
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    const int type = RatApp ? RatApp->TypeCalcul : 0;
    m_variante = q(::VarianteCourbe(type, *m_dm.RatFichierParamRation, RatApp ? RatApp->NoRation : 0));
    const std::string base = "EqGR" + m_variante.toStdString() + "_";
    m_courbe = TCourbeCroissance(p, type, m_variante.toStdString());
    auto lireEntier = [p](const std::string& nom) { return int(std::lround(LireParamCroissance(p, nom))); };
    udPD->SetPosition(lireEntier("EqGR_PdsDebut"));
    udPF->SetPosition(lireEntier("EqGR_PdsFin"));
    int gmin = 0, gmax = 0;
    // The gain bounds come from the parameter row found by the two keys, and stay 0..0 when the
    // table is inactive or the row is missing.
    if (p && p->active()) {
        const vx::Variant cle[] = {vx::Variant(std::string("OBJ_GMQ")), vx::Variant(std::int32_t(120))};
        if (p->locate("PAR_ID;PAR_CODETYPE", std::span<const vx::Variant>(cle))) {
            gmax = p->fieldByName("PAR_MAX").asInteger();
            gmin = p->fieldByName("PAR_MIN").asInteger();
        }
    }
    // No plan grows at a gain of 0 or less, whatever the parameters allow.
    udGMQ->SetBornes(std::max(gmin, 1), gmax);
    // Set only after the bounds, because the up-down was built with the range 0..0 and SetPosition
    // would otherwise clamp the default to 0.
    udGMQ->SetPosition(lireEntier(base + "DefGMQ"));
    udNBR->SetPosition(5);
    udNbAnx->SetPosition(1);
    udGMQPreEng->SetPosition(750);
    udDureePreEng->SetPosition(15);
    if (!m_dm.RatFichierRation->isEmpty())
        lbMasterRation->setText(q(m_dm.RatFichierRation->fieldByName("RAT_LIBELLE").asString()));
    // These weight limits feed the acceptance rules of the start weight, the end weight and the
    // ration count.
    m_borneInf = lireEntier(base + "BorneInfPds");
    m_borneSup = lireEntier(base + "BorneSupPds");
    // Every field starts with its initial value as the one a refusal restores, before any focus-in
    // has recorded one.
    ValeurPrecedente = udPD->Position();
    for (TUpDown* ud : {udNbAnx, udPD, udPF, udGMQ, udNBR, udGMQPreEng, udDureePreEng})
        m_precedentes[ud->Associe] = ud->Position();
    SaisiesValides = true;

    // Attached once the values are set, so those are not subject to them.
    udPD->Changing = [this](int v) { return udPDChangingEx(v); };
    udPF->Changing = [this](int v) { return udPFChangingEx(v); };
    udNBR->Changing = [this](int v) { return udNBRChangingEx(v); };
    for (QLineEdit* e : {EditPD, EditPF, EditGMQ, EditNBR, edGMQPreEng, edDureePreEng})
        connect(e, &QLineEdit::textChanged, this, [this] { ActualiserCourbe(); });
    connect(cbPreEng, &QCheckBox::clicked, this, [this] { ActualiserCourbe(); });
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { ActualiserCourbe(); });
    // Draws the preview once, because the textChanged connections come after the values were set.
    ActualiserCourbe();
}

TFmGenererRations::~TFmGenererRations() = default;

PanneauTravail TFmGenererRations::panneau()
{
    // The same widget pointers are given to CreerPanneauTravail and to GenererAvecPanneau, so both
    // address the same working panel.
    return {pnWorking, lbRation, lbPoids, lbGMQ, pnStatus, ProgressBar, Animation};
}

void TFmGenererRations::CreerControles()
{
    auto* racine = new QHBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    // Page 0 holds the inputs and page 1 the working panel, added in that order further down.
    pnPages = new QStackedWidget(this);
    pnPages->setObjectName("pnPages");
    pnPages->setFixedWidth(LargeurSaisies);
    racine->addWidget(pnPages);

    pnSaisies = new QWidget(pnPages);
    pnSaisies->setObjectName("pnSaisies");
    auto* g = new QGridLayout(pnSaisies);
    int ligne = 0;
    lbRatRef = new QLabel(TexteQt(32000) + " :", pnSaisies);
    lbRatRef->setObjectName("lbRatRef");
    lbMasterRation = new QLabel(pnSaisies);
    lbMasterRation->setObjectName("lbMasterRation");
    QFont gras = lbMasterRation->font();
    gras.setBold(true);
    lbMasterRation->setFont(gras);
    g->addWidget(lbRatRef, ligne, 0);
    g->addWidget(lbMasterRation, ligne++, 1, 1, 2);

    auto etiquette = [this](int id, const char* nom) {
        auto* l = new QLabel(TexteQt(id), pnSaisies);
        l->setObjectName(nom);
        return l;
    };
    dtpDateDebutRation = new QDateEdit(pnSaisies);
    dtpDateDebutRation->setObjectName("dtpDateDebutRation");
    dtpDateDebutRation->setCalendarPopup(true);
    g->addWidget(etiquette(32001, "lbDateDebut"), ligne, 0);
    g->addWidget(dtpDateDebutRation, ligne++, 1, 1, 2);

    // Each field is a label, a right-aligned edit and its up-down on one grid row. The edit's
    // event filter lets focus-in record the value a refusal returns to.
    auto champ = [&](int id, const char* nomEdit, const char* nomUd, QLineEdit*& edit, TUpDown*& ud, int min,
                     int max, int pas) {
        edit = new QLineEdit(pnSaisies);
        edit->setObjectName(nomEdit);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(70);
        edit->installEventFilter(this);
        ud = new TUpDown(pnSaisies, edit, min, max, pas);
        ud->setObjectName(nomUd);
        auto* l = new QLabel(TexteQt(id), pnSaisies);
        g->addWidget(l, ligne, 0);
        g->addWidget(edit, ligne, 1);
        g->addWidget(ud, ligne++, 2, Qt::AlignLeft);
    };
    champ(32002, "EditNBAnx", "udNbAnx", EditNBAnx, udNbAnx, 1, 500, 1);
    champ(32003, "EditPD", "udPD", EditPD, udPD, 50, 1000, 50);
    champ(32004, "EditPF", "udPF", EditPF, udPF, 50, 1000, 50);
    // The gain's real bounds are set in the constructor from the parameters.
    champ(32005, "EditGMQ", "udGMQ", EditGMQ, udGMQ, 0, 0, 50);
    lbDuree = new QLabel(pnSaisies);
    lbDuree->setObjectName("lbDuree");
    g->addWidget(etiquette(32006, "lbDureeTitre"), ligne, 0);
    g->addWidget(lbDuree, ligne++, 1, Qt::AlignRight);
    champ(32007, "EditNBR", "udNBR", EditNBR, udNBR, 2, 10, 1);
    cbType = new QComboBox(pnSaisies);
    cbType->setObjectName("cbType");
    // Index 0 plans by kilograms and index 1 by the other choice; Entrees reads index 1 as
    // ParJours.
    cbType->addItems({QStringLiteral("kg"), TexteQt(32009)});
    cbType->setCurrentIndex(0);
    lbPas = new QLabel(pnSaisies);
    lbPas->setObjectName("lbPas");
    g->addWidget(etiquette(32008, "lbType"), ligne, 0);
    g->addWidget(lbPas, ligne, 1, Qt::AlignRight);
    g->addWidget(cbType, ligne++, 2);

    cbPreEng = new QCheckBox(TexteQt(32010), pnSaisies);
    cbPreEng->setObjectName("cbPreEng");
    g->addWidget(cbPreEng, ligne++, 0, 1, 3);
    lbPreEng = etiquette(32011, "lbPreEng");
    g->addWidget(lbPreEng, ligne++, 0, 1, 3);
    champ(32005, "edGMQPreEng", "udGMQPreEng", edGMQPreEng, udGMQPreEng, 500, 1200, 50);
    champ(32012, "edDureePreEng", "udDureePreEng", edDureePreEng, udDureePreEng, 15, 31, 1);
    // The stretch row pushes the buttons to the bottom of the page.
    g->setRowStretch(ligne++, 1);

    auto* boutons = new QHBoxLayout;
    btPrint = new QPushButton(TexteQt(100131), pnSaisies);
    btPrint->setObjectName("btPrint");
    btValider = new QPushButton(TexteQt(100135), pnSaisies);
    btValider->setObjectName("btValider");
    btValider->setDefault(true);
    btAnnuler = new QPushButton(TexteQt(100126), pnSaisies);
    btAnnuler->setObjectName("btAnnuler");
    boutons->addWidget(btPrint);
    boutons->addStretch();
    boutons->addWidget(btValider);
    boutons->addWidget(btAnnuler);
    g->addLayout(boutons, ligne, 0, 1, 3);
    pnPages->addWidget(pnSaisies);

    CreerPanneauTravail(pnPages, panneau());
    // CreerPanneauTravail must leave pnWorking set, since it is added as the second page right
    // after.
    pnPages->addWidget(pnWorking);

    const bool alternative = EstEditionAlternative();
    // The print button exists in both editions but is shown only in the alternative one.
    btPrint->setVisible(alternative);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(btValider, &QPushButton::clicked, this, [this] { BtValiderClick(); });
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
}

void TFmGenererRations::CreerGraphe()
{
    pnChart = new QWidget(this);
    pnChart->setObjectName("pnChart");
    pnChart->setFixedWidth(LargeurGraphe);
    auto* l = new QGridLayout(pnChart);
    l->setContentsMargins(0, 0, 0, 0);
    // The label shares the chart's grid cell, so it shows through when ActualiserCourbe hides the
    // chart.
    lbPasDeCourbe = new QLabel(QStringLiteral("Pas de courbe"), pnChart);
    lbPasDeCourbe->setObjectName("lbPasDeCourbe");
    lbPasDeCourbe->setAlignment(Qt::AlignCenter);
    auto* chart = new QChart;
    chart->legend()->hide();
    Series1 = new QScatterSeries(chart);
    Series1->setObjectName("Series1");
    Series1->setMarkerSize(8);
    Series2 = new QLineSeries(chart);
    Series2->setObjectName("Series2");
    chart->addSeries(Series2);
    chart->addSeries(Series1);
    AxeBas = new QValueAxis(chart);
    AxeBas->setTitleText(QStringLiteral("kg"));
    AxeBas->setLabelFormat("%.0f");
    AxeGauche = new QValueAxis(chart);
    AxeGauche->setTitleText(QStringLiteral("g/j"));
    AxeGauche->setLabelFormat("%.0f");
    chart->addAxis(AxeBas, Qt::AlignBottom);
    chart->addAxis(AxeGauche, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(Series1), static_cast<QAbstractSeries*>(Series2)}) {
        s->attachAxis(AxeBas);
        s->attachAxis(AxeGauche);
    }
    Chart = new QChartView(chart, pnChart);
    Chart->setObjectName("Chart");
    Chart->setRenderHint(QPainter::Antialiasing);
    l->addWidget(lbPasDeCourbe, 0, 0);
    l->addWidget(Chart, 0, 0);
    // layout() is the horizontal layout made in CreerControles, which puts the chart to the right
    // of the pages.
    layout()->addWidget(pnChart);
    // This edition shows the inputs only; the chart is still fed.
    const bool alternative = EstEditionAlternative();
    pnChart->setVisible(alternative);
    setFixedWidth(LargeurSaisies + (alternative ? LargeurGraphe : 0));
    setMinimumHeight(430);
}

TEntreesPlan TFmGenererRations::Entrees() const
{
    TEntreesPlan e;
    e.PoidsDebut = udPD->Position();
    e.PoidsFin = udPF->Position();
    e.Gmq = udGMQ->Position();
    int n = 1;
    // The ration count is read from the text unclamped, and unreadable text gives 1: "abc" gives
    // 1.
    e.NbRations = LireEntierSaisi(EditNBR->text().toStdString(), n) ? n : 1;
    e.ParJours = cbType->currentIndex() == 1;
    e.PreEngraissement = cbPreEng->isChecked();
    e.GmqPreEng = udGMQPreEng->Position();
    e.DureePreEng = udDureePreEng->Position();
    e.NbAnimaux = udNbAnx->Position();
    e.Date = jours(dtpDateDebutRation->date());
    return e;
}

void TFmGenererRations::ActualiserCourbe()
{
    // Points are cleared first, so a preview that draws nothing leaves an empty chart.
    Series1->clear();
    Series2->clear();
    const TApercuPlan a = CalculerApercu(m_courbe, Entrees());
    // A duration below 1 and a step of 0 or less show as "***". The step is rounded half to even,
    // so 2.5 shows 2.
    lbDuree->setText(a.Duree < 1 ? QStringLiteral("***") : QString::number(a.Duree));
    lbPas->setText(a.Pas > 0 ? QString::number(vx::roundToIntegerHalfEven(a.Pas)) : QStringLiteral("***"));
    // Without a trace, the OK button and the chart keep the state of the previous preview.
    if (!a.Trace)
        return;
    QList<QPointF> points, courbe;
    for (const TPointCourbe& p : a.Points)
        points.append({p.x, p.y});
    for (const TPointCourbe& p : a.Courbe)
        courbe.append({p.x, p.y});
    Series1->replace(points);
    Series2->replace(courbe);
    btValider->setEnabled(a.Valider);
    Chart->setVisible(a.Valider);
    if (a.Valider) {
        AxeBas->setMin(0);
        AxeBas->setRange(a.XMin, a.XMax);
        AxeGauche->setMin(0);
        // The vertical axis gets 1% headroom: a maximum of 1200 g/d gives a top of 1212.
        AxeGauche->setRange(a.YMin, 1.01 * a.YMax);
    }
}

// Each rule checks a proposed value against the current positions of the inputs it is tied to. The
// same rule serves as the up-down's Changing veto and in Valider.
bool TFmGenererRations::udPDChangingEx(int v)
{
    return AccepterPoidsDebut(v, udPF->Position(), udNBR->Position(), m_borneInf);
}

bool TFmGenererRations::udPFChangingEx(int v)
{
    return AccepterPoidsFin(v, udPD->Position(), udNBR->Position(), m_borneSup);
}

bool TFmGenererRations::udNBRChangingEx(int n)
{
    return AccepterNbRations(n, udPD->Position(), udPF->Position(), m_borneInf, m_borneSup);
}

void TFmGenererRations::EditEnter(QLineEdit* Edit)
{
    int v = 0;
    const bool lu = LireEntierSaisi(Edit->text().toStdString(), v);
    // An unreadable text gives 1 as the shared fallback.
    ValeurPrecedente = lu ? v : 1;
    // Each field keeps its own: a refusal after the focus went on to another
    // field must not give it that field's value. A value its up-down refuses
    // (a refused entry met again) is no value to go back to.
    for (TUpDown* ud : {udNbAnx, udPD, udPF, udGMQ, udNBR, udGMQPreEng, udDureePreEng})
        if (ud->Associe == Edit && lu && v >= ud->Min() && v <= ud->Max())
            m_precedentes[Edit] = v;
}

int TFmGenererRations::ValeurPrecedenteDe(const QLineEdit* Edit) const
{
    const auto it = m_precedentes.find(Edit);
    return it != m_precedentes.end() ? it->second : ValeurPrecedente;
}

bool TFmGenererRations::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // Only focus-in on a line edit is handled, and every event is passed on unchanged.
    if (Evenement->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(Objet))
            EditEnter(e);
    return TFmModale::eventFilter(Objet, Evenement);
}

void TFmGenererRations::RefuserSaisie(QLineEdit* Edit, TUpDown* Ud, const std::function<bool(int)>& Regle, bool Focus)
{
    // The range named is what the input takes now: its up-down's bounds, narrowed
    // by the rule that ties it to the other inputs.
    int min = Ud->Min(), max = Ud->Max();
    // The range is narrowed from both ends to values the rule accepts: with bounds 50..1000 and a
    // rule refusing below 200, the message names 200..1000. The loops stop at min == max even when
    // the rule refuses that value.
    if (Regle) {
        while (min < max && !Regle(min))
            ++min;
        while (max > min && !Regle(max))
            --max;
    }
    // The field's name comes from the label text of its row. Both gain fields share text 32005.
    static const std::pair<QLineEdit* TFmGenererRations::*, int> libelles[] = {
        {&TFmGenererRations::EditNBAnx, 32002}, {&TFmGenererRations::EditPD, 32003},
        {&TFmGenererRations::EditPF, 32004},    {&TFmGenererRations::EditGMQ, 32005},
        {&TFmGenererRations::EditNBR, 32007},   {&TFmGenererRations::edGMQPreEng, 32005},
        {&TFmGenererRations::edDureePreEng, 32012}};
    std::string nom;
    for (const auto& [membre, id] : libelles)
        if (this->*membre == Edit)
            nom = NomDeLibelle(Texte(id));
    const TPlageSaisie plage{nom, double(min), double(max), false, true};
    vx::ui::ui().message(MessageHorsPlage(plage), vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
    // Puts back the field's last accepted value, or the shared ValeurPrecedente when that field
    // never recorded one.
    Edit->setText(entier(ValeurPrecedenteDe(Edit)));
    // Focus returns to the field only for a readable but refused value; unreadable text is
    // restored without moving the focus.
    if (Focus)
        Edit->setFocus();
}

bool TFmGenererRations::Valider(QLineEdit* Edit, TUpDown* Ud, const std::function<bool(int)>& Regle)
{
    // Cleared at the start and set again only on success, so after a refusal it stays false.
    SaisiesValides = false;
    int v = 0;
    if (!LireEntierSaisi(Edit->text().toStdString(), v)) {
        RefuserSaisie(Edit, Ud, Regle, false);
        return false;
    }
    if ((Regle && !Regle(v)) || v < Ud->Min() || v > Ud->Max()) {
        RefuserSaisie(Edit, Ud, Regle, true);
        return false;
    }
    // Rewrites the edit in canonical form and moves the spin box to match.
    Ud->SetPosition(v);
    SaisiesValides = true;
    return true;
}

bool TFmGenererRations::ValiderPoidsDebut()
{
    return Valider(EditPD, udPD, [this](int v) { return udPDChangingEx(v); });
}

bool TFmGenererRations::ValiderPoidsFin()
{
    return Valider(EditPF, udPF, [this](int v) { return udPFChangingEx(v); });
}

bool TFmGenererRations::ValiderNbRations()
{
    return Valider(EditNBR, udNBR, [this](int n) { return udNBRChangingEx(n); });
}

// The gain and the number of animals have no rule tying them to other inputs, only their up-down's
// bounds.
bool TFmGenererRations::ValiderGmq() { return Valider(EditGMQ, udGMQ, {}); }

bool TFmGenererRations::ValiderNbAnimaux() { return Valider(EditNBAnx, udNbAnx, {}); }

void TFmGenererRations::BtValiderClick()
{
    // The checks stop at the first refusal, so the user sees one message at a time, and the later
    // fields are not checked.
    if (!ValiderPoidsDebut() || !ValiderPoidsFin() || !ValiderNbRations() || !ValiderGmq() || !ValiderNbAnimaux())
        return;
    const TEntreesPlan e = Entrees();
    const TPlanEngraissement plan = CalculerPlan(m_courbe, e);
    // A non-zero Refus is the text id of the reason, shown as the message.
    if (plan.Refus != 0) {
        vx::ui::ui().message(Texte(plan.Refus), vx::ui::Error, vx::ui::ButtonOk, Texte(1039));
        return;
    }
    // The chart is hidden and the dialog narrowed before the working page takes the place of the
    // inputs.
    if (EstEditionAlternative()) {
        pnChart->hide();
        setFixedWidth(LargeurSaisies);
    }
    // The progress step count is two per ration plus two for a pre-fattening phase: 5 rations with
    // pre-fattening give 2 × 5 + 2 = 12.
    const int pas = 2 * int(plan.Rations.size()) + (plan.PreEngraissement ? 2 : 0);
    GenererAvecPanneau(*pnPages, *pnSaisies, panneau(), pas, m_dm, m_fenetre, [&](TCreationRations& creation) {
        GenererRationsEngraissement(creation, plan, e, lbMasterRation->text().toStdString());
    });
    // Reached once GenererAvecPanneau returns; the dialog then closes as accepted.
    accept();
}

bool TFmGenererRations::btPrintClick(const QString& FichierPdf)
{
    vx::report::Report rapport;
    // Without the report frame nothing is printed and false is returned.
    if (!ChargerCadreEdition(rapport, "PlanEngraissement.rtm", LangueCode3Anglais))
        return false;
    auto poser = [&rapport](const char* nom, const QString& texte) {
        // A caption is set only when the frame has that component, so a frame without some of them
        // still prints.
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->caption = texte.toStdString();
    };
    poser("ppLbTitre", TexteQt(32013));
    poser("ppRatRef", lbRatRef->text());
    poser("ppStartDate", TexteQt(32001));
    poser("ppNbAnimaux", TexteQt(32002));
    poser("ppStartPoids", TexteQt(32003));
    poser("ppEndPoids", TexteQt(32004));
    poser("ppGMQ1", TexteQt(32005));
    poser("ppDureeTot", TexteQt(32006));
    poser("ppNbRations", TexteQt(32007));
    poser("ppRationsPour", TexteQt(32008));
    poser("ppResRatRef", lbMasterRation->text());
    poser("ppResStartDate", q(vx::dateToShortText(jours(dtpDateDebutRation->date()))));
    poser("ppResNbAnimaux", EditNBAnx->text());
    poser("ppResStartPoids", EditPD->text());
    poser("ppResEndPoids", EditPF->text());
    poser("ppResGMQ1", EditGMQ->text());
    poser("ppResNbRations", EditNBR->text());
    poser("ppResDureeTot", lbDuree->text());
    poser("ppResRationsPour", lbPas->text() + " " + cbType->currentText());
    // The chart drawn into a picture for the report, whether it is in view or not.
    if (vx::report::ReportComponent* image = rapport.component("ppImageChart")) {
        QImage dessin(800, 520, QImage::Format_RGB32);
        dessin.fill(Qt::white);
        // isVisibleTo ignores pnChart's own visibility: the chart is drawn whenever the last
        // preview showed it. Otherwise the picture stays plain white.
        if (Chart->isVisibleTo(pnChart)) {
            QPainter p(&dessin);
            p.setRenderHint(QPainter::Antialiasing);
            QChart* graphe = Chart->chart();
            const QSizeF avant = graphe->size();
            // The chart is resized to the 800 × 520 picture for the render and then given back its
            // size, so the dialog's view is unchanged.
            graphe->resize(dessin.size());
            graphe->scene()->render(&p, QRectF(dessin.rect()), graphe->geometry());
            graphe->resize(avant);
        }
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        dessin.save(&tampon, "PNG");
        // The picture goes into the report as PNG bytes.
        image->pictureData = octets.toStdString();
    }
    return SortieEdition(rapport, this, FichierPdf);
}
