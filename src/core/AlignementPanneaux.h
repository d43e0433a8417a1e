#pragma once
// How a container flows its result panels left to right in rows, worked out
// without a window.
#include <vector>

struct RectPanneau {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const RectPanneau&, const RectPanneau&) = default;
};

struct EtenduePanneaux {
    int HauteurUtile = 0; // largest bottom edge
    int LargeurUtile = 1; // largest right edge + 1
};

// Places the panels (their Width and Height given, Left and Top set here) in a
// container of the given width: a panel stays on the previous one's row only
// when its width is strictly less than the room left there; otherwise it starts
// a row below the previous panel.
EtenduePanneaux AlignerPanneaux(std::vector<RectPanneau>& panneaux, int largeurConteneur);

// Left of a label of width w centred in a panel of width W: (W - w) div 2,
// truncated toward zero.
int GaucheCentree(int largeurPanneau, int largeurLibelle);
