#include "core/forms/GrapheMeter.h"

#include "core/GrapheMeterZones.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Pixel height of a font's characters (the old platform's |Font.Height|).
int hauteurPolice(const QFont& f) { return QFontInfo(f).pixelSize(); }

int rnd(double x) { return ArrondiPixel(x); }

QFont petitePolice(int points)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    return f;
}

// Draws a text whose top-left corner is (x, y).
void texteEnHaut(QPainter& p, int x, int y, const QString& t)
{
    p.drawText(x, y + QFontMetrics(p.font()).ascent(), t);
}

// The values that carry a tick: every zone start, the end of the last zone and
// a used recommendation (drawn last).
std::vector<double> graduations(const ZonesJauge& z)
{
    std::vector<double> v;
    for (const auto& zone : z.Zones)
        v.push_back(zone.Debut);
    if (!z.Zones.empty())
        v.push_back(z.Zones.back().Fin);
    return v;
}

// Tick labels that would touch one already placed are left out, so close
// values never print over each other; the recommendation's is placed first.
struct PlacesLibelles {
    std::vector<QRect> prises;
    bool prendre(const QRect& r)
    {
        const QRect large = r.adjusted(-2, 0, 2, 0);
        for (const QRect& p : prises)
            if (p.intersects(large))
                return false;
        prises.push_back(r);
        return true;
    }
};

} // namespace

