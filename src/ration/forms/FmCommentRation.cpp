#include "ration/forms/FmCommentRation.h"

#include "core/forms/TexteQt.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

// The stored text, split into the memo's lines.
QString VersMemo(const std::string& stocke)
{
    QString t = QString::fromStdString(stocke);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

// The memo's lines, each ended by CR LF as the workbook keeps them.
std::string DepuisMemo(const QPlainTextEdit& memo)
{
    const QString t = memo.toPlainText();
    if (t.isEmpty())
        return {};
    std::string r;
    for (const QString& ligne : t.split(QLatin1Char('\n')))
        r += ligne.toStdString() + "\r\n";
    return r;
}

} // namespace

TFmCommentRation::TFmCommentRation(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmCommentRation");
    lbCommImpr = new QLabel(this);
    memPrintComment = new QPlainTextEdit(this);
    memPrintComment->setObjectName("memPrintComment");
    lbAutresComm = new QLabel(this);
    memComment = new QPlainTextEdit(this);
    memComment->setObjectName("memComment");
    for (QPlainTextEdit* m : {memPrintComment, memComment})
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btFermer = new QPushButton(this);
    btFermer->setObjectName("btFermer");
    btFermer->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbCommImpr, 0, 0);
    grid->addWidget(memPrintComment, 1, 0);
    grid->addWidget(lbAutresComm, 2, 0);
    grid->addWidget(memComment, 3, 0);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btFermer);
    grid->addLayout(boutons, 4, 0);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    setWindowTitle(TexteQt(1029));
    lbCommImpr->setText(TexteQt(13002));
    lbAutresComm->setText(TexteQt(13003));
    btFermer->setText(TexteQt(100127));
    if (DmRation && DmRation->RatFichierRation->active() && !DmRation->RatFichierRation->isEmpty()) {
        auto& rat = *DmRation->RatFichierRation;
        memPrintComment->setPlainText(VersMemo(rat.fieldByName("RAT_PRINTCOMMENT").asString()));
        memComment->setPlainText(VersMemo(rat.fieldByName("RAT_COMMENT").asString()));
    }
    for (QPlainTextEdit* m : {memPrintComment, memComment})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
            Limiter(m);
            m_modifie = true;
        });
    m_modifie = false;
}

void TFmCommentRation::Limiter(QPlainTextEdit* memo)
{
    const QString t = memo->toPlainText();
    if (t.size() <= LongueurMax)
        return;
    const QSignalBlocker bloque(memo);
    memo->setPlainText(t.left(LongueurMax));
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    memo->setTextCursor(c);
}

void TFmCommentRation::Enregistrer()
{
    if (!m_modifie || !DmRation || !DmRation->RatFichierRation->active() || DmRation->RatFichierRation->isEmpty())
        return;
    m_modifie = false;
    DmRation->MarquerRationModifiee();
    auto& rat = *DmRation->RatFichierRation;
    if (!rat.isEditing() && !rat.edit())
        return;
    rat.fieldByName("RAT_PRINTCOMMENT").setAsString(DepuisMemo(*memPrintComment));
    rat.fieldByName("RAT_COMMENT").setAsString(DepuisMemo(*memComment));
    if (!rat.post())
        rat.cancel();
}

void TFmCommentRation::done(int r)
{
    Enregistrer();
    TFmModale::done(r);
}

void TFmCommentRation::closeEvent(QCloseEvent* event)
{
    TFmModale::closeEvent(event);
    if (event->isAccepted())
        Enregistrer();
}
