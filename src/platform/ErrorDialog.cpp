#include "platform/ErrorDialog.h"

#include <SDL.h>

#include <vector>

#include "platform/Headless.h"

namespace
{

// The real dialog: an SDL message box. A message box closes on every button,
// so Copy and Clear show it again, as the dialog stays open after them.
class SdlErrorDialog : public ErrorDialogProvider
{
  public:
    int Show(const std::string& text, bool ignoreOffered) override
    {
        if (!Platform_HasDisplay()) return ignoreOffered ? ERRORDLG_IGNORE : ERRORDLG_ABORT;
        SettleWindow();
        std::vector<SDL_MessageBoxButtonData> buttons;
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ERRORDLG_ABORT, "Abort"});
        if (ignoreOffered) buttons.push_back({0, ERRORDLG_IGNORE, "Ignore"});
        buttons.push_back({0, ERRORDLG_COPY, "Copy"});
        buttons.push_back({0, ERRORDLG_CLEAR, "Clear"});
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_ERROR;
        data.title = "Code Error";
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        {
            return ignoreOffered ? ERRORDLG_IGNORE : ERRORDLG_ABORT;
        }
        return pressed;
    }

    void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

  private:
    // Lets the main window finish what it was drawing before the box opens.
    static void SettleWindow()
    {
        for (int i = 0; i < 2; ++i)
        {
            SDL_Delay(100);
            SDL_PumpEvents();
        }
    }
};

SdlErrorDialog s_sdlDialog;
ErrorDialogProvider* s_provider = nullptr;

ErrorDialogProvider& Provider()
{
    return s_provider != nullptr ? *s_provider : s_sdlDialog;
}

} // namespace

void ErrorDialog_SetProvider(ErrorDialogProvider* provider)
{
    s_provider = provider;
}

int ErrorDialog_Run(ErrorFormRecord& form)
{
    for (;;)
    {
        const int button = Provider().Show(form.hasText ? form.text : std::string(" "), form.ignoreOffered);
        switch (button)
        {
        case ERRORDLG_ABORT:
            return 1;
        case ERRORDLG_IGNORE:
            if (form.ignoreOffered) return 0;
            break;
        case ERRORDLG_COPY:
            if (form.hasText) Provider().SetClipboardText(form.text);
            break;
        case ERRORDLG_CLEAR:
            form.text.clear();
            form.hasText = false;
            break;
        default:
            // A dialog that could not answer must not hold the game.
            return form.ignoreOffered ? 0 : 1;
        }
    }
}
