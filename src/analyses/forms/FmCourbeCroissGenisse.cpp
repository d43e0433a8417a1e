#include "analyses/forms/FmCourbeCroissGenisse.h"

#include "analyses/CourbeGenisse.h"
#include "analyses/CreationRations.h"
#include "analyses/forms/PanneauTravail.h"
#include "core/RatApplication.h"
#include "core/forms/TexteQt.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStackedWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

bool entier(const QLineEdit* e, int& v) { return vx::tryStrToInt(e->text().trimmed().toStdString(), v); }

} // namespace

TfmCourbeCroissGenisse::TfmCourbeCroissGenisse(QWidget* parent, TDmRation& Dm, IServicesFenetrePrincipale& Fenetre)
    : QDialog(parent), m_dm(Dm), m_fenetre(Fenetre)
{
    setObjectName("fmCourbeCroissGenisse");
    setWindowTitle(TexteSansRaccourci(1104));
    m_initialisation = true;
    CreerControles();
    CreerGraphe();

    // Proposed values first, each retained field copied from its proposal.
    const bool rapide = RatApp && GenisseCroissanceRapide(RatApp->TypeRation);
    const std::pair<QLineEdit*, QLineEdit*> paires[] = {{edPoidsNaissProp, edPoidsNaiss},
                                                        {edPoids6MoisProp, edPoids6Mois},
                                                        {edPoidsAuVelageProp, edPoidsAuVelage},
                                                        {edAgeAuVelageProp, edAgeAuVelage},
                                                        {edGMQIAVelageProp, edGMQIAVelage}};
    const char* valeurs[] = {"45", rapide ? "220" : "250", "650", rapide ? "24" : "30", rapide ? "750" : "700"};
    for (std::size_t i = 0; i < std::size(paires); ++i) {
        paires[i].first->setText(valeurs[i]);
        paires[i].second->setText(valeurs[i]);
    }
    CalculerGmq0a6();
    CalculerAgeIA();
    CalculerPoidsIA();
    m_initialisation = false;
    ActualiserCourbeGenisse();
    RemplirTypesRation();
}

TfmCourbeCroissGenisse::~TfmCourbeCroissGenisse() = default;

PanneauTravail TfmCourbeCroissGenisse::panneau()
{
    return {pnWorking, lbRation, lbPoids, lbGMQ, pnStatus, ProgressBar, Animation};
}

