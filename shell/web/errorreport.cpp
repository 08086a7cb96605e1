#include "shell/web/errorreport.h"

#include <emscripten.h>

// The dialog's own keys and mouse, wherever the focus is while it is open: Escape and the close box mean
// Cancel; Enter anywhere but on a button means OK, the default button; a click beside the dialog
// leaves the focus where it is.
EM_JS(void, kruhyMakeDialog, (int dialog, int backdrop, int ok, int cancel, int close, PageEvent* okChosen,
                              PageEvent* cancelChosen), {
    const elements = Module.kruhyElements;
    const box = elements[dialog];
    box.kruhyBackdrop = elements[backdrop];
    box.kruhyDisabled = [];
    elements[ok].addEventListener("click", () => _kruhyDispatch(okChosen));
    elements[cancel].addEventListener("click", () => _kruhyDispatch(cancelChosen));
    elements[close].addEventListener("click", () => _kruhyDispatch(cancelChosen));
    box.addEventListener("cancel", event => {
        event.preventDefault();
        _kruhyDispatch(cancelChosen);
    });
    document.addEventListener("keydown", event => {
        if (!box.open)
            return;
        if (event.key === "Escape") {
            event.preventDefault();
            _kruhyDispatch(cancelChosen);
        } else if (event.key === "Enter" && !(event.target instanceof HTMLButtonElement)) {
            event.preventDefault();
            _kruhyDispatch(okChosen);
        }
    });
    document.addEventListener("mousedown", event => {
        if (box.open && (event.target === box || event.target === box.kruhyBackdrop))
            event.preventDefault();
    });
});

// The dialog opens over the page with the focus on its default button, and a clear backdrop between
// them takes the pointer. Then every control beside it is disabled, as a desktop's window is behind its
// modal dialog: it takes no input, and screen readers still find it where it was. Were it taken out of their view instead, as a modal dialog of the page
// takes the rest of the page, a screen reader that was at the control just activated would lose its
// place, and read only the button, not the dialog; and a live region would be read again when it comes
// back.
EM_JS(void, kruhyShowDialog, (int dialog, int focused), {
    const box = Module.kruhyElements[dialog];
    if (box.open)
        return;
    box.kruhyBackdrop.hidden = false;
    box.show();
    Module.kruhyElements[focused].focus();
    box.kruhyDisabled = Array.from(document.querySelectorAll("button:enabled, input:enabled"))
        .filter(control => !box.contains(control));
    for (const control of box.kruhyDisabled)
        control.disabled = true;
});

EM_JS(void, kruhyCloseDialog, (int dialog), {
    const box = Module.kruhyElements[dialog];
    for (const control of box.kruhyDisabled)
        control.disabled = false;
    box.kruhyDisabled = [];
    box.close();
    box.kruhyBackdrop.hidden = true;
});

ErrorReport::ErrorReport()
    : m_okChosen([this] { answer(true); })
    , m_cancelChosen([this] { answer(false); })
{
    const int backdrop = page::createElement(0, "div", "report-backdrop");
    page::setAttribute(backdrop, "hidden", "");
    m_dialog = page::createElement(0, "dialog", "report");
    page::setAttribute(m_dialog, "role", "alertdialog");
    page::setAttribute(m_dialog, "aria-modal", "true");
    page::setAttribute(m_dialog, "aria-labelledby", "report-title");
    page::setAttribute(m_dialog, "aria-describedby", "report-text");
    const int bar = page::createElement(m_dialog, "div", "report-bar");
    m_title = page::createElement(bar, "span", "report-title");
    page::setAttribute(m_title, "id", "report-title");
    const int close = page::createElement(bar, "button", "report-close");
    page::setAttribute(close, "type", "button");
    page::setAttribute(close, "tabindex", "-1");
    page::setAttribute(close, "aria-label", "Zavrieť");
    page::setText(close, "\u00d7");
    const int body = page::createElement(m_dialog, "div", "report-body");
    const int icon = page::createElement(body, "div", "report-icon");
    page::setAttribute(icon, "aria-hidden", "true");
    m_text = page::createElement(body, "div", "report-text");
    page::setAttribute(m_text, "id", "report-text");
    const int buttons = page::createElement(m_dialog, "div", "report-buttons");
    m_ok = page::createElement(buttons, "button", "report-button report-default");
    page::setAttribute(m_ok, "type", "button");
    page::setText(m_ok, "OK");
    const int cancel = page::createElement(buttons, "button", "report-button");
    page::setAttribute(cancel, "type", "button");
    page::setText(cancel, "Cancel");
    kruhyMakeDialog(m_dialog, backdrop, m_ok, cancel, close, &m_okChosen, &m_cancelChosen);
}

void ErrorReport::show(const std::string& title, const std::string& text, std::function<void(bool)> answered)
{
    m_answered = std::move(answered);
    m_focusBefore = page::focusedElement();
    page::setText(m_title, title);
    page::setText(m_text, text);
    kruhyShowDialog(m_dialog, m_ok);
}

// OK gives the focus back to the control that had it before the dialog.
void ErrorReport::answer(bool ignore)
{
    if (!m_answered)
        return;
    hide();
    if (ignore && m_focusBefore > 0)
        page::focus(m_focusBefore);
    auto answered = std::move(m_answered);
    m_answered = nullptr;
    answered(ignore);
}

void ErrorReport::close()
{
    m_answered = nullptr;
    hide();
}

// A closed report keeps no text: a quoted text may be millions of characters long.
void ErrorReport::hide()
{
    kruhyCloseDialog(m_dialog);
    page::setText(m_text, "");
}
