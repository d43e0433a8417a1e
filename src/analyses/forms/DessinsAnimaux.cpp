#include "analyses/forms/DessinsAnimaux.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Drawings are made on a 585 x 320 board and scaled to the size asked, so the
// labels the window places in its pixels keep their place on the animal.
constexpr double kLargeur = 585, kHauteur = 320;

struct Toile {
    QPixmap pixmap;
    QPainter p;
    explicit Toile(QSize taille) : pixmap(taille)
    {
        pixmap.fill(Qt::white);
        p.begin(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(taille.width() / kLargeur, taille.height() / kHauteur);
    }
};

// The ground the animal stands on.
void sol(QPainter& p, const QRectF& ellipse)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 238, 214));
    p.drawEllipse(ellipse);
}

// One leg from the body down to a hoof.
void patte(QPainter& p, double x, double haut, double bas, double largeur, const QColor& robe)
{
    p.setBrush(robe);
    p.drawRoundedRect(QRectF(x, haut, largeur, bas - haut), 6, 6);
    p.setBrush(QColor(70, 60, 55));
    p.drawRoundedRect(QRectF(x - 1, bas - 8, largeur + 2, 10), 3, 3);
}

// A tail hanging from `a`, its tuft in `touffe`.
void queue(QPainter& p, QPointF a, const QColor& touffe)
{
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(a);
    q.cubicTo(a + QPointF(-23, 28), a + QPointF(-19, 76), a + QPointF(-15, 112));
    p.drawPath(q);
    p.setBrush(touffe);
    p.drawEllipse(QRectF(a + QPointF(-22, 108), QSizeF(14, 20)));
}

// Neck and head in the coat's colour: up from the withers over the poll (a
// curve), down the face to the muzzle, under the jaw (a curve) to the throat.
void tete(QPainter& p, const QColor& robe, const QPointF (&c)[9])
{
    QPainterPath t;
    t.moveTo(c[0]);
    t.cubicTo(c[1], c[2], c[3]);
    t.lineTo(c[4]);
    t.cubicTo(c[5], c[6], c[7]);
    t.lineTo(c[8]);
    t.closeSubpath();
    p.setBrush(robe);
    p.drawPath(t);
}

} // namespace

QPixmap DessinVache(QSize taille)
{
    Toile t(taille);
    QPainter& p = t.p;
    // A long cow: the belly stays above y 196 and no leg stands between x 330 and
    // 495, where the window writes the exported protein under her.
    sol(p, QRectF(150, 262, 420, 36));
    const QColor robe(250, 250, 246), contour(120, 120, 120), tache(170, 170, 178);
    p.setPen(QPen(contour, 2));
    // Legs behind the body.
    patte(p, 215, 160, 280, 22, robe);
    patte(p, 500, 160, 280, 22, robe);
    // Body: a long rounded barrel with a straight back.
    QPainterPath corps;
    corps.moveTo(190, 112);
    corps.cubicTo(210, 86, 490, 84, 530, 98);
    corps.cubicTo(552, 112, 552, 172, 530, 185);
    corps.cubicTo(470, 196, 240, 196, 200, 182);
    corps.cubicTo(178, 166, 176, 130, 190, 112);
    p.setBrush(robe);
    p.drawPath(corps);
    // Patches, kept inside the body.
    p.save();
    p.setClipPath(corps);
    p.setPen(Qt::NoPen);
    p.setBrush(tache);
    p.drawEllipse(QRectF(230, 88, 90, 55));
    p.drawEllipse(QRectF(370, 120, 80, 60));
    p.drawEllipse(QRectF(195, 140, 45, 40));
    p.restore();
    // Legs in front.
    p.setPen(QPen(contour, 2));
    patte(p, 240, 175, 284, 24, robe);
    patte(p, 516, 175, 284, 24, robe);
    // Udder and teats under the hind quarters, before the legs.
    p.setBrush(QColor(246, 200, 200));
    p.drawChord(QRectF(264, 168, 64, 50), 180 * 16, 180 * 16);
    for (double x : {276.0, 292.0, 308.0})
        p.drawRoundedRect(QRectF(x, 212, 7, 12), 3, 3);
    queue(p, {192, 114}, QColor(110, 110, 110));
    // Head and neck, to the right.
    tete(p, robe,
         {{520, 98}, {535, 80}, {550, 74.8}, {562, 77.2}, {581.2, 114.4}, {580, 125.2}, {566.8, 127.6}, {560.8, 120.4},
          {533.2, 121.6}});
    p.setBrush(QColor(246, 206, 206));
    p.drawEllipse(QRectF(566, 108.4, 16.8, 15.6)); // muzzle
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(562, 87.4, 4.2, 4.2)); // eye
    p.setBrush(robe);
    p.drawEllipse(QRectF(544, 73.6, 15.6, 8.4)); // ear
    p.setBrush(QColor(236, 228, 200));
    p.drawPie(QRectF(554.8, 68.8, 10.8, 13.2), 0, 180 * 16); // horn bud
    p.end();
    return t.pixmap;
}

