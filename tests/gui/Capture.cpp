#include "Capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Timers and deferred layouts run before the picture.
void laisserDessiner()
{
    QCoreApplication::processEvents();
    QTest::qWait(300);
}

} // namespace

const char* dossierCaptures() { return std::getenv("VELANTIX_CAPTURE"); }

QString fichierCapture(const QString& nom) { return QString("%1/%2").arg(QString::fromLocal8Bit(dossierCaptures()), nom); }

void capturer(QWidget* w, const QString& nom)
{
    if (!dossierCaptures())
        return;
    laisserDessiner();
    EXPECT_TRUE(w->grab().save(fichierCapture(nom))) << nom.toStdString();
}

void capturerEcran(QWidget* w, const QString& nom)
{
    if (!dossierCaptures())
        return;
    w->move(20, 20);
    w->show();
    w->raise();
    laisserDessiner();
    const QPixmap ecran = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(ecran.copy(w->frameGeometry().adjusted(-10, -10, 10, 10)).save(fichierCapture(nom))) << nom.toStdString();
}

bool capturerToutEcran(const QString& nom)
{
    if (!dossierCaptures())
        return false;
    laisserDessiner();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(fichierCapture(nom));
}

void capturerAvecTitre(QWidget* w, const QString& nom)
{
    if (!dossierCaptures())
        return;
    QCoreApplication::processEvents();
    const QPixmap corps = w->grab();
    QPixmap image(corps.width(), corps.height() + 24);
    image.fill(QColor(40, 70, 120));
    QPainter peintre(&image);
    peintre.setPen(Qt::white);
    peintre.drawText(QRect(8, 0, corps.width() - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    peintre.drawPixmap(0, 24, corps);
    peintre.end();
    EXPECT_TRUE(image.save(fichierCapture(nom))) << nom.toStdString();
}

void capturerPdf(const std::string& pdf, const std::string& nom, int dpi)
{
    if (const char* dossier = dossierCaptures())
        std::system(("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' '" + dossier + "/" + nom + "'")
                        .c_str());
}

void copierCapture(const std::string& fichier, const std::string& nom)
{
    if (const char* dossier = dossierCaptures())
        std::filesystem::copy_file(fichier, std::string(dossier) + "/" + nom,
                                   std::filesystem::copy_options::overwrite_existing);
}
