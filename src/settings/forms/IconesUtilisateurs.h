#pragma once
// The pictures of the user screens, drawn here: the rights tree's image list
// (a group and each kind of right) and the user list's icons.
#include <QIcon>

// The rights tree's images, by the index the rights table gives.
inline constexpr int NbIconesDroits = 16;
QIcon IconeDroit(int index);

// A user of the list; the built-in administrator has his own.
QIcon IconeUtilisateur(bool administrateur);
