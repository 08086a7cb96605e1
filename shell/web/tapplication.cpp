#include "shell/web/tapplication.h"

#include "shell/common/programtitle.h"
#include "shell/common/screenreader.h"
#include "shell/web/layoutreader.h"

#include <emscripten.h>

TApplication* Application = nullptr;

EM_JS(void, kruhyReload, (), {
    location.reload();
});

// The page's service worker keeps the page's files, so that it starts without the network after the
// first load; it is registered once the page has loaded, so as not to slow the start. A browser without
// service workers, or a page opened from a file, goes without.
EM_JS(void, kruhyRegisterServiceWorker, (), {
    if (!("serviceWorker" in navigator) || location.protocol === "file:")
        return;
    const register = () => navigator.serviceWorker.register("sw.js").catch(() => {});
    if (document.readyState === "complete")
        register();
    else
        window.addEventListener("load", register);
});

TApplication::TApplication()
    : ApplicationSteps(TitleFromProgramPath(KRUHY_PROGRAM_FILE))
    , m_restart([] { kruhyReload(); })
{
    Application = this;
    // What an event drew is shown once it has been handled.
    page::setAfterEachEvent([this] {
        if (MainForm() && !m_ended)
            MainForm()->paint();
    });
}

TApplication::~TApplication()
{
    page::setAfterEachEvent(nullptr);
    Application = nullptr;
}

void TApplication::Initialize()
{
    kruhyRegisterServiceWorker();
}

// The page's factor from then on is the one at which the window's client area fits.
bool TApplication::readForm(TForm1& form)
{
    if (!LayoutReader(form).read("TFORM1"))
        return false;
    const TRect client = form.ClientRect();
    m_scale.setFormSize({client.Right - client.Left, client.Bottom - client.Top});
    return true;
}

// The window is shown, and the clicks made on it before the program ran are handled; the page's own
// loop runs the events once main has returned, so none comes between.
int TApplication::runEventLoop(TForm1& mainForm)
{
    mainForm.Show();
    page::handleEarlyInput();
    return 0;
}

// Closing the tab is closing the window; nothing is left to end.
void TApplication::quitEventLoop()
{
}

void TApplication::showReport(const std::string& text)
{
    m_report.show(Title(), text, [this](bool ignore) { answered(ignore); });
}

// After a failed start, OK ends the program as well: there is no window to go on with.
void TApplication::answered(bool ignore)
{
    reportAnswered(ignore);
    if (ignore && StartupFailed())
        endAtOnce();
}

// The page stays as the program left it, with its drawing, and says in its own words that the program
// has ended, with a button that loads it again. Screen readers hear it from the window's announcement,
// which has been in the page from the start: a live region speaks a change of its text, and not every
// browser speaks one that comes with its text.
void TApplication::endAtOnce()
{
    if (m_ended)
        return;
    m_ended = true;
    // An error during a report ends the program with the report still open; it goes as well.
    m_report.close();
    Terminate();
    if (MainForm())
        MainForm()->end();
    // The notice stands in the window, beside the drawing, and with it in the page's main landmark.
    const int notice = page::createElement(MainForm() ? MainForm()->element() : 0, "p", "ended");
    const int text = page::createElement(notice, "span", "");
    page::setText(text, std::string(programEnded()));
    const int restart = page::createElement(notice, "button", "restart");
    page::setAttribute(restart, "type", "button");
    page::setText(restart, "Spustiť znova");
    page::listen(restart, "click", &m_restart);
    page::focus(restart);
}