QPixmap DessinTaureau(QSize taille)
{
    Toile t(taille);
    QPainter& p = t.p;
    // A stocky bull low on the right: his back stays below y 164 and his head right
    // of x 470, where the window writes the protein retained in the gain above him;
    // he and his ground stay right of the excreta written at the bottom left.
    sol(p, QRectF(200, 262, 340, 36));
    const QColor robe(236, 214, 178), contour(130, 100, 70);
    p.setPen(QPen(contour, 2));
    patte(p, 272, 210, 282, 26, robe);
    patte(p, 418, 210, 282, 26, robe);
    // A deep body, the hump over the shoulders.
    QPainterPath corps;
    corps.moveTo(255, 180);
    corps.cubicTo(265, 168, 340, 172, 380, 169);
    corps.cubicTo(405, 166, 440, 166, 452, 180);
    corps.cubicTo(466, 198, 462, 222, 446, 230);
    corps.cubicTo(400, 238, 300, 238, 266, 228);
    corps.cubicTo(246, 218, 244, 192, 255, 180);
    p.setBrush(robe);
    p.drawPath(corps);
    patte(p, 292, 222, 284, 28, robe);
    patte(p, 434, 222, 284, 28, robe);
    queue(p, {256, 182}, QColor(150, 110, 80));
    // Short thick neck and broad head, held low.
    tete(p, robe,
         {{448, 182}, {470, 170}, {490, 162}, {505, 168}, {530, 208}, {528, 222}, {506, 226}, {498, 214}, {456, 226}});
    p.setBrush(QColor(226, 190, 170));
    p.drawEllipse(QRectF(505, 198, 28, 26));
    p.setBrush(QColor(60, 50, 40));
    p.drawEllipse(QRectF(496, 176, 6, 6));
    // Horns.
    p.setBrush(QColor(240, 232, 210));
    QPainterPath corne;
    corne.moveTo(484, 168);
    corne.cubicTo(476, 150, 480, 138, 496, 132);
    corne.cubicTo(490, 144, 494, 156, 500, 166);
    corne.closeSubpath();
    p.drawPath(corne);
    p.end();
    return t.pixmap;
}

QPixmap DessinMidi(QSize taille)
{
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(taille.width() / 32.0, taille.height() / 32.0);
    // A drop with a downward arrow: what leaves the animal.
    p.setPen(QPen(QColor(40, 90, 160), 1.5));
    p.setBrush(QColor(150, 200, 240));
    QPainterPath goutte;
    goutte.moveTo(16, 2);
    goutte.cubicTo(22, 12, 28, 18, 16, 30);
    goutte.cubicTo(4, 18, 10, 12, 16, 2);
    p.drawPath(goutte);
    p.setPen(QPen(QColor(20, 50, 110), 2.5));
    p.drawLine(QPointF(16, 11), QPointF(16, 23));
    p.drawLine(QPointF(11, 18), QPointF(16, 23));
    p.drawLine(QPointF(21, 18), QPointF(16, 23));
    return pm;
}
