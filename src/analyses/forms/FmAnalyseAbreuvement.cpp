/*
 * Builds a fixed-size modal dialog with three figures: a water need at a temperature chosen in a
 * spin box, the water brought by the ration's feeds, and a final figure derived from both. The
 * constructor lays out the grid, sets the captions and computes the figures once before it
 * connects the spin box, so the labels are filled from the start and each later change of value
 * recomputes them. CalculerAbreuvement takes the feed water from the ration result data and the
 * need from CalculRation, and uses 0.0 for either one when its source is absent.
 */
#include "analyses/forms/FmAnalyseAbreuvement.h"

#include "analyses/Abreuvement.h"
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/forms/TexteQt.h"
#include "ration/DmRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Creates an empty named label owned by parent; its text is set later by TranslateCaptions or
// CalculerAbreuvement.
QLabel* libelle(QWidget* parent, const char* nom)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

// A figure label is right-aligned and bold, with a 48-pixel minimum width so the column keeps its
// width when the text is short. The colour is applied only when a valid one is passed; the
// default-constructed QColor is invalid and leaves the palette as it is.
QLabel* chiffre(QWidget* parent, const char* nom, const QColor& couleur = {})
{
    QLabel* l = libelle(parent, nom);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(48);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (couleur.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, couleur);
        l->setPalette(p);
    }
    return l;
}

} // namespace

TFmAnalyseAbreuvement::TFmAnalyseAbreuvement(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmAnalyseAbreuvement"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    lbTemp = libelle(this, "lbTemp");
    UpDown = new QSpinBox(this);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    // Temperatures run from 5 to 35 and start at 15; QSpinBox keeps any typed value within that
    // range.
    UpDown->setRange(5, 35);
    UpDown->setValue(15);
    UpDown->setAlignment(Qt::AlignRight);
    // findChild returns the line edit that QSpinBox creates for its own text, which is then given
    // the name edTemp.
    edTemp = UpDown->findChild<QLineEdit*>();
    edTemp->setObjectName(QStringLiteral("edTemp"));
    lbBesoins = libelle(this, "lbBesoins");
    lbBesoin = chiffre(this, "lbBesoin");
    lbApports = libelle(this, "lbApports");
    lbApportAliment = chiffre(this, "lbApportAliment");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    lbBesFinaux = libelle(this, "lbBesFinaux");
    // The total and its caption lbBesFinaux end up with the same bold font and colour: chiffre
    // sets them for the total, and the caption gets them by hand just below.
    LbTotal = chiffre(this, "LbTotal", QColor(0, 0, 0x80));
    QFont gras = lbBesFinaux->font();
    gras.setBold(true);
    lbBesFinaux->setFont(gras);
    QPalette marine = lbBesFinaux->palette();
    marine.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lbBesFinaux->setPalette(marine);
    btFermer = new QPushButton(this);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    // Escape closes, as the close button does.
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);

    g->addWidget(lbTemp, 0, 0);
    g->addWidget(UpDown, 0, 1);
    g->addWidget(lbBesoins, 1, 0);
    g->addWidget(lbBesoin, 1, 1);
    g->addWidget(lbApports, 2, 0);
    g->addWidget(lbApportAliment, 2, 1);
    g->addWidget(Bevel1, 3, 0, 1, 2);
    g->addWidget(lbBesFinaux, 4, 0);
    g->addWidget(LbTotal, 4, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(btFermer);
    g->addLayout(boutons, 5, 0, 1, 2);

    FormCreate();
    TranslateCaptions();
    // The figures are computed before valueChanged is connected, so the first display does not
    // wait for a signal.
    CalculerAbreuvement();
    connect(UpDown, &QSpinBox::valueChanged, this, [this] { CalculerAbreuvement(); });
    // The design's client area, grown when a language's captions need more.
    setFixedSize(sizeHint().expandedTo(QSize(231, 147)));
}

void TFmAnalyseAbreuvement::TranslateCaptions()
{
    setWindowTitle(TexteQt(1055));
    lbTemp->setText(TexteQt(15000));
    lbBesoins->setText(TexteQt(15001));
    lbApports->setText(TexteQt(15002));
    lbBesFinaux->setText(TexteQt(15003));
    btFermer->setText(TexteQt(100127));
}

void TFmAnalyseAbreuvement::CalculerAbreuvement()
{
    // Water brought by the feeds of the application's current ration number; 0.0 when the data
    // module, its result file or the application object is missing.
    const double eau =
        DmRation && DmRation->RatFichierResultatRation && RatApp
            ? EauAliments(*DmRation->RatFichierResultatRation, RatApp->NoRation)
            : 0.0;
    // The spin box value is converted by TemperatureBesoin and passed to BesoinEau; without a
    // calculation object the need is 0.0.
    const double besoin = CalculRation ? CalculRation->BesoinEau(TemperatureBesoin(UpDown->value())) : 0.0;
    // The leading :: calls the free function, not this method; it turns both numbers into the
    // three texts that the labels then show unchanged.
    const TextesAbreuvement t = ::CalculerAbreuvement(eau, besoin);
    lbApportAliment->setText(QString::fromStdString(t.ApportAliment));
    lbBesoin->setText(QString::fromStdString(t.Besoin));
    LbTotal->setText(QString::fromStdString(t.Total));
}
