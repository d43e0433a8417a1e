#pragma once
// For a scope, the first notice (a box with only OK, or an error box) reaches
// the user and the ones after it are dropped; questions pass as they are. A
// computation that calls a checking routine many times then tells once.
#include "platform/ui/UiPort.h"

class TUnSeulMessage final : public vx::ui::UiPort {
public:
    TUnSeulMessage() : m_suivant(vx::ui::ui()), m_installe(*this) {}
    int message(const std::string& text, int type, int buttons, const std::string& title) override
    {
        if ((buttons & ~vx::ui::ButtonOk) != 0)
            return m_suivant.message(text, type, buttons, title);
        if (m_montres++ == 0)
            return m_suivant.message(text, type, buttons, title);
        return vx::ui::ResultOk;
    }
    void errorBox(const std::string& text) override
    {
        if (m_montres++ == 0)
            m_suivant.errorBox(text);
    }
    void setBusy(bool busy) override { m_suivant.setBusy(busy); }
    void setStatusText(int panel, const std::string& text) override { m_suivant.setStatusText(panel, text); }
    void processEvents() override { m_suivant.processEvents(); }
    void progressShow(const std::string& caption) override { m_suivant.progressShow(caption); }
    void progressSet(int position) override { m_suivant.progressSet(position); }
    void progressHide() override { m_suivant.progressHide(); }
    std::optional<std::string> askOpenFile(const vx::ui::FileDialogRequest& r) override
    {
        return m_suivant.askOpenFile(r);
    }
    std::optional<std::string> askSaveFile(const vx::ui::FileDialogRequest& r) override
    {
        return m_suivant.askSaveFile(r);
    }
    std::optional<std::string> askText(const vx::ui::TextPromptRequest& r) override { return m_suivant.askText(r); }
    bool openFolder(const std::string& folder) override { return m_suivant.openFolder(folder); }
    vx::ui::KeyboardState keyboardState() override { return m_suivant.keyboardState(); }
    // Notices asked for so far, shown or dropped.
    int Demandes() const { return m_montres; }

private:
    vx::ui::UiPort& m_suivant;
    vx::ui::ScopedUi m_installe;
    int m_montres = 0;
};
