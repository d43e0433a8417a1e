#include "settings/forms/FmAbout.h"

#include "core/RatApplication.h"
#include "core/ResVersion.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "settings/VersionsFichiers.h"
#include "settings/forms/FmVersionsFichiers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFmAbout::TFmAbout(QWidget* parent)
    : TFmAbout(parent, RatApp ? RatApp->LibelleVersion : std::string(), TResVersion().VersionRelease)
{
}

TFmAbout::TFmAbout(QWidget* parent, const std::string& libelleVersion, std::uint16_t release) : TFmModale(parent)
{
    setObjectName("FmAbout");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Not translated: the program's name.
    setWindowTitle(QStringLiteral("À propos de Velantix"));

    lbVersion = new QLabel(QString::fromStdString(libelleVersion), this);
    lbVersion->setObjectName("lbVersion");
    lbVersion->setAlignment(Qt::AlignCenter);
    lbVersion->setCursor(Qt::PointingHandCursor);
    // The click that opens the file versions is said where the pointer rests.
    constexpr int kIdIndiceVersions = 109730;
    lbVersion->setToolTip(TexteQt(kIdIndiceVersions));
    lbVersion->installEventFilter(this);
    QFont grand = lbVersion->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.4);
    grand.setBold(true);
    lbVersion->setFont(grand);

    lbDiffusable = new QLabel(QStringLiteral("Version de test et qualification\nNON DIFFUSABLE"), this);
    lbDiffusable->setObjectName("lbDiffusable");
    lbDiffusable->setAlignment(Qt::AlignCenter);
    QFont gras = lbDiffusable->font();
    gras.setBold(true);
    lbDiffusable->setFont(gras);
    lbDiffusable->setVisible(AvertissementNonDiffusable(release));

    btConnecter = new QPushButton(QStringLiteral("&Ok"), this);
    btConnecter->setObjectName("btConnecter");
    btConnecter->setDefault(true);
    connect(btConnecter, &QPushButton::clicked, this, &QDialog::accept);

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 20, 24, 16);
    racine->setSpacing(14);
    racine->addWidget(lbVersion);
    racine->addWidget(lbDiffusable);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btConnecter);
    boutons->addStretch();
    racine->addLayout(boutons);
    setMinimumWidth(320);

    FormCreate();
}

void TFmAbout::lbVersionClick()
{
    TFmVersionsFichiers* fiche = nullptr;
    AfficherDialogueModal(fiche);
}

bool TFmAbout::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == lbVersion && evenement->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton) {
        lbVersionClick();
        return true;
    }
    return TFmModale::eventFilter(objet, evenement);
}
