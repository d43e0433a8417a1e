#include "settings/forms/IconesUtilisateurs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Drawn at twice the size on a 16-unit grid, sharp on a high-density screen too.
QPixmap toile(int cote)
{
    QPixmap p(cote * 2, cote * 2);
    p.fill(Qt::transparent);
    p.setDevicePixelRatio(2.0);
    return p;
}

void dossier(QPainter& g, bool ouvert)
{
    const QColor bord(120, 85, 20);
    g.setPen(QPen(bord, 0.8));
    g.setBrush(QColor(225, 175, 55));
    g.drawRect(QRectF(1.5, 3.5, 5.5, 2));
    g.drawRect(QRectF(1.5, 4.5, 13, 9.5));
    if (ouvert) {
        QPainterPath devant;
        devant.moveTo(1.5, 14);
        devant.lineTo(4.5, 7.5);
        devant.lineTo(15.5, 7.5);
        devant.lineTo(14.5, 14);
        devant.closeSubpath();
        g.setBrush(QColor(250, 215, 110));
        g.drawPath(devant);
    }
}

void page(QPainter& g)
{
    QPainterPath p;
    p.moveTo(3.5, 1.5);
    p.lineTo(10.5, 1.5);
    p.lineTo(13.5, 4.5);
    p.lineTo(13.5, 14.5);
    p.lineTo(3.5, 14.5);
    p.closeSubpath();
    g.setPen(QPen(QColor(70, 70, 70), 0.8));
    g.setBrush(Qt::white);
    g.drawPath(p);
    g.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    g.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void personne(QPainter& g, QPointF centre, double echelle, const QColor& couleur)
{
    g.setPen(QPen(couleur.darker(160), 0.8));
    g.setBrush(couleur);
    g.drawEllipse(QPointF(centre.x(), centre.y() - 3.2 * echelle), 2.4 * echelle, 2.4 * echelle);
    QPainterPath buste;
    buste.moveTo(centre.x() - 4.5 * echelle, centre.y() + 5 * echelle);
    buste.cubicTo(centre.x() - 4.5 * echelle, centre.y() - 0.5 * echelle, centre.x() + 4.5 * echelle,
                  centre.y() - 0.5 * echelle, centre.x() + 4.5 * echelle, centre.y() + 5 * echelle);
    buste.closeSubpath();
    g.drawPath(buste);
}

void fleche(QPainter& g, QPointF de, QPointF a, const QColor& couleur)
{
    g.setPen(QPen(couleur, 1.8, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(de, a);
    const QPointF d = (a - de) / std::hypot(a.x() - de.x(), a.y() - de.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath pointe;
    pointe.moveTo(a + d * 1.5);
    pointe.lineTo(a - d * 2.5 + n * 3);
    pointe.lineTo(a - d * 2.5 - n * 3);
    pointe.closeSubpath();
    g.setPen(Qt::NoPen);
    g.setBrush(couleur);
    g.drawPath(pointe);
}

void dessinerDroit(QPainter& g, int index)
{
    switch (index) {
    case 0: // a group
        dossier(g, false);
        break;
    case 1: { // options: a cog
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(90, 100, 120));
        for (int i = 0; i < 8; ++i) {
            g.save();
            g.translate(8, 8);
            g.rotate(i * 45);
            g.drawRect(QRectF(-1.3, -7.2, 2.6, 3));
            g.restore();
        }
        g.drawEllipse(QPointF(8, 8), 5.2, 5.2);
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    }
    case 2: // user management: two people
        personne(g, QPointF(10.5, 8.5), 0.85, QColor(120, 150, 200));
        personne(g, QPointF(6, 10), 0.95, QColor(70, 120, 190));
        break;
    case 3: // one user
        personne(g, QPointF(8, 9.5), 1.1, QColor(70, 120, 190));
        break;
    case 4: { // print-out: a printer
        g.setPen(QPen(QColor(60, 60, 60), 0.8));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(4.5, 1.5, 7, 5));
        g.setBrush(QColor(150, 155, 165));
        g.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.2, 1.2);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(4.5, 9.5, 7, 5));
        g.setPen(QPen(QColor(80, 80, 80), 0.7));
        g.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
        g.drawLine(QPointF(6, 13), QPointF(10, 13));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(60, 190, 70));
        g.drawEllipse(QPointF(12.3, 7.5), 0.8, 0.8);
        break;
    }
    case 5: { // password: a key
        const QColor or_(200, 150, 20);
        g.setPen(QPen(or_.darker(150), 0.8));
        g.setBrush(or_);
        g.drawEllipse(QPointF(5, 8), 3.6, 3.6);
        g.drawRect(QRectF(8, 7, 7, 2));
        g.drawRect(QRectF(11.5, 9, 1.6, 2.5));
        g.drawRect(QRectF(13.4, 9, 1.6, 1.8));
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(4.3, 8), 1.2, 1.2);
        break;
    }
    case 6: { // grid layout: a table
        g.setPen(QPen(QColor(60, 80, 110), 0.8));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(1.5, 2.5, 13, 11));
        g.setBrush(QColor(120, 160, 220));
        g.drawRect(QRectF(1.5, 2.5, 13, 3));
        for (double x : {5.8, 10.2})
            g.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
        for (double y : {8.2, 10.9})
            g.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        break;
    }
    case 7: { // calculation parameters: sliders
        g.setPen(QPen(QColor(80, 80, 80), 1.2));
        for (double y : {4.0, 8.0, 12.0})
            g.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        g.setPen(QPen(QColor(40, 90, 40), 0.8));
        g.setBrush(QColor(90, 180, 90));
        g.drawRect(QRectF(9, 2, 3, 4));
        g.drawRect(QRectF(3, 6, 3, 4));
        g.drawRect(QRectF(7, 10, 3, 4));
        break;
    }
    case 8: // import: an arrow into a tray
    case 9: { // export: an arrow out of it
        g.setPen(QPen(QColor(70, 70, 70), 1.2));
        g.setBrush(Qt::NoBrush);
        QPainterPath bac;
        bac.moveTo(1.5, 9.5);
        bac.lineTo(1.5, 14.5);
        bac.lineTo(14.5, 14.5);
        bac.lineTo(14.5, 9.5);
        g.drawPath(bac);
        if (index == 8)
            fleche(g, QPointF(8, 1.5), QPointF(8, 9.5), QColor(40, 140, 60));
        else
            fleche(g, QPointF(8, 11.5), QPointF(8, 3), QColor(200, 90, 30));
        break;
    }
    case 10: { // advanced functions: a wrench
        g.setRenderHint(QPainter::Antialiasing);
        g.save();
        g.translate(8, 8);
        g.rotate(45);
        g.setPen(QPen(QColor(70, 70, 80), 0.8));
        g.setBrush(QColor(150, 155, 170));
        g.drawRoundedRect(QRectF(-1.4, -2, 2.8, 9.5), 1, 1);
        QPainterPath tete;
        tete.addEllipse(QPointF(0, -4), 3.6, 3.6);
        QPainterPath encoche;
        encoche.addRect(QRectF(-1.2, -8, 2.4, 4.5));
        g.drawPath(tete.subtracted(encoche));
        g.restore();
        break;
    }
    case 11: // new file: a page and a star
        page(g);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(240, 190, 20));
        {
            QPainterPath etoile;
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 1.6 : 4.0;
                const double a = -M_PI / 2 + i * M_PI / 5;
                const QPointF p(11.5 + r * std::cos(a), 11.5 + r * std::sin(a));
                i ? etoile.lineTo(p) : etoile.moveTo(p);
            }
            etoile.closeSubpath();
            g.drawPath(etoile);
        }
        break;
    case 12: { // feed editing: a pencil
        g.save();
        g.translate(8, 8);
        g.rotate(45);
        g.setPen(QPen(QColor(90, 70, 30), 0.7));
        g.setBrush(QColor(245, 200, 60));
        g.drawRect(QRectF(-1.8, -7, 3.6, 10));
        g.setBrush(QColor(230, 130, 140));
        g.drawRect(QRectF(-1.8, -7.5, 3.6, 2));
        QPainterPath pointe;
        pointe.moveTo(-1.8, 3);
        pointe.lineTo(1.8, 3);
        pointe.lineTo(0, 7);
        pointe.closeSubpath();
        g.setBrush(QColor(240, 220, 180));
        g.drawPath(pointe);
        g.restore();
        break;
    }
    case 13: // reserved: an empty dashed square
        g.setPen(QPen(QColor(140, 140, 140), 1.0, Qt::DashLine));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        break;
    case 14: // opening a file: an open folder
        dossier(g, true);
        break;
    case 15: { // prices and margins: a coin
        g.setPen(QPen(QColor(150, 110, 10), 0.9));
        g.setBrush(QColor(245, 200, 50));
        g.drawEllipse(QPointF(8, 8), 6.3, 6.3);
        g.drawEllipse(QPointF(8, 8), 4.6, 4.6);
        QFont f;
        f.setPixelSize(7);
        f.setBold(true);
        g.setFont(f);
        g.setPen(QColor(130, 90, 0));
        g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("\u20AC"));
        break;
    }
    default:
        break;
    }
}

} // namespace

QIcon IconeDroit(int index)
{
    QPixmap p = toile(16);
    {
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        dessinerDroit(g, index);
    }
    QIcon icone(p);
    // A group opened shows an open folder.
    if (index == 0) {
        QPixmap ouvert = toile(16);
        QPainter g(&ouvert);
        g.setRenderHint(QPainter::Antialiasing);
        dossier(g, true);
        g.end();
        icone.addPixmap(ouvert, QIcon::Normal, QIcon::On);
    }
    return icone;
}

QIcon IconeUtilisateur(bool administrateur)
{
    QPixmap p = toile(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(2, 2);
    personne(g, QPointF(8, 9.5), 1.15, administrateur ? QColor(190, 90, 60) : QColor(70, 120, 190));
    if (administrateur) {
        // A key on the shoulder: he holds every right.
        g.save();
        g.translate(9.5, 10);
        g.scale(0.42, 0.42);
        dessinerDroit(g, 5);
        g.restore();
    }
    g.end();
    return QIcon(p);
}
