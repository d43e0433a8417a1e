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

void sol(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 238, 214));
    p.drawEllipse(QRectF(70, 262, 440, 36));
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
    sol(p);
    const QColor robe(250, 250, 246), contour(120, 120, 120), tache(170, 170, 178);
    p.setPen(QPen(contour, 2));
    // Legs behind the body.
    patte(p, 175, 170, 280, 22, robe);
    patte(p, 390, 170, 280, 22, robe);
    // Body: a long rounded barrel with a straight back.
    QPainterPath corps;
    corps.moveTo(150, 110);
    corps.cubicTo(170, 82, 400, 80, 440, 96);
    corps.cubicTo(462, 110, 462, 190, 440, 205);
    corps.cubicTo(380, 218, 200, 218, 160, 200);
    corps.cubicTo(138, 182, 136, 130, 150, 110);
    p.setBrush(robe);
    p.drawPath(corps);
    // Patches, kept inside the body.
    p.save();
    p.setClipPath(corps);
    p.setPen(Qt::NoPen);
    p.setBrush(tache);
    p.drawEllipse(QRectF(190, 86, 90, 55));
    p.drawEllipse(QRectF(320, 120, 80, 60));
    p.drawEllipse(QRectF(150, 150, 50, 45));
    p.restore();
    // Front legs.
    p.setPen(QPen(contour, 2));
    patte(p, 200, 185, 284, 24, robe);
    patte(p, 412, 185, 284, 24, robe);
    // Udder and teats under the hind quarters.
    p.setBrush(QColor(246, 200, 200));
    p.drawChord(QRectF(312, 186, 72, 56), 180 * 16, 180 * 16);
    for (double x : {326.0, 344.0, 362.0})
        p.drawRoundedRect(QRectF(x, 236, 7, 12), 3, 3);
    queue(p, {152, 112}, QColor(110, 110, 110));
    // Head and neck, to the right.
    tete(p, robe,
         {{430, 100}, {455, 70}, {480, 62}, {500, 66}, {532, 128}, {530, 146}, {508, 150}, {498, 138}, {452, 140}});
    p.setBrush(QColor(246, 206, 206));
    p.drawEllipse(QRectF(508, 118, 28, 26)); // muzzle
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(500, 84, 7, 7)); // eye
    p.setBrush(robe);
    p.drawEllipse(QRectF(470, 58, 26, 14)); // ear
    p.setBrush(QColor(236, 228, 200));
    p.drawPie(QRectF(488, 50, 18, 22), 0, 180 * 16); // horn bud
    p.end();
    return t.pixmap;
}

QPixmap DessinTaureau(QSize taille)
{
    Toile t(taille);
    QPainter& p = t.p;
    sol(p);
    const QColor robe(236, 214, 178), contour(130, 100, 70);
    p.setPen(QPen(contour, 2));
    patte(p, 180, 170, 280, 28, robe);
    patte(p, 380, 170, 280, 28, robe);
    // A deep, heavy body, the hump over the shoulders.
    QPainterPath corps;
    corps.moveTo(150, 120);
    corps.cubicTo(160, 88, 300, 84, 360, 76);
    corps.cubicTo(400, 60, 440, 66, 452, 96);
    corps.cubicTo(470, 140, 462, 200, 440, 214);
    corps.cubicTo(380, 226, 200, 224, 162, 206);
    corps.cubicTo(138, 188, 138, 140, 150, 120);
    p.setBrush(robe);
    p.drawPath(corps);
    patte(p, 206, 190, 284, 30, robe);
    patte(p, 404, 190, 284, 30, robe);
    queue(p, {152, 122}, QColor(150, 110, 80));
    // Short thick neck and broad head, lower than the cow's.
    tete(p, robe,
         {{440, 92}, {470, 80}, {500, 84}, {512, 96}, {536, 150}, {534, 168}, {510, 172}, {500, 160}, {452, 170}});
    p.setBrush(QColor(226, 190, 170));
    p.drawEllipse(QRectF(510, 140, 30, 28));
    p.setBrush(QColor(60, 50, 40));
    p.drawEllipse(QRectF(500, 108, 7, 7));
    // Horns.
    p.setBrush(QColor(240, 232, 210));
    QPainterPath corne;
    corne.moveTo(482, 90);
    corne.cubicTo(470, 70, 474, 58, 490, 52);
    corne.cubicTo(484, 64, 488, 76, 496, 88);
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
