#pragma once
// The text ids of the main window's visible texts, by control name. The window
// fetches every text from the translation table, so the whole frame follows the
// chosen language. Its file dialogs are described in core/DialoguesFichiers.h.
#include <span>
#include <string_view>

struct LibelleControle {
    std::string_view Controle;
    int Id = 0;
    bool Bulle = false; // the text is the control's hint (buttons), not its caption
};

// Every caption and hint the frame translates, in menu order.
std::span<const LibelleControle> LibellesFenetrePrincipale();