void TfmCourbeCroissGenisse::CreerControles()
{
    auto* racine = new QHBoxLayout(this);
    pnPages = new QStackedWidget(this);
    pnPages->setObjectName("pnPages");
    pnPages->setFixedWidth(430);
    racine->addWidget(pnPages);

    pnSaisies = new QWidget(pnPages);
    pnSaisies->setObjectName("pnSaisies");
    auto* g = new QGridLayout(pnSaisies);
    int ligne = 0;
    auto* propose = new QLabel(QStringLiteral("Proposé"), pnSaisies);
    auto* retenu = new QLabel(QStringLiteral("Retenu"), pnSaisies);
    QFont gras = propose->font();
    gras.setBold(true);
    propose->setFont(gras);
    retenu->setFont(gras);
    g->addWidget(propose, ligne, 1, Qt::AlignHCenter);
    g->addWidget(retenu, ligne++, 2, Qt::AlignHCenter);

    auto boite = [this](const char* nom, bool lecture) {
        auto* e = new QLineEdit(pnSaisies);
        e->setObjectName(nom);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(70);
        e->setReadOnly(lecture);
        if (lecture)
            e->setBackgroundRole(QPalette::Button);
        return e;
    };
    // A row of proposed and retained values, or of a derived value only.
    auto rangee = [&](int id, QLineEdit*& prop, const char* nomProp, QLineEdit*& ret, const char* nomRet) {
        g->addWidget(new QLabel(TexteQt(id), pnSaisies), ligne, 0);
        if (nomProp) {
            prop = boite(nomProp, true);
            g->addWidget(prop, ligne, 1);
        }
        ret = boite(nomRet, !nomProp);
        g->addWidget(ret, ligne++, 2);
    };
    QLineEdit* aucun = nullptr;
    rangee(36000, edPoidsNaissProp, "edPoidsNaissProp", edPoidsNaiss, "edPoidsNaiss");
    rangee(36001, edPoids6MoisProp, "edPoids6MoisProp", edPoids6Mois, "edPoids6Mois");
    rangee(36004, aucun, nullptr, edGMQ0a6, "edGMQ0a6");
    rangee(36003, edPoidsAuVelageProp, "edPoidsAuVelageProp", edPoidsAuVelage, "edPoidsAuVelage");
    rangee(36008, edAgeAuVelageProp, "edAgeAuVelageProp", edAgeAuVelage, "edAgeAuVelage");
    rangee(36007, aucun, nullptr, edAgeIA, "edAgeIA");
    rangee(36006, edGMQIAVelageProp, "edGMQIAVelageProp", edGMQIAVelage, "edGMQIAVelage");
    rangee(36002, aucun, nullptr, edPoidsaIA, "edPoidsaIA");
    rangee(36005, aucun, nullptr, edGMQ6aIA, "edGMQ6aIA");

    auto compteur = [&](int id, QLineEdit*& edit, const char* nom, QSpinBox*& ud, const char* nomUd) {
        g->addWidget(new QLabel(TexteQt(id), pnSaisies), ligne, 0);
        edit = boite(nom, true);
        edit->setText(QStringLiteral("2"));
        ud = new QSpinBox(pnSaisies);
        ud->setObjectName(nomUd);
        ud->setRange(0, 5);
        ud->setValue(2);
        ud->setFixedWidth(50);
        g->addWidget(edit, ligne, 1);
        g->addWidget(ud, ligne++, 2);
        connect(ud, &QSpinBox::valueChanged, this, [edit](int v) { edit->setText(QString::number(v)); });
    };
    compteur(36009, edNbRat6aIA, "edNbRat6aIA", UpDown1, "UpDown1");
    compteur(36010, edNbRatIAaVel, "edNbRatIAaVel", UpDown2, "UpDown2");

    Libellecb = new QLabel(pnSaisies);
    Libellecb->setObjectName("Libellecb");
    cbTypeRat = new QComboBox(pnSaisies);
    cbTypeRat->setObjectName("cbTypeRat");
    g->addWidget(Libellecb, ligne, 0);
    g->addWidget(cbTypeRat, ligne++, 1, 1, 2);
    g->setRowStretch(ligne++, 1);
    auto* boutons = new QHBoxLayout;
    btOK = new QPushButton(QStringLiteral("OK"), pnSaisies);
    btOK->setObjectName("btOK");
    btGenererPlan = new QPushButton(TexteQt(100125), pnSaisies);
    btGenererPlan->setObjectName("btGenererPlan");
    boutons->addStretch();
    boutons->addWidget(btOK);
    boutons->addWidget(btGenererPlan);
    g->addLayout(boutons, ligne, 0, 1, 3);
    pnPages->addWidget(pnSaisies);

    CreerPanneauTravail(pnPages, panneau());
    pnPages->addWidget(pnWorking);

    connect(edPoidsNaiss, &QLineEdit::textChanged, this, [this] {
        CalculerGmq0a6();
        ActualiserCourbeGenisse();
    });
    connect(edPoids6Mois, &QLineEdit::textChanged, this, [this] {
        CalculerGmq0a6();
        CalculerGmq6aIA();
        ActualiserCourbeGenisse();
    });
    connect(edAgeAuVelage, &QLineEdit::textChanged, this, [this] {
        CalculerAgeIA();
        ActualiserCourbeGenisse();
    });
    for (QLineEdit* e : {edPoidsAuVelage, edGMQIAVelage})
        connect(e, &QLineEdit::textChanged, this, [this] {
            CalculerPoidsIA();
            ActualiserCourbeGenisse();
        });
    for (QLineEdit* e : {edAgeIA, edPoidsaIA})
        connect(e, &QLineEdit::textChanged, this, [this] {
            CalculerGmq6aIA();
            ActualiserCourbeGenisse();
        });
    for (QLineEdit* e : {edNbRat6aIA, edNbRatIAaVel})
        connect(e, &QLineEdit::textChanged, this, [this] { ActualiserCourbeGenisse(); });
    for (QPushButton* b : {btOK, btGenererPlan})
        connect(b, &QPushButton::clicked, this, [this] { btOKClick(); });
}

void TfmCourbeCroissGenisse::CreerGraphe()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(TexteQt(36011));
    Series1 = new QScatterSeries(chart);
    Series1->setObjectName("Series1");
    Series1->setMarkerSize(9);
    Series2 = new QLineSeries(chart);
    Series2->setObjectName("Series2");
    chart->addSeries(Series2);
    chart->addSeries(Series1);
    AxeBas = new QValueAxis(chart);
    AxeBas->setTitleText(TexteQt(36013));
    AxeBas->setLabelFormat("%.0f");
    AxeGauche = new QValueAxis(chart);
    AxeGauche->setTitleText(TexteQt(36012));
    AxeGauche->setLabelFormat("%.0f");
    chart->addAxis(AxeBas, Qt::AlignBottom);
    chart->addAxis(AxeGauche, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(Series1), static_cast<QAbstractSeries*>(Series2)}) {
        s->attachAxis(AxeBas);
        s->attachAxis(AxeGauche);
    }
    Chart = new QChartView(chart, this);
    Chart->setObjectName("Chart");
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumSize(460, 420);
    layout()->addWidget(Chart);
}

