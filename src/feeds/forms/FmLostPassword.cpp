#include "feeds/forms/FmLostPassword.h"

#include "core/forms/TexteQt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

#include <random>

TFmLostPassword::TFmLostPassword(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmLostPassword");
    lbCode = new QLabel(this);
    lbCodeActivation = new QLabel(this);
    lbCodeActivation->setObjectName("lbCodeActivation");
    lbCodeActivation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbUnlock = new QLabel(this);
    auto* cles = new QHBoxLayout;
    QLineEdit** boxes[] = {&edCle1, &edCle2, &edCle3, &edCle4};
    int i = 1;
    for (QLineEdit** b : boxes) {
        *b = new QLineEdit(this);
        (*b)->setObjectName(QStringLiteral("edCle%1").arg(i++));
        (*b)->setMaxLength(4);
        QLineEdit* box = *b;
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = box->cursorPosition();
                box->setText(t.toUpper());
                box->setCursorPosition(pos);
            }
            edCleChange(box);
        });
        cles->addWidget(box);
    }
    btValider = new QPushButton(this);
    btValider->setObjectName("btValider");
    btFermer = new QPushButton(this);
    btFermer->setObjectName("btFermer");
    LabelPwd = new QLabel(this);
    LabelPwd->setVisible(false);
    lbMotDePasse = new QLabel(this);
    lbMotDePasse->setObjectName("lbMotDePasse");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbCode, 0, 0);
    grid->addWidget(lbCodeActivation, 1, 0);
    grid->addWidget(lbUnlock, 2, 0);
    grid->addLayout(cles, 3, 0);
    grid->addWidget(LabelPwd, 4, 0);
    grid->addWidget(lbMotDePasse, 5, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btValider);
    buttons->addWidget(btFermer);
    grid->addLayout(buttons, 6, 0);

    connect(btValider, &QPushButton::clicked, this, &TFmLostPassword::btValiderClick);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate
    FormCreate();
    setWindowTitle(TexteQt(29000));
    lbCode->setText(TexteQt(29001));
    lbUnlock->setText(TexteQt(29002));
    btValider->setText(TexteQt(100135));
    btFermer->setText(TexteQt(100127));
    LabelPwd->setText(TexteQt(29003));
}

void TFmLostPassword::PreparerCodeATransmettre(const std::string& MotDePasse)
{
    std::mt19937 alea(std::random_device{}() ^ unsigned(QTime::currentTime().msecsSinceStartOfDay()));
    const QTime now = QTime::currentTime();
    const int tirage = int(alea() % 100);
    PreparerCodeATransmettre(MotDePasse, DefiMotDePasse{now.hour(), now.minute(), now.second(), tirage});
}

void TFmLostPassword::PreparerCodeATransmettre(const std::string& MotDePasse, const DefiMotDePasse& Defi)
{
    m_motDePasse = MotDePasse;
    m_defi = Defi;
    lbCodeActivation->setText(QString::fromStdString(CodeATransmettre(Defi)));
    m_essais = 0;
}

void TFmLostPassword::edCleChange(QLineEdit* box)
{
    if (box->text().size() >= box->maxLength())
        focusNextChild();
}

void TFmLostPassword::btValiderClick()
{
    ++m_essais;
    const std::string code =
        (edCle1->text() + edCle2->text() + edCle3->text() + edCle4->text()).toStdString();
    if (CodeDeblocageValide(m_defi, code)) {
        lbMotDePasse->setText(QString::fromStdString(m_motDePasse));
        LabelPwd->setVisible(true);
        return;
    }
    if (m_essais >= 3)
        close();
}
