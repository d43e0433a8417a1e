#pragma once
// The pictures of the losses window, drawn by the program: a dairy cow, a
// bull and the small excretion mark that follows the animal.
#include <QPixmap>
#include <QSize>

QPixmap DessinVache(QSize taille);
QPixmap DessinTaureau(QSize taille);
QPixmap DessinMidi(QSize taille);
