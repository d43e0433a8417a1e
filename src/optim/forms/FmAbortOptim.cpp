#include "optim/forms/FmAbortOptim.h"

#include "core/forms/TexteQt.h"
#include "platform/text/NumberFormat.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

TFmAbortOptim::TFmAbortOptim(QWidget* parent) : TFmInitiale(parent)
{
    setObjectName(QStringLiteral("FmAbortOptim"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(180, 79);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel1"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setGeometry(0, 0, 180, 79);
    lbInfo = new QLabel(Panel);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setGeometry(8, 8, 164, 14);
    Progress = new QProgressBar(Panel);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(8, 24, 161, 16);
    Progress->setTextVisible(false);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    btAbort = new QPushButton(Panel);
    btAbort->setObjectName(QStringLiteral("btAbort"));
    btAbort->setGeometry(53, 47, 75, 25);
    QObject::connect(btAbort, &QPushButton::clicked, this, [this] { btAbortClick(); });
    FormCreate();
    TraduireLibelles();
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
}

void TFmAbortOptim::TraduireLibelles()
{
    lbInfo->setText(TexteQt(22000));
    btAbort->setText(TexteQt(100126));
    AjusterLargeur();
}

void TFmAbortOptim::AjusterLargeur()
{
    const int texte = lbInfo->fontMetrics().horizontalAdvance(lbInfo->text());
    const int largeur = std::max(180, texte + 16);
    if (largeur <= width())
        return;
    const QPoint centre = geometry().center();
    setFixedSize(largeur, 79);
    Panel->setGeometry(0, 0, largeur, 79);
    lbInfo->setGeometry(8, 8, largeur - 16, lbInfo->height());
    Progress->setGeometry(8, 24, largeur - 19, 16);
    btAbort->move((largeur - btAbort->width()) / 2, 47);
    move(centre - rect().center());
}

void TFmAbortOptim::btAbortClick()
{
    m_annulation = true;
    hide();
}

void TFmAbortOptim::Montrer(int Maximum, const std::string& TexteBouton)
{
    Progress->setRange(0, std::max(Maximum, 1));
    Progress->setValue(0);
    if (!TexteBouton.empty())
        btAbort->setText(QString::fromStdString(TexteBouton));
    show();
    raise();
    QCoreApplication::processEvents();
}

void TFmAbortOptim::Avancer()
{
    if (Progress->value() < Progress->maximum())
        Progress->setValue(Progress->value() + 1);
    QCoreApplication::processEvents();
}

void TFmAbortOptim::AfficherQuantite(double Q)
{
    lbInfo->setText(TexteQt(22001) + u' ' + QString::fromStdString(vx::formatFloat("0.00", Q)) + u' '
                    + TexteQt(22002));
    AjusterLargeur();
    Avancer();
}

void TFmAbortOptim::AfficherMeilleure()
{
    lbInfo->setText(TexteQt(22003));
    AjusterLargeur();
    QCoreApplication::processEvents();
}