QColor CouleurBGR(unsigned int bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The linear layout, shared by the control and its print image.
struct TGrapheMeter::Lineaire {
    int largeur = 0, hauteur = 0;
    int marge = 0;
    int y0 = 0;
    int barre = 0;
    int graduation = 0;
    int hautLibelles = 0;
    QFont fontLibelles;
    QColor fondLibelles;
    int demiBase = 0;    // half the arrow's base
    int hauteurFleche = 0;
    QFont fontValeur;
    int hautValeur = 0;
};

TGrapheMeter::TGrapheMeter(QWidget* parent)
    : QWidget(parent), m_couleurTitre(CouleurBGR(0x800000)), m_couleurFond(CouleurBGR(0xDCFFFF)),
      m_titre(QStringLiteral("Titre")), m_formatDonnees(QStringLiteral("0.0")), m_zones(std::make_unique<ZonesJauge>())
{
    m_fontTitre = QApplication::font();
    m_fontTitre.setBold(true);
    m_fontTitre.setUnderline(true);
    m_fontGraduation = petitePolice(7);
    m_fontValeur = petitePolice(7);
    resize(400, 114);
}

TGrapheMeter::~TGrapheMeter() = default;

template <class T>
void TGrapheMeter::changer(T& membre, const T& valeur)
{
    if (membre == valeur)
        return;
    membre = valeur;
    update();
}

void TGrapheMeter::SetFontTitre(const QFont& f) { changer(m_fontTitre, f); }
void TGrapheMeter::SetCouleurTitre(const QColor& c) { changer(m_couleurTitre, c); }
void TGrapheMeter::SetFontGraduation(const QFont& f) { changer(m_fontGraduation, f); }
void TGrapheMeter::SetFontValeur(const QFont& f) { changer(m_fontValeur, f); }
void TGrapheMeter::SetCouleurFond(const QColor& c) { changer(m_couleurFond, c); }
void TGrapheMeter::SetGraduationHeight(int v) { changer(m_graduationHeight, v); }
void TGrapheMeter::SetEpaisseurIndicateur(int v) { changer(m_epaisseur, v); }
void TGrapheMeter::SetTailleFleche(int v) { changer(m_tailleFleche, v); }
void TGrapheMeter::SetData_AxeMin(const QString& v) { changer(m_axeMin, v); }
void TGrapheMeter::SetData_Carence(const QString& v) { changer(m_carence, v); }
void TGrapheMeter::SetData_NormaleMin(const QString& v) { changer(m_normaleMin, v); }
void TGrapheMeter::SetData_Recommandation(const QString& v) { changer(m_recommandation, v); }
void TGrapheMeter::SetData_NormaleMax(const QString& v) { changer(m_normaleMax, v); }
void TGrapheMeter::SetData_Toxicite(const QString& v) { changer(m_toxicite, v); }
void TGrapheMeter::SetData_AxeMax(const QString& v) { changer(m_axeMaxTexte, v); }
void TGrapheMeter::SetData_Valeur(const QString& v) { changer(m_valeur, v); }
void TGrapheMeter::SetTitre(const QString& v) { changer(m_titre, v); }
void TGrapheMeter::SetAlignementTitre(TAlignementTitre v) { changer(m_alignementTitre, v); }
void TGrapheMeter::SetAspect(TGrapheMeterAspect v) { changer(m_aspect, v); }
void TGrapheMeter::SetBorderStyle(TBevelStyle v) { changer(m_borderStyle, v); }
void TGrapheMeter::SetEchelle(TGrapheMeterScale v) { changer(m_echelle, v); }
void TGrapheMeter::SetFormatDonnees(const QString& v) { changer(m_formatDonnees, v); }
void TGrapheMeter::SetYellowToGray(bool v) { changer(m_yellowToGray, v); }

bool TGrapheMeter::CalculerZones()
{
    DonneesJauge d;
    d.AxeMin = m_axeMin.toStdString();
    d.Carence = m_carence.toStdString();
    d.NormaleMin = m_normaleMin.toStdString();
    d.Recommandation = m_recommandation.toStdString();
    d.NormaleMax = m_normaleMax.toStdString();
    d.Toxicite = m_toxicite.toStdString();
    d.AxeMax = m_axeMaxTexte.toStdString();
    d.Valeur = m_valeur.toStdString();
    return ::CalculerZones(d, m_yellowToGray, *m_zones);
}

QColor TGrapheMeter::Couleur(CouleurJauge c) const
{
    switch (c) {
    case CouleurJauge::Rouge: return CouleurBGR(0x0D0DD5);
    case CouleurJauge::Jaune: return CouleurBGR(0x20EEEC);
    case CouleurJauge::Vert: return CouleurBGR(0x3ACE3A);
    case CouleurJauge::Gris: return CouleurBGR(0x808080);
    case CouleurJauge::FondBouton: break;
    }
    return QApplication::palette().color(QPalette::Button);
}

QColor TGrapheMeter::CouleurFleche() const { return Couleur(m_zones->CouleurFleche); }

int TGrapheMeter::PositionX(double v) const
{
    return PositionXJauge(v, m_zones->AxeMin, m_zones->AxeMax, m_echelle == TGrapheMeterScale::Logarithmique,
                          m_largeur, m_marge);
}

double TGrapheMeter::Angle(double v) const
{
    return AngleJauge(v, m_zones->AxeMin, m_zones->AxeMax, m_echelle == TGrapheMeterScale::Logarithmique);
}

QString TGrapheMeter::formater(double v) const
{
    return QString::fromStdString(vx::formatFloat(m_formatDonnees.toStdString(), v));
}

QString TGrapheMeter::texteValeur() const
{
    const ZonesJauge& z = *m_zones;
    // Words, never a bare "?": a value the ration's feeds do not give is no fault.
    if (!z.ValeurPresente)
        return QString::fromStdString(Traductor ? Texte(100290) : std::string("non renseigné"));
    return QString::fromStdString(TexteValeurJauge(z.Valeur, z.AxeMin, z.AxeMax, m_formatDonnees.toStdString()));
}

QString TGrapheMeter::TexteValeur()
{
    if (!CalculerZones())
        return {};
    return texteValeur();
}

// ---- painting ----

void TGrapheMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), m_couleurFond);
    // One-pixel bevel.
    const QColor gris = CouleurBGR(0x808080);
    const bool releve = m_borderStyle == TBevelStyle::Raised;
    p.setPen(releve ? Qt::white : gris);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(releve ? gris : Qt::white);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);

    if (!CalculerZones()) {
        dessinerImpossible(p);
    } else if (m_aspect == TGrapheMeterAspect::Lineaire) {
        Lineaire l;
        l.largeur = w;
        l.hauteur = h;
        l.marge = 2 * QFontMetrics(m_fontGraduation).horizontalAdvance(formater(m_zones->AxeMax));
        const int enTete = rnd(1.5 * hauteurPolice(m_fontTitre)) + rnd(1.5 * hauteurPolice(m_fontGraduation));
        l.y0 = enTete + rnd(1.5 * m_graduationHeight) + 10;
        l.barre = m_epaisseur;
        l.graduation = m_graduationHeight;
        l.fontLibelles = m_fontGraduation;
        l.hautLibelles = enTete - hauteurPolice(m_fontGraduation) + 10;
        l.fondLibelles = m_couleurFond;
        l.demiBase = m_tailleFleche / 2;
        l.hauteurFleche = m_tailleFleche;
        l.fontValeur = m_fontValeur;
        l.hautValeur = l.y0 + m_epaisseur + rnd(1.5 * m_tailleFleche);
        dessinerLineaire(p, l);
    } else {
        dessinerCirculaire(p);
    }

    // Title last.
    p.setFont(m_fontTitre);
    p.setPen(m_zones->ValeurPresente ? m_couleurTitre : gris);
    const QFontMetrics fm(m_fontTitre);
    const int ht = fm.height();
    const int x = m_alignementTitre == TAlignementTitre::AuCentre ? (w - fm.horizontalAdvance(m_titre)) / 2 : ht / 2;
    texteEnHaut(p, x, ht / 2, m_titre);
}