void TfmCourbeCroissGenisse::RemplirTypesRation()
{
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p || !p->active())
        return;
    int choisi = -1;
    p->SetParamFilter(true, false, 140, "PAR_NUM");
    if (p->locate("PAR_ID", vx::Variant(std::string("ENVRATLOT"))))
        for (; !p->eof() && p->fieldByName("PAR_ID").asString() == "ENVRATLOT"; p->next()) {
            const std::string code = p->fieldByName("PAR_FORMULE").asString();
            cbTypeRat->addItem(q(Traductor ? Traductor->TraduireTexte(code) : code));
            CodesTypeRat.push_back(code);
            const std::string nom = p->fieldByName("PAR_NOMLONG").asString();
            if (!nom.empty()) {
                choisi = cbTypeRat->count() - 1;
                Libellecb->setText(q(Traductor ? Traductor->TraduireTexte(nom) : nom));
            }
        }
    p->ResetParamFilter();
    cbTypeRat->setCurrentIndex(choisi);
}

void TfmCourbeCroissGenisse::CalculerGmq0a6() { edGMQ0a6->setText(q(::CalculerGmq0a6(s(edPoidsNaiss), s(edPoids6Mois)))); }

void TfmCourbeCroissGenisse::CalculerAgeIA() { edAgeIA->setText(q(::CalculerAgeIA(s(edAgeAuVelage)))); }

void TfmCourbeCroissGenisse::CalculerPoidsIA()
{
    edPoidsaIA->setText(q(::CalculerPoidsIA(s(edPoidsAuVelage), s(edGMQIAVelage))));
}

void TfmCourbeCroissGenisse::CalculerGmq6aIA()
{
    if (edPoidsaIA->text().isEmpty() || edAgeIA->text().isEmpty()) {
        edGMQ6aIA->setText(TexteIncalculable);
        return;
    }
    edGMQ6aIA->setText(q(::CalculerGmq6aIA(s(edPoidsaIA), s(edPoids6Mois), s(edAgeIA))));
}

bool TfmCourbeCroissGenisse::LireValeurs(TValeursGenisse& v) const
{
    return entier(edNbRat6aIA, v.NbIA) && entier(edNbRatIAaVel, v.NbVel) && entier(edPoidsNaiss, v.PoidsNaiss)
        && entier(edPoids6Mois, v.Poids6Mois) && entier(edPoidsaIA, v.PoidsIA)
        && entier(edPoidsAuVelage, v.PoidsVelage) && entier(edAgeIA, v.AgeIA) && entier(edAgeAuVelage, v.AgeVelage)
        && entier(edGMQ6aIA, v.Gmq6aIA) && entier(edGMQIAVelage, v.GmqIAVelage);
}

void TfmCourbeCroissGenisse::ActualiserCourbeGenisse()
{
    if (m_initialisation)
        return;
    Series1->clear();
    Series2->clear();
    TValeursGenisse v;
    if (!LireValeurs(v))
        return;
    const TSeriesGenisse series = SeriesGenisse(v);
    if (series.Rations.empty())
        return;
    QList<QPointF> points, mois;
    for (const TPointGenisse& p : series.Rations)
        points.append({p.Age, p.Poids});
    for (const TPointGenisse& p : series.Mois)
        mois.append({p.Age, p.Poids});
    Series1->replace(points);
    Series2->replace(mois);
    AxeBas->setRange(0, series.AgeMax);
    AxeGauche->setRange(0, series.PoidsMax);
}

void TfmCourbeCroissGenisse::btOKClick()
{
    TValeursGenisse v;
    if (!LireValeurs(v)) {
        vx::ui::ui().message(Texte(TexteRefusIncalculable), vx::ui::Error, vx::ui::ButtonOk, Texte(1104));
        return;
    }
    if (const int refus = RefusPlanGenisse(v)) {
        vx::ui::ui().message(Texte(refus), vx::ui::Error, vx::ui::ButtonOk, Texte(1104));
        return;
    }
    const int option = cbTypeRat->currentIndex();
    if (option < 0 || option >= int(CodesTypeRat.size())) {
        vx::ui::ui().message(Texte(TexteRefusTypeLot), vx::ui::Error, vx::ui::ButtonOk, Texte(1104));
        return;
    }
    const std::vector<TRationGenisse> rations = RationsGenisse(v);
    GenererAvecPanneau(*pnPages, *pnSaisies, panneau(), 2 * int(rations.size()), m_dm, m_fenetre,
                       [&](TCreationRations& creation) {
                           GenererRationsGenisse(creation, rations, CodesTypeRat[std::size_t(option)]);
                       });
    accept();
}
