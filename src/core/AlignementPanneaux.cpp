#include "core/AlignementPanneaux.h"

#include <algorithm>

EtenduePanneaux AlignerPanneaux(std::vector<RectPanneau>& panneaux, int largeurConteneur)
{
    EtenduePanneaux e;
    e.LargeurUtile = 0;
    const RectPanneau* q = nullptr;
    for (auto& p : panneaux) {
        if (!q) {
            p.Left = 0;
            p.Top = 0;
        } else if (p.Width < largeurConteneur - q->Left - q->Width) {
            p.Top = q->Top;
            p.Left = q->Left + q->Width;
        } else {
            p.Top = q->Top + q->Height;
            p.Left = 0;
        }
        e.HauteurUtile = std::max(e.HauteurUtile, p.Top + p.Height);
        e.LargeurUtile = std::max(e.LargeurUtile, p.Left + p.Width);
        q = &p;
    }
    e.LargeurUtile += 1;
    return e;
}

int GaucheCentree(int largeurPanneau, int largeurLibelle)
{
    return (largeurPanneau - largeurLibelle) / 2; // C++ division truncates toward zero
}