void TGrapheMeter::dessinerImpossible(QPainter& p)
{
    const QRect r = rect().adjusted(1, 1, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(CouleurBGR(0x808080), Qt::BDiagPattern));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    QFont f = QApplication::font();
    f.setPointSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::red);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Unable to draw"));
}

void TGrapheMeter::dessinerLineaire(QPainter& p, const Lineaire& l)
{
    const ZonesJauge& z = *m_zones;
    m_largeur = l.largeur;
    m_marge = l.marge;
    const QColor trait = z.ValeurPresente ? QColor(Qt::black) : CouleurBGR(0x808080);
    // Zones.
    p.setPen(trait);
    for (const auto& zone : z.Zones) {
        const int x1 = PositionX(zone.Debut), x2 = PositionX(zone.Fin) + 1;
        p.setBrush(Couleur(zone.Couleur));
        p.drawRect(x1, l.y0, x2 - x1 - 1, l.barre - 1);
    }
    p.setBrush(Qt::NoBrush);
    // Ticks and their labels.
    std::vector<double> ticks = graduations(z);
    if (z.RecommandationUtilisee)
        ticks.push_back(z.Recommandation);
    for (double t : ticks) {
        const int x = PositionX(t);
        p.drawLine(x, l.y0, x, l.y0 - l.graduation);
    }
    p.setFont(l.fontLibelles);
    const QFontMetrics fl(l.fontLibelles);
    QFont gras = l.fontLibelles;
    gras.setBold(true);
    const QFontMetrics fg(gras);
    PlacesLibelles places;
    if (z.RecommandationUtilisee) {
        const QString s = formater(z.Recommandation);
        places.prendre(QRect(PositionX(z.Recommandation) - fg.horizontalAdvance(s) / 2, l.hautLibelles,
                             fg.horizontalAdvance(s), fg.height()));
    }
    for (double t : graduations(z)) {
        const QString s = formater(t);
        const int x = PositionX(t) - fl.horizontalAdvance(s) / 2;
        if (places.prendre(QRect(x, l.hautLibelles, fl.horizontalAdvance(s), fl.height())))
            texteEnHaut(p, x, l.hautLibelles, s);
    }
    if (z.RecommandationUtilisee) {
        p.setFont(gras);
        const QString s = formater(z.Recommandation);
        const int x = PositionX(z.Recommandation) - fg.horizontalAdvance(s) / 2;
        p.fillRect(QRect(x, l.hautLibelles, fg.horizontalAdvance(s), fg.height()), l.fondLibelles);
        p.setPen(z.ValeurPresente ? CouleurBGR(0x800000) : trait);
        texteEnHaut(p, x, l.hautLibelles, s);
        p.setPen(trait);
    }
    // "Log" in the bottom right corner.
    if (m_echelle == TGrapheMeterScale::Logarithmique) {
        p.setFont(l.fontLibelles);
        const QString log = QStringLiteral("Log");
        texteEnHaut(p, l.largeur - fl.height() - fl.horizontalAdvance(log), l.hauteur - fl.height() - 2, log);
    }
    // Arrow and value.
    p.setFont(l.fontValeur);
    const QFontMetrics fv(l.fontValeur);
    if (z.ValeurPresente) {
        const int x = PositionX(BornerJauge(z.Valeur, z.AxeMin, z.AxeMax));
        const int pointe = l.y0 + l.barre;
        const QPoint fleche[3] = {{x, pointe}, {x - l.demiBase, pointe + l.hauteurFleche},
                                  {x + l.demiBase, pointe + l.hauteurFleche}};
        p.setPen(trait);
        p.setBrush(CouleurFleche());
        p.drawPolygon(fleche, 3);
        p.setBrush(Qt::NoBrush);
        const QString s = texteValeur();
        // Centred on the arrow, kept whole inside the drawing.
        const int gauche = std::clamp(x - fv.horizontalAdvance(s) / 2, 0, std::max(0, l.largeur - fv.horizontalAdvance(s)));
        texteEnHaut(p, gauche, l.hautValeur, s);
    } else {
        const QString s = texteValeur();
        texteEnHaut(p, (l.largeur - fv.horizontalAdvance(s)) / 2, l.hautValeur, s);
    }
}

