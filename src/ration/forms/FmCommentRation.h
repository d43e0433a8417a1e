#pragma once
// The current ration's two comments: the one printed with the ration and a
// further one kept with it. Written back, with the ration stamped, only when
// one of them changed.
#include "core/forms/FmModale.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFmCommentRation : public TFmModale {
public:
    explicit TFmCommentRation(QWidget* parent = nullptr);

    QLabel* lbCommImpr;
    QPlainTextEdit* memPrintComment;
    QLabel* lbAutresComm;
    QPlainTextEdit* memComment;
    QPushButton* btFermer;

    bool Modifie() const { return m_modifie; }
    // Each comment holds at most this many characters.
    static constexpr int LongueurMax = 255;
    // Close, OK or Cancel: the comments are kept when changed.
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Enregistrer();
    void Limiter(QPlainTextEdit* memo);
    bool m_modifie = false;
};
