#include "core/forms/FmChargement.h"

#include "core/Traductor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TFmChargement::TFmChargement(QWidget* parent)
    : vx::qt::ProgressWindow(parent)
{
    setObjectName(QStringLiteral("FmChargement"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("         "));
    setFixedSize(393, 53);
    lbChargement = new QLabel(QStringLiteral("Chargement"), this);
    lbChargement->setObjectName(QStringLiteral("lbChargement"));
    lbChargement->setGeometry(7, 7, 379, 18);
    pbChargement = new QProgressBar(this);
    pbChargement->setObjectName(QStringLiteral("pbChargement"));
    pbChargement->setGeometry(7, 30, 379, 11);
    pbChargement->setRange(0, 10000);
    pbChargement->setTextVisible(false);
    // FormCreate
    if (Traductor)
        lbChargement->setText(QString::fromStdString(Traductor->Traduire(100167)));
    pbChargement->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFmChargement::setLabel(const QString& text)
{
    lbChargement->setText(text);
}

void TFmChargement::setPosition(int position)
{
    pbChargement->setValue(std::clamp(position, 0, 10000));
}

int TFmChargement::position() const
{
    return pbChargement->value();
}