void TGrapheMeter::dessinerCirculaire(QPainter& p)
{
    const ZonesJauge& z = *m_zones;
    const int w = width(), h = height();
    const QFontMetrics fg(m_fontGraduation);
    const int m = w / 6;
    const int cx = w / 2;
    const int cy = h - 2 * fg.height();
    const int r = cx - m;
    const QColor trait = z.ValeurPresente ? QColor(Qt::black) : CouleurBGR(0x808080);
    auto point = [&](double rayon, double angle) {
        const PointJauge pt = PointSurCadran(cx, cy, rayon, angle);
        return QPoint(pt.x, pt.y);
    };
    p.setRenderHint(QPainter::Antialiasing, true);
    // Zones: slices from the end of each zone counter-clockwise to its start.
    p.setPen(trait);
    const QRectF cercle(cx - r, cy - r, 2.0 * r, 2.0 * r);
    for (const auto& zone : z.Zones) {
        const double debut = Angle(zone.Debut), fin = Angle(zone.Fin);
        if (point(r, debut) == point(r, fin))
            continue;
        p.setBrush(Couleur(zone.Couleur));
        p.drawPie(cercle, rnd((270.0 - fin) * 16), rnd((fin - debut) * 16));
    }
    const int interieur = r - m_epaisseur;
    p.setBrush(m_couleurFond);
    p.drawPie(QRectF(cx - interieur, cy - interieur, 2.0 * interieur, 2.0 * interieur), 0, 180 * 16);
    p.setBrush(Qt::NoBrush);
    // Ticks and labels.
    std::vector<double> ticks = graduations(z);
    if (z.RecommandationUtilisee)
        ticks.push_back(z.Recommandation);
    for (double t : ticks)
        p.drawLine(point(r, Angle(t)), point(r + m_graduationHeight, Angle(t)));
    p.setFont(m_fontGraduation);
    const int rLibelle = r + m_epaisseur + m_graduationHeight + 1;
    auto cadre = [&](double t, const QFontMetrics& f) {
        const QString s = formater(t);
        const QPoint c = point(rLibelle, Angle(t));
        return QRect(c.x() - f.horizontalAdvance(s) / 2, c.y() - f.height() / 2, f.horizontalAdvance(s), f.height());
    };
    QFont gras = m_fontGraduation;
    gras.setBold(true);
    const QFontMetrics fGras(gras);
    PlacesLibelles places;
    if (z.RecommandationUtilisee)
        places.prendre(cadre(z.Recommandation, fGras));
    for (double t : graduations(z)) {
        const QRect r = cadre(t, fg);
        if (places.prendre(r))
            texteEnHaut(p, r.x(), r.y(), formater(t));
    }
    if (z.RecommandationUtilisee) {
        p.setFont(gras);
        p.setPen(z.ValeurPresente ? CouleurBGR(0x800000) : trait);
        const QRect r = cadre(z.Recommandation, fGras);
        texteEnHaut(p, r.x(), r.y(), formater(z.Recommandation));
        p.setPen(trait);
    }
    if (m_echelle == TGrapheMeterScale::Logarithmique) {
        p.setFont(m_fontGraduation);
        const QString log = QStringLiteral("Log");
        texteEnHaut(p, w - fg.height() - fg.horizontalAdvance(log), h - fg.height() - 2, log);
    }
    // Arrow, needle, hub and value.
    p.setFont(m_fontValeur);
    const QFontMetrics fv(m_fontValeur);
    const QString valeur = texteValeur();
    if (z.ValeurPresente) {
        const double v = BornerJauge(z.Valeur, z.AxeMin, z.AxeMax);
        const double a = Angle(v);
        const int t = m_tailleFleche;
        const QPoint fleche[3] = {point(r - m_epaisseur - 1, a), point(r - t - m_epaisseur, a - t / 3),
                                  point(r - t - m_epaisseur, a + t / 3)};
        p.setBrush(CouleurFleche());
        p.drawPolygon(fleche, 3);
        p.drawLine(point(r / 3, a), point(r - m_epaisseur - t, a));
        p.drawEllipse(QPoint(cx, cy), t / 3, t / 3);
        p.setBrush(Qt::NoBrush);
    }
    texteEnHaut(p, cx - fv.horizontalAdvance(valeur) / 2, cy - m_tailleFleche - fv.height() / 2, valeur);
}

QImage TGrapheMeter::CreerBitmap()
{
    QImage image(700, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!CalculerZones())
        return image;
    QPainter p(&image);
    Lineaire l;
    l.largeur = 700;
    l.hauteur = 100;
    l.fontLibelles = m_fontValeur;
    l.fontLibelles.setPointSize(8);
    l.marge = 2 * QFontMetrics(l.fontLibelles).horizontalAdvance(QStringLiteral("XXXX.XX"));
    l.y0 = rnd(1.5 * hauteurPolice(l.fontLibelles)) + 18;
    l.barre = 12;
    l.graduation = 10;
    l.hautLibelles = rnd(1.5 * hauteurPolice(m_fontGraduation)) - hauteurPolice(l.fontLibelles) + 10;
    l.fondLibelles = Qt::white;
    l.demiBase = 10;
    l.hauteurFleche = 20;
    l.fontValeur = m_fontValeur;
    l.fontValeur.setPointSize(16);
    l.hautValeur = l.y0 + 36;
    dessinerLineaire(p, l);
    return image;
}
